// Entry templates run against the fixture's books: expansion, passes, produced lines,
// pause, failures and hostile formulas.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "accounting/entry_template.h"
#include "accounting/voucher_line_sources.h"
#include "accounting_formulas.h"
#include "books/entry_template_runner.h"
#include "books_fixture.h"

namespace bookstest {
namespace {

using qvbooks::EntryTemplateRunner;
using qvbooks::PressResult;

// One template line in short form. The amount, quantity and summary are all formulas, so literal
// text needs its own quotes inside the string, as the default summary shows. The pointers own
// nothing; the strings must live until MakeTemplate has stored them.
struct TemplateLine {
  const char* account;
  int f;
  const char* fml;
  const char* fmlnu = "";
  const char* summary = "\"结转\"";
};

// Adds the formula environment to the books, since template formulas call fetch functions such as
// yjm. It is installed after the base SetUp has filled the database and removed before TearDown
// closes it, so no formula can reach a closed database through it.
class TemplateRuns : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    formulas_.emplace(db_);
  }
  void TearDown() override {
    formulas_.reset();
    BooksTest::TearDown();
  }
  // Stores a template and numbers its lines from 1 in list order. A failed ASSERT here returns
  // from this helper alone; the calling test runs on.
  void MakeTemplate(int number, const std::vector<TemplateLine>& lines, int bz = 0) {
    CEntryTemplate t;
    t.N = number;
    t.NA = "模板" + std::to_string(number);
    t.bz = bz;
    ASSERT_TRUE(qvacc::InsertEntryTemplate(t, db_));
    int rn = 1;
    for (const TemplateLine& l : lines) {
      CEntryTemplateLine line;
      line.RN = rn++;
      line.KNO = l.account;
      line.F = l.f;
      line.FML = l.fml;
      line.FMLNU = l.fmlnu;
      line.MRY = l.summary;
      ASSERT_TRUE(qvacc::InsertEntryTemplateLine(number, line, db_));
    }
  }
  // "account F amount quantity summary" per produced line, joined by "|".
  static std::string Lines(const EntryTemplateRunner& r) {
    std::string out;
    for (const CVoucherLine& l : r.Produced()) {
      if (!out.empty()) out += "|";
      char amount[64];
      std::snprintf(amount, sizeof amount, "%g %g", l.MY, l.NU);
      out += l.KNO + " " + std::to_string(l.F) + " " + amount + " " + l.MRY;
    }
    return out;
  }

  std::optional<AccountingFormulas> formulas_;
};

TEST_F(TemplateRuns, BalancingLineRunsLastAndPatternsExpandToLeaves) {
  // The prefix 1: puts the first line off until the plain ones are done; p()-dp() is then debits
  // less credits, 150 - 0, which the credit line takes up.
  MakeTemplate(1, {{"2001", -1, "1:p()-dp()"}, {"1002-01", 1, "100"}, {"1002-02", 1, "50"}});
  EntryTemplateRunner r(db_, 1, 2026, 3, 31);
  ASSERT_TRUE(r.Open());
  EXPECT_EQ(r.Caption(), "利用分录模板--(1)模板1：自动生成凭证");
  EXPECT_EQ(r.ButtonText(), "开始(&S)");
  EXPECT_EQ(r.Press(), PressResult::Continue);
  EXPECT_EQ(Lines(r), "1002-01 1 100 0 结转|1002-02 1 50 0 结转|2001 -1 150 0 结转");
  EXPECT_EQ(r.ButtonText(), "确认(&S)");
  EXPECT_EQ(r.LastView().amount, "150");
  EXPECT_EQ(r.LastView().direction, "贷");
  EXPECT_EQ(r.Press(), PressResult::Confirmed);
  EXPECT_TRUE(ui_.shown.empty());

  // A parent account becomes its leaves in code order; the books are read for the date.
  MakeTemplate(2, {{"1002", 1, "yjm(pk(),pzt(1))", "", "pk()"}, {"1001", 1, "0"}, {"2001", -1, ""}});
  // pzt(1) gives the run date's month, here 2, and pk() the code of the leaf being evaluated, so
  // the first line asks for yjm(1002-01,2) and shows 1002-01 as its summary.
  EntryTemplateRunner e(db_, 2, 2026, 2, 28);
  ASSERT_TRUE(e.Open());
  EXPECT_EQ(e.Press(), PressResult::Continue);
  // 1002-01: 500 + 120; 1002-02: -50 - 80. The zero line is dropped; the one without
  // formulas stays at 0.
  EXPECT_EQ(Lines(e), "1002-01 1 620 0 1002-01|1002-02 1 -130 0 1002-02|2001 -1 0 0 结转");
}

