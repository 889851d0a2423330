// The ledger's pure parts: form, title, column pages, captions, the cells of the rows,
// the printed pages with their carry lines and the red rules.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "books/ledger_format.h"
#include "books/ledger_print.h"
#include "books/zw_sanl_doc.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"

using namespace qvbooks;

namespace {

CLedgerLine Line(const std::string& date, const std::string& voucher, const std::string& summary, double debit,
                 double credit, double balance) {
  CLedgerLine l;
  l.sYear = date.substr(0, 4);
  l.sMonth = date.substr(4, 2);
  l.sDay = date.substr(6, 2);
  l.sVoucher = voucher;
  l.sSummary = summary;
  l.dDebit = debit;
  l.dCredit = credit;
  l.dBalance = balance;
  return l;
}

// A printed row of the test layout: 0 year, 1 month, 2 day, 3 voucher, 4 summary,
// 5 debit, 6 credit, 7 direction, 8 balance; hidden 9 date, 10 voucher, 11 summary, 12 tail.
docframe::Row PrintRow(const std::string& date, const std::string& voucher, const std::string& summary,
                       const std::string& debit, const std::string& credit, const std::string& balance) {
  return {date.substr(0, 4), date.substr(4, 2), date.substr(6, 2), voucher, summary, debit, credit,
          balance.empty() ? "" : "借", balance, date, voucher, summary, ""};
}

CarryLayout TestLayout() {
  CarryLayout layout;
  layout.displayed = 9;
  layout.voucher = 3;
  layout.summary = 4;
  layout.debit = 5;
  layout.credit = 6;
  return layout;
}

}  // namespace

TEST(Ledger, FormOfAnAccount) {
  struct Case {
    bool summary;
    bool multi;
    int fz;
    int form;
  } cases[] = {
      {true, false, 1, kFormAmount},     {true, true, 0, kFormMultiColumn},  {false, false, 0, kFormAmount},
      {false, false, 1, kFormQuantity},  {false, false, 2, kFormForeign},     {false, false, 9, kFormMultiColumn},
      {false, false, 5, kFormQuantity},  // a stray FZ never becomes a template number
      {false, true, -3, kFormQuantity},
  };
  for (const Case& c : cases) EXPECT_EQ(LedgerFormOf(c.summary, c.multi, c.fz), c.form) << c.fz;
}

TEST(Ledger, TitleAndPeriod) {
  struct Case {
    const char* stored;
    int form;
    bool accounts;
    const char* account;
    const char* title;
  } cases[] = {
      {"", 0, true, "1002", "总分类账"},
      {"", 0, true, "1002-01", "二级明细账"},
      {"", 1, true, "1003", "一级明细账"},
      {"", 0, false, "1002", "一级明细账"},
      {"现金日记账", 0, true, "1002", "总分类账"},  // a title without the mark is not used
      {" #userdefine现金日记账 ", 0, true, "1002", "现金日记账"},
      {"#userdefine#dyntopic(副本)", 0, true, "1002-01-03", "三级明细账(副本)"},
  };
  for (const Case& c : cases) EXPECT_EQ(LedgerTitle(c.stored, c.form, c.accounts, c.account), c.title) << c.stored;
  EXPECT_EQ(LedgerPeriod("2026", "01", "03"), "2026 年 01 月至 03 月");
  EXPECT_EQ(LedgerPeriod("2026", "03", "03"), "2026 年 03 月");
}

TEST(Ledger, VoucherKeyOfARow) {
  EXPECT_EQ(VoucherKeyOfRow(3, "0012"), "03_0012");
  EXPECT_EQ(VoucherKeyOfRow(11, "1001"), "11_1001");
  for (int month : {0, 13, -1}) EXPECT_EQ(VoucherKeyOfRow(month, "0012"), "") << month;
  EXPECT_EQ(VoucherKeyOfRow(3, ""), "");  // a total row has no voucher
}

