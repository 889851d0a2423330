// Forged and damaged clipboard texts through the four pastes of the accounting lists
// (accounts, voucher classes, templates, template lines): whatever the text, nothing
// crashes and the year file does not change. The loop is bounded in time.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "accounting/entry_template_setup_logic.h"
#include "accounting/voucher_class_logic.h"
#include "chart_fixture.h"
#include "foundation/clipboard_text.h"
#include "foundation/lists/list_clipboard.h"

namespace acctest {

namespace {

std::string Mutate(std::string text, std::mt19937& rng) {
  static const char* const pieces[] = {"'", "\n", "1;Delete From P0", "\"", "-", "复制", "剪切", "*", "%s",
                                       "\t", "1001", "0", "999", "1000", "\xE4\xB8", ""};
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < steps; ++i) {
    const std::size_t pos = text.empty() ? 0 : rng() % (text.size() + 1);
    switch (rng() % 4) {
      case 0: text.insert(pos, pieces[rng() % std::size(pieces)]); break;
      case 1: if (pos < text.size()) text.erase(pos, 1 + rng() % 8); break;
      case 2: if (pos < text.size()) text[pos] = static_cast<char>(rng() % 256); break;
      default: text = text.substr(0, pos) + text.substr(0, text.size() - pos); break;
    }
  }
  return text;
}

}  // namespace

TEST_F(AccountDialogs, MutatedClipboardTextsChangeNothing) {
  CQvDatabase& other = Other();
  CEntryTemplate t;
  t.N = 1;
  t.NA = "工资";
  ASSERT_TRUE(qvacc::InsertEntryTemplate(t, db_));
  TestChart& chart = Chart(false);
  qvacc::VoucherClassLogic classes(db_);
  ASSERT_TRUE(classes.Open());
  qvacc::EntryTemplateSetupLogic templates(db_, false);
  templates.ReloadTemplates();
  templates.SelectTemplate(0);
  const std::string before = Snapshot(db_);

  struct Paste {
    int format;
    std::vector<std::string> items;
    std::function<void()> run;
  };
  const std::vector<Paste> pastes = {
      {520, {"1001", "1002-01"}, [&] { chart.Paste(); }},
      {qvacc::kVoucherClassClipboardFormat, {"1", "2"}, [&] { (void)classes.PasteFromClipboard(); }},
      {qvacc::kTemplateClipboardFormat, {"1", "2"}, [&] { (void)templates.PasteTemplates(); }},
      {qvacc::kTemplateLineClipboardFormat, {"1", "1", "2"}, [&] { (void)templates.PasteLines(); }}};

  // A hundred thousand items, once through each paste.
  std::vector<std::string> many;
  for (int i = 0; i < 100000; ++i) many.push_back(std::to_string(i % 1000));
  for (const Paste& p : pastes) {
    ASSERT_TRUE(qvlist::PutClipboardItems(p.format, false, other.GetName(), many));
    p.run();
  }
  // Mutations of a valid text, for a bounded time.
  std::mt19937 rng(41);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (std::chrono::steady_clock::now() < end || runs < 40) {
    const Paste& p = pastes[static_cast<std::size_t>(runs) % pastes.size()];
    SetClipboardText(Mutate(qvlist::BuildClipboardItemsText(false, other.GetName(), p.items), rng), p.format);
    p.run();
    ++runs;
  }
  EXPECT_EQ(Snapshot(db_), before);
}

}  // namespace acctest
