// The ledger readers: the detail, monthly and quantity ledgers, the balances of a list of
// accounts, the account list expansion and the multi-column rows.

#include <gtest/gtest.h>

#include <cstdio>
#include <typeinfo>
#include <vector>

#include "books/account_balances.h"
#include "books/ledger_format.h"
#include "books/ledger_queries.h"
#include "books/multi_column_queries.h"
#include "books_fixture.h"
#include "foundation/db/db_exception.h"

namespace bookstest {
namespace {

using qvbooks::BuildAccountCondition;
using qvbooks::BuildLedgerFilter;

// Figures are compared as text to the cent, so 1000 reads "1000.00" and a difference smaller than
// half a cent may not show. The text also tells -0.00 from 0.00, which a comparison of doubles
// would not.
std::string Amount(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// "date|voucher|summary|operator|debit|credit|balance" for each line.
std::vector<std::string> Rows(const std::vector<CLedgerLine>& lines) {
  // One text for each line keeps the expected ledgers readable as tables, and a mismatch prints
  // the whole row. The fields are joined without escaping, so the tab inside a summary stays
  // visible to the comparison.
  std::vector<std::string> out;
  for (const CLedgerLine& l : lines)
    out.push_back(l.sYear + l.sMonth + l.sDay + "|" + l.sVoucher + "|" + l.sSummary + "|" + l.sOperator + "|" +
                  Amount(l.dDebit) + "|" + Amount(l.dCredit) + "|" + Amount(l.dBalance));
  return out;
}

// The number of fields follows the number of columns: with two columns a row reads
// date|voucher|summary|first|second|balance. The amounts keep the order of the column list, and no
// operator is shown.
std::vector<std::string> Rows(const std::vector<CMultiColumnRow>& rows) {
  std::vector<std::string> out;
  for (const CMultiColumnRow& r : rows) {
    std::string text = r.sYear + r.sMonth + r.sDay + "|" + r.sVoucher + "|" + r.sSummary;
    for (double a : r.amounts) text += "|" + Amount(a);
    out.push_back(text + "|" + Amount(r.dBalance));
  }
  return out;
}

TEST(LedgerConditions, AccountConditionAndFilter) {
  // With several codes the direct matches come first, on the trimmed column, and then one pattern
  // for the accounts below each code. A wildcard stays as typed, so 102* gives both '102*' and
  // '102*-*'.
  EXPECT_EQ(BuildAccountCondition("101;102*"),
            "(RTrim(KNO) Like '101' Or RTrim(KNO) Like '102*' Or KNO Like '101-*' Or KNO Like '102*-*')");
  // A single code is matched without RTrim, which is why the list form above and this one have to
  // be checked separately.
  EXPECT_EQ(BuildAccountCondition("101"), "(KNO Like '101' Or KNO Like '101-*')");
  // The quote in the code is doubled in both patterns, so it stays inside the SQL literal instead
  // of ending it.
  EXPECT_EQ(BuildAccountCondition("10'1"), "(KNO Like '10''1' Or KNO Like '10''1-*')");

  // For P0 flag A lifts the Mk condition and flag B alone changes nothing. For PX each flag brings
  // its own condition on Cer, and neither flag gives an empty filter. With both flags the two
  // conditions are joined by And, which leaves only Cer='2', the one value found in both lists.
  struct Case {
    const char* table;
    bool a, b;
    const char* filter;
  } cases[] = {
      {"P0", false, false, "Mk='4'"},
      {"P0", true, false, ""},
      {"P0", false, true, "Mk='4'"},
      {"PX", false, false, ""},
      {"PX", false, true, "(Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null)"},
      {"PX", true, false, "(Cer='2' Or Cer='1')"},
      {"PX", true, true, "(Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null) And (Cer='2' Or Cer='1')"},
  };
  // The table and the two flags are printed on failure, so "PX01" names the case with only flag B
  // set.
  for (const Case& c : cases) EXPECT_EQ(BuildLedgerFilter(c.table, c.a, c.b), c.filter) << c.table << c.a << c.b;
}

TEST_F(BooksTest, DetailLedgerLinesAndCaptions) {
  std::vector<CLedgerLine> lines;
  // The count returned includes the opening and the total rows: one opening, seven entries and
  // four totals make 12.
  EXPECT_EQ(qvbooks::QueryDetailLedger("P0", false, false, "1001", "01", "03", lines, db_), 12);
  // The balance runs through the entries and the totals repeat it: 1000 + 300 - 120 - 100 = 1080
  // closes January, then -50 + 80 + 50 gives 1160 and -270 gives 890. The year totals add up the
  // months, 300 + 130 = 430 on the debit side and 220 + 50 + 270 = 540 on the credit side.
  EXPECT_EQ(Rows(lines), (std::vector<std::string>{
                             "20260101||上年结转|101|0.00|0.00|1000.00",  // one opening line: its own summary
                             "20260105|0001|收款\t0001|101|300.00|0.00|1300.00",
                             "20260120|0002|摘要\t0002|101|0.00|120.00|1180.00",
                             "20260125|0003|摘要\t0003|101|0.00|100.00|1080.00",
                             "20260131||  本 月 合 计||300.00|220.00|1080.00",  // the first month: no year line
                             "20260210|0001|摘要\t0001|101|0.00|50.00|1030.00",
                             "20260215|0002|摘要\t0002|101|80.00|0.00|1110.00",
                             "20260220|0003|摘要\t0003|101|50.00|0.00|1160.00",
                             "20260228||  本 月 合 计||130.00|50.00|1160.00",
                             "20260228||  本 年 累 计||430.00|270.00|1160.00",
                             "20260310|0002|摘要\t0002|101|0.00|270.00|890.00",  // one line: no month line
                             "20260331||  本 年 累 计||430.00|540.00|890.00",
                         }));
}

// The compact store a ledger window keeps gets the very lines of the records' reading.
TEST_F(BooksTest, DetailLedgerIntoTheStoreGivesTheSameLines) {
  // The cases take in a start with an opening line, a later start whose opening is summed, an
  // account with others below it, a wildcard, and a code without lines, for which both readings
  // have to come out empty.
  struct Case {
    const char* accounts;
    const char* start;
    const char* end;
  } cases[] = {{"1001", "01", "03"}, {"1001", "02", "12"}, {"1002", "01", "12"}, {"10?1", "02", "03"},
               {"9999", "01", "12"}};
  for (const Case& c : cases) {
    std::vector<CLedgerLine> lines;
    qvbooks::LedgerLineStore store;
    const int count = qvbooks::QueryDetailLedger("P0", false, false, c.accounts, c.start, c.end, lines, db_);
    // The same arguments go to the overload that fills a store; its count has to agree with the
    // vector's before the lines themselves are compared.
    EXPECT_EQ(qvbooks::QueryDetailLedger("P0", false, false, c.accounts, c.start, c.end, store, db_), count);
    std::vector<CLedgerLine> read;
    // Lines are fetched from the store by position and collected in a vector, so that the same
    // Rows turns both readings into text.
    for (std::size_t k = 0; k < store.size(); ++k) read.push_back(store.At(k));
    EXPECT_EQ(Rows(read), Rows(lines)) << c.accounts << " from " << c.start;
  }
}

// A ledger of many lines grows its arrays often: the lines move, their texts with them.
TEST(LedgerLines, MovedNotCopiedWhenArraysGrow) {
  // The parameter is taken by value and its type deduced, so one check serves both line types and
  // has a line of its own to move from.
  auto check = [](auto line) {
    using Line = decltype(line);
    // A hundred characters do not fit in the buffer a std::string keeps inside itself in the
    // common libraries, so the text lies on the heap and its address survives a move. With a short
    // text the address would change even when the line was moved.
    line.sSummary.assign(100, 'x');
    const char* text = line.sSummary.data();
    std::vector<Line> lines;
    lines.push_back(std::move(line));
    // These additions force the vector to reallocate several times. A vector moves its elements
    // then only if their move constructor is noexcept or they cannot be copied; otherwise it
    // copies them, and the first line's text would end up at another address.
    for (int i = 0; i < 100; ++i) lines.emplace_back();
    EXPECT_EQ(lines.front().sSummary.data(), text) << typeid(Line).name();
  };
  check(CLedgerLine());
  check(CQuantityLedgerLine());
}

TEST_F(BooksTest, DetailLedgerOpeningLine) {
  // The opening sums what lies before the start month. For 1002 it joins its two accounts, 500 -
  // 50 = 450, under the collective summary. For 1001 from February it takes in January, 1000 + 300
  // - 220 = 1080, and shows January's debit and credit as well.
  struct Case {
    const char* accounts;
    const char* start;
    const char* opening;  // the first line
  } cases[] = {
      {"1002", "01", "20260101||期 初 余 额 汇 总||0.00|0.00|450.00"},  // two opening lines
      {"1002-01", "01", "20260101||摘要|101|0.00|0.00|500.00"},       // CER of four blanks
      {"1002-02", "01", "20260101||摘要|101|0.00|0.00|-50.00"},       // CER NULL
      {"1001", "02", "20260201||期 初 余 额 汇 总||300.00|220.00|1080.00"},
      {"10?1", "02", "20260201||期 初 余 额 汇 总||300.00|220.00|1080.00"},
  };
  for (const Case& c : cases) {
    std::vector<CLedgerLine> lines;
    qvbooks::QueryDetailLedger("P0", false, false, c.accounts, c.start, "03", lines, db_);
    // The next line reads element 0, which an empty result does not have. A failed ASSERT leaves
    // the whole test, so the remaining cases are not run either.
    ASSERT_FALSE(lines.empty()) << c.accounts;
    EXPECT_EQ(Rows(lines)[0], c.opening) << c.accounts << " from " << c.start;
  }
  std::vector<CLedgerLine> none;
  // An account without lines gets no rows at all, not even an opening of zero.
  EXPECT_EQ(qvbooks::QueryDetailLedger("P0", false, false, "9999", "01", "12", none, db_), 0);
}

// The texts and amounts of the detail ledger as the year file holds them: the summary of a
// sole opening line without its trailing blanks, the voucher number without blanks on
// either side, the summary joined with the voucher number as stored, and a line without
// summary or amount read as empty and zero.
TEST_F(BooksTest, DetailLedgerTextsAsStored) {
  // The empty voucher number makes this an opening line, and being the only one it keeps its own
  // summary: the leading blanks stay, the trailing ones go.
  Line("01", "20260101", "", 0, "1009", 1, 10, 0, "4", "0", "  期初  ");
  Line("01", "20260105", " 007", 1, "1009", 1, 5, 0, "4", "0", "付款  ");
  // Summary and amount are written as NULL. The direction is -1, yet the credit reads 0.00 and the
  // balance stays at 15.00.
  db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
              "Values('20260106','0008',1,'',NULL,'1009',-1,NULL,0,'4','01','101','0','0')");
  std::vector<CLedgerLine> lines;
  qvbooks::QueryDetailLedger("P0", false, false, "1009", "01", "12", lines, db_);
  // The voucher column shows 007 while the summary keeps the blank before it, since the joined
  // text takes the number as stored. January has two entries and so gets a month row; the rest of
  // the asked year has no lines and gets no totals.
  EXPECT_EQ(Rows(lines), (std::vector<std::string>{
                             "20260101||  期初|101|0.00|0.00|10.00",
                             "20260105|007|付款  \t 007|101|5.00|0.00|15.00",
                             "20260106|0008||101|0.00|0.00|15.00",
                             "20260131||  本 月 合 计||5.00|0.00|15.00",
                         }));
}

TEST_F(BooksTest, MonthlyLedger) {
  std::vector<CLedgerLine> lines;
  qvbooks::QueryMonthlyLedger("P0", false, false, "1001", "01", "03", lines, db_);
  // Unlike the detail ledger, this one gives a month row even to March with its single entry, and
  // uses the collective summary for a sole opening line. January, the first month, again has no
  // year row.
  EXPECT_EQ(Rows(lines), (std::vector<std::string>{
                             "20260101||期 初 余 额 汇 总||0.00|0.00|1000.00",
                             "20260131||本 月 合 计||300.00|220.00|1080.00",
                             "20260228||本 月 合 计||130.00|50.00|1160.00",
                             "20260228||本 年 累 计||430.00|270.00|1160.00",
                             "20260331||本 月 合 计||0.00|270.00|890.00",
                             "20260331||本 年 累 计||430.00|540.00|890.00",
                         }));
  // Unreviewed lines count with flag A.
  lines.clear();
  // March is the only month asked for, so its month row comes last with no year row after it. The
  // unreviewed debit of 999 is now included: 1160 + 999 - 270 = 1889.
  qvbooks::QueryMonthlyLedger("P0", true, false, "1001", "03", "03", lines, db_);
  EXPECT_EQ(Rows(lines).back(), "20260331||本 月 合 计||999.00|270.00|1889.00");
}

TEST_F(BooksTest, QuantityLedger) {
  std::vector<CQuantityLedgerLine> lines;
  // The two lines are the opening and one entry: 20 units worth 200, then 5 more for 50, giving 25
  // and 250. The quantity ledger adds no month or year rows.
  EXPECT_EQ(qvbooks::QueryQuantityLedger(false, false, "1003", "01", "03", lines, db_), 2);
  EXPECT_EQ(lines[0].sSummary, "摘要");
  EXPECT_DOUBLE_EQ(lines[0].dBalanceQty, 20);
  EXPECT_DOUBLE_EQ(lines[0].dBalanceAmount, 200);
  EXPECT_EQ(lines[1].sVoucher, "0001");
  EXPECT_DOUBLE_EQ(lines[1].dDebitQty, 5);
  EXPECT_DOUBLE_EQ(lines[1].dDebitAmount, 50);
  EXPECT_DOUBLE_EQ(lines[1].dBalanceQty, 25);
  EXPECT_DOUBLE_EQ(lines[1].dBalanceAmount, 250);
}

TEST_F(BooksTest, AccountBalancesDropFlatAndIdle) {
  Account("1006");
  // The query takes the list by reference and, with the third or fourth flag, removes accounts
  // from it. Each call therefore starts from a freshly built list.
  auto load = [&] {
    std::vector<CZwSubt> accounts;
    for (const char* code : {"1001", "1002", "1002-01", "1002-02", "1003", "1004", "1005", "1006", "2001"}) {
      CZwSubt a(CZwSubt::kAccounts);
      a.KNO() = code;
      // Only 1003 and 1004 carry an FZ other than "0". The aux figure depends on which of them are
      // still listed: 3 with both, 1 when 1003 alone remains.
      a.FZ() = std::string(code) == "1003" ? "1" : std::string(code) == "1004" ? "2" : "0";
      accounts.push_back(a);
    }
    return accounts;
  };
  std::vector<CZwSubt> accounts = load();
  qvbooks::AccountFigures f;
  // The start value of -1 is none of the expected results, so a call that left aux unset would be
  // noticed.
  int aux = -1;
  EXPECT_EQ(qvbooks::QueryAccountBalances(false, false, false, false, "", "20260201", "20260228", "P0", db_, aux,
                                          accounts, f),
            9);
  EXPECT_EQ(aux, 3);
  // The index is the position in the list built by load: 0 is 1001, 1 is 1002, 4 is 1003 and 8 is
  // 2001. In the figures, rows 0, 1 and 2 hold debit, debit quantity and credit, rows 4 and 5 the
  // closing balance and its quantity. A credit balance is negative, as with -1750 for 2001.
  struct Want {
    std::size_t index;
    double debit, debitQty, credit, closing, closingQty;
  } wants[] = {{0, 130, 0, 50, 1160, 0}, {1, 0, 0, 80, 490, 0}, {4, 50, 5, 0, 250, 25}, {8, 0, 0, 0, -1750, 0}};
  for (const Want& w : wants) {
    EXPECT_DOUBLE_EQ(f[0][w.index], w.debit) << w.index;
    EXPECT_DOUBLE_EQ(f[1][w.index], w.debitQty) << w.index;
    EXPECT_DOUBLE_EQ(f[2][w.index], w.credit) << w.index;
    EXPECT_DOUBLE_EQ(f[4][w.index], w.closing) << w.index;
    EXPECT_DOUBLE_EQ(f[5][w.index], w.closingQty) << w.index;
  }

  // A blank follows each code, the last one too, which is why the expected texts end with a blank.
  auto codes = [](const std::vector<CZwSubt>& list) {
    std::string text;
    for (const CZwSubt& a : list) text += a.KNO() + " ";
    return text;
  };
  accounts = load();
  qvbooks::QueryAccountBalances(false, false, true, false, "", "20260201", "20260228", "P0", db_, aux, accounts, f);
  EXPECT_EQ(codes(accounts), "1001 1002 1002-01 1002-02 1003 1004 1005 2001 ");  // 1006 has no balance
  accounts = load();
  // An account above one that moved counts as moved itself: 1002 stays because of the 80 credited
  // to 1002-02, while 1002-01 had nothing in February and goes, though it has a balance.
  qvbooks::QueryAccountBalances(false, false, false, true, "", "20260201", "20260228", "P0", db_, aux, accounts, f);
  EXPECT_EQ(codes(accounts), "1001 1002 1002-02 1003 1005 ");  // moved in February
  EXPECT_EQ(aux, 1);
  // The figures shrink together with the list, so position i in a row of f still belongs to
  // accounts[i].
  EXPECT_EQ(f[4].size(), accounts.size());
  // A code limits the lines to that account and those below it.
  accounts = load();
  // The accounts outside 1002 receive no figures, and the third flag then drops them as having no
  // balance.
  qvbooks::QueryAccountBalances(false, false, true, false, "1002", "20260201", "20260228", "P0", db_, aux, accounts,
                                f);
  EXPECT_EQ(codes(accounts), "1002 1002-01 1002-02 ");
  // A line written since is counted at once.
  Line("02", "20260226", "0009", 1, "1002-01", 1, 7);
  accounts = load();
  qvbooks::QueryAccountBalances(false, false, false, false, "", "20260201", "20260228", "P0", db_, aux, accounts, f);
  // Position 2 is 1002-01, which received the new debit of 7. The account above it, at position 1,
  // goes from 490 to 497, so the change has to reach both levels.
  EXPECT_DOUBLE_EQ(f[0][2], 7);
  EXPECT_DOUBLE_EQ(f[4][1], 497);
}

TEST_F(BooksTest, BalancesAtTheYearsEndLeaveLaterLinesOut) {
  // A reading up to the year's end reads every line, with no condition on the date: a
  // line dated after it (another program's, or a wrong date) still stays out of the
  // year's figures, one on the last day counts, and a later end takes both.
  Line("12", "20261231", "0031", 1, "1001", 1, 5);
  Line("12", "20270105", "0032", 1, "1001", 1, 999);
  Line("12", "20270105", "0032", 2, "2001", -1, 999);
  // Neither dropping flag is set, so the list keeps its order and the pair holds the closing
  // balances of 1001 and 2001.
  auto closing = [&](const char* end) {
    std::vector<CZwSubt> accounts;
    for (const char* code : {"1001", "2001"}) {
      CZwSubt a(CZwSubt::kAccounts);
      a.KNO() = code;
      a.FZ() = "0";
      accounts.push_back(a);
    }
    qvbooks::AccountFigures f;
    int aux = -1;
    qvbooks::QueryAccountBalances(false, false, false, false, "", "20260101", end, "P0", db_, aux, accounts, f);
    return std::make_pair(f[4][0], f[4][1]);
  };
  // The entry on the last day counts, 890 + 5 = 895. With the later end 1001 gains 999 and 2001
  // loses 999, giving 1894 and -2549.
  EXPECT_EQ(closing("20261231"), std::make_pair(895.0, -1550.0));
  EXPECT_EQ(closing("20271231"), std::make_pair(1894.0, -2549.0));
  // An earlier end asked last has to leave out even the entry of 31 December, so nothing may
  // remain from the two longer readings.
  EXPECT_EQ(closing("20260331"), std::make_pair(890.0, -1550.0));
}

TEST_F(BooksTest, BalancesOfAnyPeriodAfterAnother) {
  // The kept sums are cut at the months and the periods asked for: a period cut
  // elsewhere reads the lines again, a month asked again does not need to.
  struct Case {
    const char* start;
    const char* end;
    double debit, credit, closing;
  } cases[] = {{"20260201", "20260228", 130, 50, 1160},
               {"20260106", "20260215", 80, 270, 1110},
               {"20260105", "20260105", 300, 0, 1300},
               {"20260121", "20260310", 130, 420, 890},
               {"20260201", "20260228", 130, 50, 1160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end);
    std::vector<CZwSubt> accounts(1, CZwSubt(CZwSubt::kAccounts));
    accounts[0].KNO() = "1001";
    accounts[0].FZ() = "0";
    qvbooks::AccountFigures f;
    int aux = -1;
    qvbooks::QueryAccountBalances(false, false, false, false, "", c.start, c.end, "P0", db_, aux, accounts, f);
    // Exact comparison is possible because these whole amounts and their sums are held exactly in
    // a double.
    EXPECT_EQ(f[0][0], c.debit);
    EXPECT_EQ(f[2][0], c.credit);
    EXPECT_EQ(f[4][0], c.closing);
  }
}

TEST_F(BooksTest, ExpandAccountList) {
  // A code brings the accounts below it unless columnsOnly is set. A wildcard does the same for
  // each account it matches, and a pattern that matches nothing, such as 9*, disappears without an
  // error.
  struct Case {
    std::vector<std::string> list;
    bool columnsOnly;
    std::vector<std::string> expanded;
  } cases[] = {
      {{"1002"}, false, {"1002", "1002-01", "1002-02"}},
      {{"1002"}, true, {"1002"}},
      {{"100?"}, false, {"1001", "1002", "1002-01", "1002-02", "1003", "1004", "1005"}},
      {{"2001", "9*"}, false, {"2001"}},
  };
  for (Case& c : cases) {
    // The call rewrites the list in place, so it works on a copy and the case keeps the original
    // for the message.
    std::vector<std::string> list = c.list;
    EXPECT_EQ(qvbooks::ExpandAccountList(1, c.columnsOnly, false, false, list, db_),
              static_cast<int>(c.expanded.size()));
    EXPECT_EQ(list, c.expanded) << c.list[0];
  }
}

TEST_F(BooksTest, MultiColumnRows) {
  std::vector<std::string> codes, names;
  std::vector<int> widths;
  // Two columns are found but 1 is returned. The same 1 is passed to QueryMultiColumnRows below as
  // the number of leading debit columns, which makes 1002-02 a credit column.
  EXPECT_EQ(qvbooks::CollectMultiColumnAccounts(1, "1002", codes, names, widths, db_), 1);
  EXPECT_EQ(codes, (std::vector<std::string>{"1002-01", "1002-02"}));
  EXPECT_EQ(widths, (std::vector<int>{10, 12}));

  std::vector<CMultiColumnRow> rows;
  qvbooks::QueryMultiColumnRows(1, false, false, "1002", codes, 1, "01", "03", rows, db_, false);
  // The balance is the debit column less the credit column: 500 - 50 = 450 at the opening, 620 -
  // 130 = 490 at the end of February.
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{
                            "20260101||期初余额汇总|500.00|50.00|450.00",
                            "20260120|0002|摘要\t0002|120.00|0.00|570.00",
                            "20260131||本 年 累 计|620.00|50.00|570.00",  // one line: no month row
                            // the credit column shows the credit as a positive amount
                            "20260215|0002|摘要\t0002|0.00|80.00|490.00",
                            "20260228||本 年 累 计|620.00|130.00|490.00",
                        }));
  // Each column is widened to its longest amount as shown, with a character to spare.
  std::vector<int> fitted = {4, 12};
  // The longest amount in the first column has six characters, as in "620.00", so its width of 4
  // becomes 7. The second column needs 7 as well but keeps its 12, since widths are not reduced.
  qvbooks::FitColumnWidthsToAmounts(rows, fitted);
  EXPECT_EQ(fitted, (std::vector<int>{7, 12}));
  rows.clear();
  // With the last argument set the single entries are left out, and a month row appears even for a
  // month with one entry.
  qvbooks::QueryMultiColumnRows(1, false, false, "1002", codes, 1, "01", "03", rows, db_, true);
  EXPECT_EQ(Rows(rows), (std::vector<std::string>{
                            "20260101||期初余额汇总|500.00|50.00|450.00",
                            "20260131||本 月 合 计|120.00|0.00|570.00",
                            "20260131||本 年 累 计|620.00|50.00|570.00",
                            "20260228||本 月 合 计|0.00|80.00|490.00",
                            "20260228||本 年 累 计|620.00|130.00|490.00",
                        }));
  // Without anything before the start month there is no opening row.
  rows.clear();
  std::vector<std::string> top, topNames;
  std::vector<int> topWidths;
  qvbooks::CollectMultiColumnAccounts(1, "", top, topNames, topWidths, db_);
  // An empty code asks for the top level: 1001 to 1005 and 2001. The accounts below 1002 are not
  // counted.
  EXPECT_EQ(top.size(), 6u);
  // A width never stored (empty) counts as none set.
  db_.Execute("Update SUBT Set DLW=NULL Where KNO='1002-02'");
  codes.clear();
  names.clear();
  widths.clear();
  qvbooks::CollectMultiColumnAccounts(1, "1002", codes, names, widths, db_);
  EXPECT_EQ(widths, (std::vector<int>{10, 10}));
  rows.clear();
  // 1002-01 has lines of its own but no accounts below it. The multi-column ledger reads only the
  // lines below its code, so no opening is formed.
  qvbooks::QueryMultiColumnRows(1, false, false, "1002-01", {}, 0, "02", "03", rows, db_, false);
  EXPECT_TRUE(rows.empty());
}