TEST(Ledger, DrillDownMonths) {
  for (const char* good : {"01", "09", "12"}) EXPECT_TRUE(IsLedgerMonth(good)) << good;
  for (const char* bad : {"", "1", "0a", "00", "13", "1a", "001", "-1", " 1"}) EXPECT_FALSE(IsLedgerMonth(bad)) << bad;
}

TEST(Ledger, ComputeColumnPage) {
  struct Case {
    int n, p;
    bool repeat;
    int page, debit;
    int pages, width, first, columns, pageDebit;
  } cases[] = {
      // 13 columns, 5 wanted: pages(5) = 2 but pages(4) = 3, so the first page keeps 5.
      {13, 5, false, 0, 7, 2, 5, 0, 4, 4},
      {13, 5, false, 1, 7, 2, 5, 4, 9, 3},
      {12, 5, false, 1, 6, 2, 5, 4, 8, 2},   // one empty credit column hidden
      {13, 5, false, 7, 7, 2, 5, 0, 4, 4},   // a page beyond the last goes back to 0
      {3, 5, false, 0, 2, 1, 4, 0, 3, 2},    // everything fits one page
      {13, 5, true, 1, 13, 3, 5, 4, 5, 5},   // repeated text columns: pages of 5
      {13, 0, false, 0, 13, 3, 2, 0, 1, 1},  // damaged: P clamped to 3
      {13, -5, false, 1, 13, 3, 2, 1, 6, 6},
      {0, 5, false, 0, 0, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ColumnPage page = ComputeColumnPage(c.n, c.p, c.repeat, c.page, c.debit);
    EXPECT_EQ(page.pages, c.pages) << c.n << "/" << c.p << " page " << c.page;
    EXPECT_EQ(page.firstPageWidth, c.width) << c.n << "/" << c.p << " page " << c.page;
    EXPECT_EQ(page.firstColumn, c.first) << c.n << "/" << c.p << " page " << c.page;
    EXPECT_EQ(page.columns, c.columns) << c.n << "/" << c.p << " page " << c.page;
    EXPECT_EQ(page.debitColumns, c.pageDebit) << c.n << "/" << c.p << " page " << c.page;
  }
}

TEST(Ledger, SplitCaption) {
  struct Case {
    const char* text;
    const char* split;
  } cases[] = {
      {"办公费", "办公费"},
      {"办公用品费用", "办公用\\品费用"},  // 12 bytes: cut in the middle
      {"差旅费abcd", "差旅费abcd"},      // exactly 10 bytes
      {"abcdefghijkl", "abcdef\\ghijkl"},
      {"a办公用品费用", "a办公\\用品费用"},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCaption(c.text), c.split) << c.text;
  // Never inside a character: each half is whole text.
  const std::string split = SplitCaption("一二三四五六七八九");
  const std::size_t cut = split.find('\\');
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(gbk::Length(split.substr(0, cut)) % 2, 0u);
}

// The ledger's amount texts are FormatPlainNumber's, to the cent and to four decimals:
// zero and what rounds to zero blank, halves (also those stored just below the half)
// away from zero, no separators, and large values through the general path.
TEST(Ledger, NumberTextsAsTheGeneralFormatter) {
  struct Case {
    double value;
    const char* cents;  // LedgerNumber(value, 0, 2)
  } cases[] = {
      {0.0, ""},           {-0.0, ""},           {0.004, ""},           {-0.004999, ""},
      {0.005, "0.01"},     {-0.005, "-0.01"},    {1.005, "1.01"},       {2.675, "2.68"},
      {-2.675, "-2.68"},   {0.125, "0.13"},      {1.5, "1.5"},          {-1.5, "-1.5"},
      {100, "100"},        {1300.5, "1300.5"},   {1234567.891, "1234567.89"},
      {3000000.005, "3000000.01"},               {-999999.995, "-1000000"},
      {123456789012.345, "123456789012.35"},     {9999999999999.99, "9999999999999.99"},
      {1e15, "1000000000000000"},                {-1e20, "-100000000000000000000"},
      {1e-7, ""},          {0.01, "0.01"},       {-0.01, "-0.01"},      {0.0149999, "0.01"},
      // Halves the rounding nudge cannot reach (from 10^11 up): to the even cent, and the
      // digits of the double stored just below the half, as printing gives them.
      {100000000000.125, "100000000000.12"},     {-100000000000.375, "-100000000000.38"},
      {999999999999.995, "999999999999.99"},     {0.994999999, "0.99"}, {0.995, "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LedgerNumber(c.value, 0, 2), c.cents) << c.value;
    for (const auto& [least, most] : {std::pair{0, 2}, {2, 2}, {0, 4}, {2, 4}, {0, 0}, {-1, 1}, {3, 1}, {0, 8}})
      EXPECT_EQ(LedgerNumber(c.value, least, most), FormatPlainNumber(c.value, least, most))
          << c.value << " " << least << ".." << most;
  }
  // Amounts of every size near the halves of a cent and of a ten-thousandth.
  std::mt19937_64 random(20260101);
  std::uniform_int_distribution<long long> cents(-100000000000LL, 100000000000LL);
  std::uniform_int_distribution<int> scale(0, 9);
  std::uniform_real_distribution<double> off(-0.6, 0.6);
  for (int i = 0; i < 20000; ++i) {
    long long c = cents(random);
    for (int s = scale(random); s > 0; --s) c /= 10;
    const double value = (static_cast<double>(c) + 0.5 + off(random) * (i % 2 == 0 ? 1e-6 : 1)) / 100;
    ASSERT_EQ(LedgerNumber(value, 0, 2), FormatPlainNumber(value, 0, 2)) << value;
    ASSERT_EQ(LedgerNumber(value / 100, 0, 4), FormatPlainNumber(value / 100, 0, 4)) << value / 100;
    // Whole numbers and 32nds up to 10^13: exact halves of a cent and of a ten-thousandth.
    const double whole = std::ldexp(static_cast<double>(c < 0 ? -c : c), scale(random) * 2);
    const double exact = (i % 4 == 0 ? -1 : 1) * (whole + static_cast<double>(i % 32) / 32);
    ASSERT_EQ(LedgerNumber(exact, 0, 2), FormatPlainNumber(exact, 0, 2)) << exact;
    ASSERT_EQ(LedgerNumber(exact, 2, 4), FormatPlainNumber(exact, 2, 4)) << exact;
  }
  EXPECT_EQ(LedgerNumber(std::numeric_limits<double>::infinity(), 0, 2),
            FormatPlainNumber(std::numeric_limits<double>::infinity(), 0, 2));
}

TEST(Ledger, AmountRowsWithCarryForward) {
  const std::vector<CLedgerLine> lines = {
      Line("20260101", "", "上年结转", 0, 0, 1000),
      Line("20260105", "0001", "收款\t0001", 300, 0, 1300),
      Line("20260131", "", "  本 月 合 计", 300, 0, 1300),
      Line("20260228", "", "  本 年 累 计", 1300.5, 1000, -100.5),
  };
  const std::vector<LedgerRow> rows = FormatAmountRows(lines, {true, "20261231"});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].cells.at(ledgercol::kSummary), "收款");
  EXPECT_EQ(rows[1].summaryTail, "0001");
  EXPECT_EQ(rows[1].summary, "收款\t0001");
  EXPECT_EQ(rows[1].date, "20260105");
  EXPECT_EQ(rows[1].cells.at(ledgercol::kDirection), "借");
  EXPECT_EQ(rows[1].cells.at(ledgercol::kBalance), "1300");
  EXPECT_EQ(rows[3].cells.count(ledgercol::kDirection), 0u);  // no balance on the year line
  EXPECT_EQ(rows[3].cells.at(ledgercol::kDebit), "1300.5");
  EXPECT_EQ(rows[4].cells.at(ledgercol::kSummary), kCarryForwardSummary);
  EXPECT_EQ(rows[4].date, "20261231");
  EXPECT_EQ(rows[4].cells.count(ledgercol::kBalance), 0u);

  // Without the next year's file and twelve closed months: no carry line.
  EXPECT_EQ(FormatAmountRows(lines, {false, "20261231"}).size(), 4u);
  // A last balance that is zero within 0.00001 carries nothing; 0.000005 reads 平.
  std::vector<CLedgerLine> flat = {Line("20260105", "0001", "收款", 0.000005, 0, 0.000005)};
  const std::vector<LedgerRow> flatRows = FormatAmountRows(flat, {true, "20261231"});
  ASSERT_EQ(flatRows.size(), 1u);
  EXPECT_EQ(flatRows[0].cells.at(ledgercol::kDirection), "平");
  EXPECT_EQ(LedgerDirection(-0.00002), "贷");
}

