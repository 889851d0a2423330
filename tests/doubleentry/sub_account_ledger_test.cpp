// The ledger lines of a multi-dimensional account narrowed by sub-account codes: detail,
// monthly, quantity and multi-column ledgers, their opening and total lines.

#include "doubleentry/posting_record.h"
#include "doubleentry/sub_account_ledger.h"
#include "foundation/text_helpers.h"
#include "sub_book_fixture.h"

namespace detest {
namespace {

using SubLedger = SubBooksTest;

// Collects ledger lines for an account and up to five sub-account codes and compares them as text.
// Scope packs the filters, the fixture's Post calls supply the postings, and a collector fills a
// vector that the matching Text overload flattens. Because whole texts are compared, the order of
// lines, the running balance and the presence or absence of opening and total lines are all
// checked together. An empty code leaves its dimension open.
qvde::SubLedgerScope Scope(const std::string& account, const std::array<std::string, 5>& codes,
                           const std::string& start, const std::string& end, bool unreviewed = false) {
  qvde::SubLedgerScope s;
  s.account = account;
  s.codes = codes;
  s.startMonth = start;
  s.endMonth = end;
  s.includeUnreviewed = unreviewed;
  return s;
}

// The date parts are joined, then come voucher, summary, debit, credit, balance and operator. The
// operator tells a carried-forward posting, which ends in 101, from a summed line, which ends
// empty.
std::string Text(const std::vector<CLedgerLine>& lines) {
  std::string out;
  for (const CLedgerLine& l : lines)
    out += FormatString("%s%s%s|%s|%s|%.2f|%.2f|%.2f|%s\n", l.sYear.c_str(), l.sMonth.c_str(), l.sDay.c_str(),
                        l.sVoucher.c_str(), l.sSummary.c_str(), l.dDebit, l.dCredit, l.dBalance, l.sOperator.c_str());
  return out;
}

// A pair such as 2.0/200.00 is quantity and amount, for debit, credit and balance in turn. Year
// and operator are left out.
std::string Text(const std::vector<CQuantityLedgerLine>& lines) {
  std::string out;
  for (const CQuantityLedgerLine& l : lines)
    out += FormatString("%s%s|%s|%s|%.1f/%.2f|%.1f/%.2f|%.1f/%.2f\n", l.sMonth.c_str(), l.sDay.c_str(),
                        l.sVoucher.c_str(), l.sSummary.c_str(), l.dDebitQty, l.dDebitAmount, l.dCreditQty,
                        l.dCreditAmount, l.dBalanceQty, l.dBalanceAmount);
  return out;
}

// The amounts follow the order of the columns, with a space after each, and the balance stands
// last: 250.50 10.00 |1260.50.
std::string Text(const std::vector<CMultiColumnRow>& rows) {
  std::string out;
  for (const CMultiColumnRow& r : rows) {
    out += r.sMonth + r.sDay + "|" + r.sVoucher + "|" + r.sSummary + "|";
    for (double a : r.amounts) out += FormatString("%.2f ", a);
    out += FormatString("|%.2f\n", r.dBalance);
  }
  return out;
}

TEST_F(SubLedger, DetailLinesWithMonthAndYearTotals) {
  PostIssueFigures();
  // These three postings each miss the scope of account 1001 and item 30101 by one condition:
  // another item, another account, and an empty last argument that leaves the posting unreviewed.
  Post("02", "12", "0003", 1, "1001", {"30102"}, 1, 7, 0, "别的子目");
  Post("02", "12", "0004", 1, "1009", {"30101"}, 1, 9, 0, "别的账户");
  Post("02", "13", "0005", 1, "1001", {"30101"}, 1, 11, 0, "未复核", "");
  // In the first case the balance runs 1000 + 250.50 - 100.25 = 1150.25, then + 49.75 = 1200. The
  // year total 300.25 is 250.50 + 49.75, without the 1000 brought forward. January has two
  // vouchers and gets a month total; February has one and gets none, until the group scope adds a
  // second voucher.
  struct Case {
    std::string start, end;
    std::array<std::string, 5> codes;
    std::string lines;
  } cases[] = {
      {"01", "02", {"30101"},
       "20260101||上年结转|0.00|0.00|1000.00|101\n"
       "20260110|0001|收款|250.50|0.00|1250.50|101\n"
       "20260115|0002|付款|0.00|100.25|1150.25|101\n"
       "20260131||  本 月 合 计|250.50|100.25|1150.25|\n"
       "20260210|0001|收款|49.75|0.00|1200.00|101\n"
       "20260228||  本 年 累 计|300.25|100.25|1200.00|\n"},
      // One month: no year total.
      {"01", "01", {"30101"},
       "20260101||上年结转|0.00|0.00|1000.00|101\n"
       "20260110|0001|收款|250.50|0.00|1250.50|101\n"
       "20260115|0002|付款|0.00|100.25|1150.25|101\n"
       "20260131||  本 月 合 计|250.50|100.25|1150.25|\n"},
      // A later start: the opening sums what came before.
      {"02", "02", {"30101"},
       "20260201||期 初 余 额 汇 总|250.50|100.25|1150.25|\n"
       "20260210|0001|收款|49.75|0.00|1200.00|101\n"},
      // Nothing before the period: no opening line.
      {"01", "12", {"30102"}, "20260212|0003|别的子目|7.00|0.00|7.00|101\n"},
      // The group digit takes the whole group.
      {"02", "02", {"3"},
       "20260201||期 初 余 额 汇 总|250.50|100.25|1150.25|\n"
       "20260210|0001|收款|49.75|0.00|1200.00|101\n"
       "20260212|0003|别的子目|7.00|0.00|1207.00|101\n"
       "20260228||  本 月 合 计|56.75|0.00|1207.00|\n"},
      // Codes that are not item codes match nothing (and reach the query bound).
      {"01", "12", {"30101'"}, ""},
      {"01", "12", {"3010*"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<CLedgerLine> lines;
    const int count = CPostingRecord::CollectLedgerLines(Scope("1001", c.codes, c.start, c.end), lines, db_);
    // The return value must agree with the number of lines, since callers may use either.
    EXPECT_EQ(count, static_cast<int>(lines.size()));
    EXPECT_EQ(Text(lines), c.lines) << c.start << "-" << c.end << " " << c.codes[0];
  }
  // With unreviewed postings let in, February holds vouchers 0001 and 0005. The second one brings
  // the month total, so the two lines of the reviewed scope become four.
  std::vector<CLedgerLine> all;
  (void)CPostingRecord::CollectLedgerLines(Scope("1001", {"30101"}, "02", "02", true), all, db_);
  EXPECT_EQ(all.size(), 4u);  // the unreviewed line and a month total
}

TEST_F(SubLedger, MonthTotalLines) {
  PostIssueFigures();
  // A posting without a voucher number counts as an opening figure: it lowers the closing balance
  // from 1200 to 1195 but stays out of February's debit and credit.
  Post("02", "01", "", 1, "1001", {"30101"}, -1, 5, 0, "二月期初");
  std::vector<CLedgerLine> lines;
  // The four lines are the opening, two months and the year. Unlike the detail ledger, a month
  // with a single voucher has its total here.
  EXPECT_EQ(CPostingRecord::CollectMonthTotalLines(Scope("1001", {"30101"}, "01", "02"), lines, db_), 4);
  EXPECT_EQ(Text(lines),
            "20260101||期 初 余 额 汇 总|0.00|0.00|1000.00|\n"
            "20260131||本  月  合  计|250.50|100.25|1150.25|\n"
            "20260228||本  月  合  计|49.75|0.00|1195.00|\n"
            "20260228||本  年  累  计|300.25|100.25|1195.00|\n");
}

TEST_F(SubLedger, QuantityLines) {
  // The opening 3/300 shows in the balance alone. It grows to 5/500 and falls by 1/100 and 0.5/50
  // to 3.5/350. February's two issues are summed as 1.5/150, while January's single voucher gets
  // no month total.
  Post("01", "01", "", 1, "1002", {"30101", "40101"}, 1, 300, 3, "上年结转");
  Post("01", "10", "0001", 1, "1002", {"30101", "40101"}, 1, 200, 2, "购入");
  Post("02", "05", "0001", 1, "1002", {"30101", "40101"}, -1, 100, 1, "领用");
  Post("02", "06", "0002", 1, "1002", {"30101", "40101"}, -1, 50, 0.5, "领用");
  std::vector<CQuantityLedgerLine> lines;
  EXPECT_EQ(CPostingRecord::CollectQuantityLedgerLines(Scope("1002", {"30101", "40101"}, "01", "02"), lines, db_), 6);
  EXPECT_EQ(Text(lines),
            "0101||上年结转|0.0/0.00|0.0/0.00|3.0/300.00\n"
            "0110|0001|购入|2.0/200.00|0.0/0.00|5.0/500.00\n"
            "0205|0001|领用|0.0/0.00|1.0/100.00|4.0/400.00\n"
            "0206|0002|领用|0.0/0.00|0.5/50.00|3.5/350.00\n"
            "0228||  本 月 合 计|0.0/0.00|1.5/150.00|3.5/350.00\n"
            "0228||  本 年 累 计|2.0/200.00|1.5/150.00|3.5/350.00\n");
  // The collector's count is for this call, so the vector is emptied first. One month with one
  // voucher leaves the opening and the voucher, with neither total.
  lines.clear();
  EXPECT_EQ(CPostingRecord::CollectQuantityLedgerLines(Scope("1002", {"30101", "40101"}, "01", "01"), lines, db_), 2);
}

TEST_F(SubLedger, MultiColumnRowsPerVoucherAndPerMonth) {
  PostIssueFigures();
  // This is a second entry of voucher 0001 on another item, so one row must fill two columns.
  Post("01", "10", "0001", 2, "1001", {"302"}, 1, 10, 0, "收款");
  Post("01", "20", "0003", 1, "1003", {"302"}, -1, 80, 0, "欠款");
  Post("01", "21", "0004", 1, "1003", {"301"}, 1, 30, 0, "还款");

  std::vector<std::string> columns, names;
  std::vector<int> widths;
  // Columns are the items directly below the group: 301 and 302 appear, while the deeper 30101
  // does not get a column of its own.
  EXPECT_EQ(qvde::ListSubAccountColumns("3", columns, names, widths, db_), 2);
  EXPECT_EQ(columns, (std::vector<std::string>{"301", "302"}));
  EXPECT_EQ(names, (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(widths, (std::vector<int>{10, 10}));
  // The key length is the parent's code plus the next level: 1 + 2 = 3 below group 3, and 3 + 2 =
  // 5 below 301. A posting on 30101 is therefore counted in column 301. A parent that is no code
  // gives an empty key.
  EXPECT_EQ(qvde::MultiColumnKey(0, "3"), "Left(KNO0,3)");
  EXPECT_EQ(qvde::MultiColumnKey(2, "301"), "Left(KNO2,5)");
  EXPECT_EQ(qvde::MultiColumnKey(0, "x"), "");

  // In the first case voucher 0001 moves the balance by 250.50 + 10 to 1260.50, and 0002 takes it
  // to 1160.25. The month total of the first column is 250.50 - 100.25 = 150.25; its year total
  // adds the opening 1000, which the detail ledger leaves out. With monthly set, the voucher rows
  // go and the totals stay. With sign -1 a credit of 80 shows as 80 and a debit of 30 as -30.
  struct Case {
    std::string account, start, end;
    int sign;
    bool monthly;
    std::string rows;
  } cases[] = {
      // One row per voucher (both items of 0001 in one row); a single month has its year total.
      {"1001", "01", "01", 1, false,
       "0101||期初余额汇总|1000.00 0.00 |1000.00\n"
       "0110|0001|收款|250.50 10.00 |1260.50\n"
       "0115|0002|付款|-100.25 0.00 |1160.25\n"
       "0131||本 月 合 计|150.25 10.00 |1160.25\n"
       "0131||本 年 累 计|1150.25 10.00 |1160.25\n"},
      {"1001", "01", "02", 1, true,
       "0101||期初余额汇总|1000.00 0.00 |1000.00\n"
       "0131||本 月 合 计|150.25 10.00 |1160.25\n"
       "0131||本 年 累 计|1150.25 10.00 |1160.25\n"
       "0228||本 月 合 计|49.75 0.00 |1210.00\n"
       "0228||本 年 累 计|1200.00 10.00 |1210.00\n"},
      // Credit columns: credits appear positive, the balance stays debit-positive.
      {"1003", "01", "12", -1, false,
       "0120|0003|欠款|0.00 80.00 |-80.00\n"
       "0121|0004|还款|-30.00 0.00 |-50.00\n"
       "0131||本 月 合 计|-30.00 80.00 |-50.00\n"
       "0131||本 年 累 计|-30.00 80.00 |-50.00\n"},
  };
  for (const Case& c : cases) {
    std::vector<CMultiColumnRow> rows;
    // The columns found above decide how many amounts a row has and in which order, so they are
    // passed on unchanged.
    const int count = qvde::CollectMultiColumnLedger(Scope(c.account, {}, c.start, c.end), 0, "3", c.sign, columns,
                                                     rows, db_, c.monthly);
    EXPECT_EQ(count, static_cast<int>(rows.size()));
    EXPECT_EQ(Text(rows), c.rows) << c.account << " " << c.monthly;
  }
}

}  // namespace
}  // namespace detest
