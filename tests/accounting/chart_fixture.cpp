/*
 * Supports tests that work on the chart of accounts through its list and edit dialog. TestChart
 * selects accounts, gives a row as text and answers the edit dialog with a function the test has
 * prepared. ChartTest adds rights, a second year file and clipboard contents to the voucher
 * fixture.
 */
#include "chart_fixture.h"

#include "foundation/lists/list_clipboard.h"

namespace acctest {

std::string VectorRows::CellText(int row, int column) const {
  const auto& r = cells.at(static_cast<std::size_t>(row));
  // A row shorter than the column asked for gives an empty cell, while a row number out of range
  // throws.
  return column < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(column)] : std::string();
}

void TestChart::Select(const std::vector<std::string>& codes) {
  list.DeselectAll();
  list.SelectItemsByTexts(codes);
}

std::string TestChart::Row(const std::string& code) const {
  for (const auto& r : rows.cells) {
    if (r.front() != code) continue;
    std::string out;
    for (std::size_t i = 0; i < r.size(); ++i) out += (i ? "|" : "") + r[i];
    return out;
  }
  return "(none)";
}

bool TestChart::RunEditDialog(qvacc::AccountEditLogic& e) {
  if (!edit) return false;
  // The function is taken out before it runs, so it serves one dialog only and may itself set the
  // answer for the next.
  auto once = std::move(edit);
  edit = nullptr;
  return once(e);
}

void ChartTest::SetUp() {
  Vouchers::SetUp();
  GrantAll();
  qvlist::SetPasteSourceOpener(&opener_);
}

void ChartTest::TearDown() {
  // The opener is a member of this fixture, so it is unregistered before the fixture goes away.
  qvlist::SetPasteSourceOpener(nullptr);
  other_.Close();
  Vouchers::TearDown();
}

void ChartTest::GrantAll() { app_->SetRightsText("0109 0111 0112 0120 0121 0122"); }

CQvDatabase& ChartTest::Other() {
  // Created on first use, so only tests that need a second file make one.
  if (!other_.IsOpen()) MakeYearFile(*app_, other_, Path("other2026.bmd"), 2026);
  return other_;
}

void ChartTest::PutOnClipboard(int format, const std::string& file, const std::vector<std::string>& items) {
  ASSERT_TRUE(qvlist::PutClipboardItems(format, false, file, items));
}

}  // namespace acctest