TEST(Ledger, QuantityRowsPrices) {
  CQuantityLedgerLine l;
  l.sYear = "2026";
  l.sMonth = "02";
  l.sDay = "10";
  l.sVoucher = "0001";
  l.sSummary = "购入";
  l.dDebitQty = 5;
  l.dDebitAmount = 50;
  l.dCreditQty = 0.000001;  // too small a quantity: no price
  l.dCreditAmount = 3;
  l.dBalanceQty = -25;
  l.dBalanceAmount = -250;
  const std::vector<LedgerRow> rows = FormatQuantityRows({l}, {false, ""});
  ASSERT_EQ(rows.size(), 1u);
  const auto& c = rows[0].cells;
  EXPECT_EQ(c.at(ledgercol::kDebitPrice), "10.00");
  EXPECT_EQ(c.at(ledgercol::kCreditPrice), "");
  EXPECT_EQ(c.at(ledgercol::kBalancePrice), "10");
  EXPECT_EQ(c.at(ledgercol::kBalanceQty), "25");
  EXPECT_EQ(c.at(ledgercol::kDirection), "贷");
}

TEST(Ledger, PaginateCarryLinesAtVoucherBreaks) {
  // Five rows a page; rows 0-3 fill page 1 up to row 4, a voucher row after a voucher row.
  const std::vector<docframe::Row> rows = {
      PrintRow("20260101", "", "上年结转", "", "", "1000"),
      PrintRow("20260105", "0001", "收款", "300", "", "1300"),
      PrintRow("20260106", "0002", "付款", "", "100", "1200"),
      PrintRow("20260107", "0003", "收款", "50.5", "", "1250.5"),
      PrintRow("20260108", "0004", "付款", "", "20", "1230.5"),
      PrintRow("20260131", "", "  本 月 合 计", "350.5", "120", "1230.5"),
  };
  const PrintedRows printed = PaginateLedger(rows, 5, TestLayout());
  ASSERT_EQ(printed.rows.size(), 8u);
  EXPECT_EQ(printed.inserted, (std::vector<int>{4, 5}));
  const docframe::Row& next = printed.rows[4];
  EXPECT_EQ(next[4], kCarryNextSummary);
  EXPECT_EQ(next[3], "");
  EXPECT_EQ(next[5], "350.5");  // voucher rows since the opening line
  EXPECT_EQ(next[6], "100");
  EXPECT_EQ(next[8], "1250.5");  // the balance of the row before the break
  const docframe::Row& previous = printed.rows[5];
  EXPECT_EQ(previous[4], kCarryPreviousSummary);
  EXPECT_EQ(previous[5], "350.5");
  EXPECT_EQ(printed.rows[6][3], "0004");
  // The copy is paginated; the rows given stay as they were.
  EXPECT_EQ(rows.size(), 6u);
}