TEST_F(BooksTest, HugeAccountListFailsWithAnError) {
  std::string list = "1001";
  // The list holds the same code 5001 times. The repeats are not folded into one, as a plain 1001
  // would be read normally, and the failure has to arrive as a database exception, not as an empty
  // ledger.
  for (int i = 0; i < 5000; ++i) list += ";1001";
  std::vector<CLedgerLine> lines;
  EXPECT_THROW(qvbooks::QueryDetailLedger("P0", false, false, list, "01", "12", lines, db_), CQvDbException);
}

}  // namespace
}  // namespace bookstest

namespace bookstest {
namespace {

// A file without the item ledger, or a table text that names no ledger: empty results.
TEST_F(BooksTest, MissingItemLedgerGivesEmptyResults) {
  db_.Execute("Insert Into PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
              "Values('20260105','2',1,'0001','x','01',1,5,0,'4','01','101','0','0')");
  db_.Execute("Insert Into XM(KNO,NA,CLAS,OP,FZ) Values('01','甲',1,'0','0')");
  std::vector<CLedgerLine> lines;
  // CER '2' passes the condition flag A sets for PX. The entry is the only one, with nothing
  // before it, so there is no opening, no month row and no year row, and the count is 1.
  EXPECT_EQ(qvbooks::QueryDetailLedger("PX", true, false, "01", "01", "12", lines, db_), 1);
  EXPECT_EQ(lines[0].sVoucher, "0001");  // DZ on the item ledger
  lines.clear();
  EXPECT_EQ(qvbooks::QueryDetailLedger("P1", false, false, "1001", "01", "12", lines, db_), 0);
  db_.Execute("DROP TABLE PX");
  db_.Execute("DROP TABLE XM");
  // Both spellings of the table name have to be recognised, now that the table itself is gone.
  for (const char* table : {"PX", "px"}) {
    lines.clear();
    EXPECT_EQ(qvbooks::QueryDetailLedger(table, false, false, "01", "01", "12", lines, db_), 0);
    EXPECT_EQ(qvbooks::QueryMonthlyLedger(table, false, false, "01", "01", "12", lines, db_), 0);
  }
  std::vector<CQuantityLedgerLine> quantities;
  EXPECT_EQ(qvbooks::QueryQuantityLedger(false, false, "01", "01", "12", quantities, db_, "PX"), 0);
  std::vector<std::string> list = {"01"};
  // The first argument 0 turns this call and the multi-column ones below to the items, where the
  // tests above pass 1 for the accounts.
  EXPECT_EQ(qvbooks::ExpandAccountList(0, false, false, false, list, db_), 0);
  std::vector<std::string> codes, names;
  std::vector<int> widths;
  EXPECT_EQ(qvbooks::CollectMultiColumnAccounts(0, "", codes, names, widths, db_), 0);
  std::vector<CMultiColumnRow> rows;
  EXPECT_EQ(qvbooks::QueryMultiColumnRows(0, false, false, "", {}, 0, "01", "12", rows, db_, false), 0);
  std::vector<CZwSubt> accounts(1, CZwSubt(CZwSubt::kItems));
  accounts[0].KNO() = "01";
  qvbooks::AccountFigures f;
  int aux = 0;
  // The list is not cut when no dropping flag is set, so the item is still counted and its closing
  // balance is zero.
  EXPECT_EQ(qvbooks::QueryAccountBalances(false, false, false, false, "", "20260101", "20261231", "PX", db_, aux,
                                          accounts, f),
            1);
  EXPECT_EQ(f[4][0], 0.0);
}

}  // namespace
}  // namespace bookstest