TEST_F(TemplateRuns, PauseEvaluatesOneLinePerPress) {
  // dp() must see the 7 credited to 2001, so the 1: line comes last although it is stored first;
  // run in its place it would find no credits yet.
  MakeTemplate(1, {{"1001", 1, "1:dp()"}, {"1002-01", 1, "7", "2.5"}, {"2001", -1, "7"}});
  EntryTemplateRunner r(db_, 1, 2026, 3, 1);
  ASSERT_TRUE(r.Open());
  r.SetPause(true);
  const char* expected[] = {"1002-01 1 7 2.5 结转", "1002-01 1 7 2.5 结转|2001 -1 7 0 结转",
                            "1002-01 1 7 2.5 结转|2001 -1 7 0 结转|1001 1 7 0 结转"};
  for (const char* lines : expected) {
    EXPECT_EQ(r.Press(), PressResult::Continue);
    EXPECT_EQ(Lines(r), lines);
  }
  EXPECT_EQ(r.ButtonText(), "确认(&S)");
  EXPECT_EQ(r.Press(), PressResult::Confirmed);
}

TEST_F(TemplateRuns, MissingTemplatesLinesAndFaultyPatternsAreTold) {
  EntryTemplateRunner none(db_, 7, 2026, 3, 1);
  EXPECT_FALSE(none.Open());
  EXPECT_EQ(ui_.OnlyMessage(), "无此凭证分录模板！");

  ui_.Clear();
  // A template without lines still opens; the lack shows on the first press, which cancels the
  // run.
  MakeTemplate(2, {});
  EntryTemplateRunner empty(db_, 2, 2026, 3, 1);
  ASSERT_TRUE(empty.Open());
  EXPECT_EQ(empty.Press(), PressResult::Cancelled);
  EXPECT_EQ(ui_.OnlyMessage(), "此模板未定义凭证分录行！");

  ui_.Clear();
  // Three outcomes in one run: a malformed pattern is reported by name, 9999 matches no account
  // and vanishes without a message, and 1001 is still produced.
  MakeTemplate(3, {{"abc(", 1, "1"}, {"9999", 1, "1"}, {"1001", 1, "5"}});
  EntryTemplateRunner faulty(db_, 3, 2026, 3, 1);
  ASSERT_TRUE(faulty.Open());
  EXPECT_EQ(faulty.Press(), PressResult::Continue);
  EXPECT_EQ(ui_.OnlyMessage(), "科目“abc(”出错！");
  EXPECT_EQ(Lines(faulty), "1001 1 5 0 结转");  // a pattern matching nothing disappears
}

TEST_F(TemplateRuns, HostileFormulasShowTheirErrorAndTheRunEnds) {
  const std::string deep = std::string(249, '(') + "1";  // deeper than the evaluator goes
  struct Case {
    std::string fml;
    std::string summary;
    const char* shown;  // the amount's result text, or the summary's
  } cases[] = {
      {deep, "\"x\"", "公式嵌套层数过多！"},
      {"999:5", "\"x\"", nullptr},
      {"foo(1)", "\"x\"", nullptr},
      {"5", "\"it's\"", nullptr},
      {"5", "pk(9)", nullptr},
  };
  for (const Case& c : cases) {
    db_.Execute("Delete From AUTCER");
    db_.Execute("Delete From AUTDIR");
    MakeTemplate(1, {{"1001", 1, c.fml.c_str(), "", c.summary.c_str()}});
    EntryTemplateRunner r(db_, 1, 2026, 3, 1);
    ASSERT_TRUE(r.Open());
    EXPECT_EQ(r.Press(), PressResult::Continue) << c.fml;
    EXPECT_EQ(r.ButtonText(), "确认(&S)") << c.fml;
    // The cases with formula 5 fail, if at all, in the summary; in the others the amount carries
    // the error text.
    const std::string& view = c.summary == "pk(9)" || c.summary == "\"it's\"" ? r.LastView().summary : r.LastView().amount;
    if (c.shown != nullptr) EXPECT_NE(view.find(c.shown), std::string::npos) << view;
    if (c.summary == "\"it's\"") {
      // The control case: an apostrophe in the summary is plain text and reaches the produced line
      // unchanged.
      EXPECT_EQ(Lines(r), "1001 1 5 0 it's");
    } else {
      // A failed amount or summary leaves no produced line, yet its view still has text to show.
      EXPECT_TRUE(r.Produced().empty()) << c.fml << " " << Lines(r);
      EXPECT_FALSE(view.empty());
    }
  }
}