TEST(Ledger, PaginateBreakAfterTotalAndSmallPages) {
  const std::vector<docframe::Row> rows = {
      PrintRow("20260105", "0001", "收款", "300", "", "300"),
      PrintRow("20260106", "0002", "付款", "", "100", "200"),
      PrintRow("20260107", "0003", "收款", "50", "", "250"),
      PrintRow("20260131", "", "  本 月 合 计", "350", "100", "250"),
      PrintRow("20260201", "0001", "收款", "10", "", "260"),
      PrintRow("20260202", "0002", "收款", "10", "", "270"),
  };
  const PrintedRows printed = PaginateLedger(rows, 5, TestLayout());
  ASSERT_EQ(printed.inserted, (std::vector<int>{4}));
  EXPECT_EQ(printed.rows[4], docframe::Row(rows[0].size()));  // an empty row after the total
  EXPECT_EQ(printed.rows[5][3], "0001");
  for (int perPage : {0, 1, 2}) {
    const PrintedRows same = PaginateLedger(rows, perPage, TestLayout());
    EXPECT_TRUE(same.inserted.empty()) << perPage;
    EXPECT_EQ(same.rows, rows) << perPage;
  }
}

TEST(Ledger, PaginateRandomRowsEndsAndKeepsCarryLinesAtPageEnds) {
  std::mt19937 random(4711);
  for (int round = 0; round < 300; ++round) {
    std::vector<docframe::Row> rows;
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      const bool voucher = random() % 4 != 0;
      rows.push_back(PrintRow("202601" + std::to_string(10 + i % 20), voucher ? "0001" : "",
                              voucher ? "收款" : "  本 月 合 计", std::to_string(random() % 1000), "", "1"));
    }
    const int perPage = static_cast<int>(random() % 101);
    const std::vector<docframe::Row> before = rows;
    const PrintedRows printed = PaginateLedger(rows, perPage, TestLayout());
    EXPECT_EQ(rows, before);
    EXPECT_EQ(printed.rows.size(), rows.size() + printed.inserted.size());
    for (std::size_t k = 0; k < printed.rows.size(); ++k) {
      const std::string& summary = printed.rows[k][4];
      if (summary == kCarryNextSummary) {
        EXPECT_EQ(static_cast<int>(k) % perPage, perPage - 1) << "round " << round;
      }
      if (summary == kCarryPreviousSummary) {
        EXPECT_EQ(static_cast<int>(k) % perPage, 0) << "round " << round;
      }
    }
  }
}

TEST(Ledger, RedRules) {
  const std::vector<docframe::Row> rows = {
      PrintRow("20260105", "0001", "收款", "300", "", "300"),        // next in the same month
      PrintRow("20260106", "0002", "付款", "", "100", "200"),        // next is a total row
      PrintRow("20260131", "", "  本 月 合 计", "300", "100", "200"),
      PrintRow("20260201", "", "期初余额", "", "", "200"),            // a total row not ruled
      PrintRow("20260210", "0001", "收款", "1", "", "201"),          // next in another month
      PrintRow("20260310", "0001", "收款", "1", "", "202"),
      PrintRow("20260331", "", "  本 年 累 计", "302", "100", ""),
      PrintRow("20261231", "", "  结 转 下 年", "", "", ""),
  };
  const std::vector<RedRule> rules = RedRules(rows, 9, 1);
  EXPECT_EQ(rules, (std::vector<RedRule>{RedRule::None, RedRule::Single, RedRule::Single, RedRule::None,
                                         RedRule::Single, RedRule::Single, RedRule::Double, RedRule::Double}));
  // A year total that is not among the last two rows is ruled once.
  std::vector<docframe::Row> early(rows.begin(), rows.begin() + 7);
  early.push_back(PrintRow("20260401", "0001", "收款", "1", "", "203"));
  early.push_back(PrintRow("20260402", "0002", "收款", "1", "", "204"));
  EXPECT_EQ(RedRules(early, 9, 1)[6], RedRule::Single);
}