// Mutated templates (patterns, labels, formulas) always end, never with more lines
// than the patterns expanded to.
TEST_F(TemplateRuns, MutatedTemplatesAlwaysEnd) {
  const char* accounts[] = {"1001", "1002", "1*", "10?2", "", "x", "1002-0?", "2001;1001", "((", "\"1001\""};
  const char* formulas[] = {"1", "1:p()", "2:dp()-p()", "99:1", "0", "", "1:", "12:pk()", "sql(\"x\")", "3:(1", "-5"};
  const char* summaries[] = {"\"a\"", "", "pk()", "1:\"b\"", "\"", "1/0"};
  // The fixed seed repeats the same templates on every run; the time limit can only cut the
  // sequence short.
  std::mt19937 rng(44);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int runs = 0;
  while (std::chrono::steady_clock::now() < deadline && runs < 300) {
    ++runs;
    db_.Execute("Delete From AUTCER");
    db_.Execute("Delete From AUTDIR");
    std::vector<TemplateLine> lines;
    const int n = 1 + static_cast<int>(rng() % 5);
    // Braced initialisers are evaluated left to right, so the draws stay in one order whatever the
    // compiler.
    for (int i = 0; i < n; ++i)
      lines.push_back({accounts[rng() % std::size(accounts)], rng() % 2 ? 1 : -1, formulas[rng() % std::size(formulas)],
                       formulas[rng() % std::size(formulas)], summaries[rng() % std::size(summaries)]});
    MakeTemplate(1, lines);
    EntryTemplateRunner r(db_, 1, 2026, 3, 1);
    ASSERT_TRUE(r.Open());
    r.SetPause(rng() % 2 == 0);
    int presses = 0;
    int expanded = -1;
    PressResult result = PressResult::Continue;
    // The cap of 1000 presses turns a run that never ends into a failure below instead of a hang.
    while (result == PressResult::Continue && presses < 1000) {
      result = r.Press();
      // Taken once after the first press and then held as the ceiling for produced lines.
      if (expanded < 0) expanded = r.LineCount();
      ++presses;
      ASSERT_LE(r.ProducedCount(), expanded);
    }
    ASSERT_NE(result, PressResult::Continue) << "run " << runs;
  }
}

}  // namespace
}  // namespace bookstest

namespace bookstest {
namespace {

// A voucher's lines stored as a new template: all of them or, when one is refused, none
// and the template gone again.
TEST_F(TemplateRuns, LinesStoredAsTemplateAllOrNothing) {
  // Amounts are always 10 and need not balance: the first case stores 20 of debits against 10 of
  // credit.
  const auto line = [](const std::string& account, int f, const std::string& summary) {
    CVoucherLine l;
    l.KNO = account;
    l.F = f;
    l.MY = 10;
    l.MRY = summary;
    return l;
  };
  // The 300-character account code is the line to be refused. It sits between two good ones, so a
  // partial store would show up as leftover lines.
  struct Case {
    std::vector<CVoucherLine> lines;
    int stored;  // lines kept; -1: the template is gone
  } cases[] = {
      {{line("1001", 1, "房租"), line("1002-01", 1, "房租"), line("2001", -1, "房租")}, 3},
      {{line("1001", 1, "房租"), line(std::string(300, '1'), 1, "房租"), line("2001", -1, "房租")}, -1},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    db_.Execute("Delete From AUTCER");
    db_.Execute("Delete From AUTDIR");
    CEntryTemplate t;
    t.N = 4;
    t.NA = "房租";
    ASSERT_TRUE(qvacc::InsertEntryTemplate(t, db_));
    const std::string message = qvacc::StoreLinesAsTemplate(t, c.lines, db_);
    std::vector<CEntryTemplateLine> stored;
    qvacc::LoadEntryTemplateLines(4, stored, db_);
    CEntryTemplate back;
    if (c.stored < 0) {
      EXPECT_NE(message.find("新建的分录模板已删除"), std::string::npos) << message;
      EXPECT_TRUE(stored.empty());
      EXPECT_EQ(back.LoadByNumber(4, db_), "");
      continue;
    }
    EXPECT_EQ(message, "");
    ASSERT_EQ(static_cast<int>(stored.size()), c.stored);
    for (int i = 0; i < c.stored; ++i) {
      EXPECT_EQ(stored[static_cast<std::size_t>(i)].RN, i + 1);
      // The amounts of 10 do not become formulas; accounts, directions and order carry over.
      EXPECT_TRUE(stored[static_cast<std::size_t>(i)].FML.empty());
      EXPECT_EQ(stored[static_cast<std::size_t>(i)].KNO, c.lines[static_cast<std::size_t>(i)].KNO);
    }
    EXPECT_EQ(stored[2].F, -1);
  }
}

}  // namespace
}  // namespace bookstest
