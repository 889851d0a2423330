// The quantity and multi-column ledgers read their lines once, the opening summed from the
// same reading: they give what the opening Select and the lines' Select gave, Jet
// expressions and NULLs included. The Selects themselves are the reference here. And the
// balances' figures rounded without printing are those rounded by printing.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "books/account_balances.h"
#include "books/ledger_month_walk.h"
#include "books/ledger_queries.h"
#include "books/multi_column_queries.h"
#include "books_fixture.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"

namespace bookstest {
namespace {

// Six decimals show differences well below the cent, so a sum that merely rounds to the same
// amount does not pass as equal.
std::string Number(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

// Both readings pass through the same text form, so a failure shows the whole differing row with
// its quantities and amounts side by side.
std::vector<std::string> Texts(const std::vector<CQuantityLedgerLine>& lines) {
  std::vector<std::string> out;
  for (const CQuantityLedgerLine& l : lines)
    out.push_back(l.sYear + l.sMonth + l.sDay + "|" + l.sVoucher + "|" + l.sSummary + "|" + l.sOperator + "|" +
                  Number(l.dDebitQty) + "|" + Number(l.dDebitAmount) + "|" + Number(l.dCreditQty) + "|" +
                  Number(l.dCreditAmount) + "|" + Number(l.dBalanceQty) + "|" + Number(l.dBalanceAmount));
  return out;
}

std::vector<std::string> Texts(const std::vector<CMultiColumnRow>& rows) {
  std::vector<std::string> out;
  for (const CMultiColumnRow& r : rows) {
    std::string text = r.sYear + r.sMonth + r.sDay + "|" + r.sVoucher + "|" + r.sSummary;
    for (const double a : r.amounts) text += "|" + Number(a);
    out.push_back(text + "|" + Number(r.dBalance));
  }
  return out;
}

// The index counts the numeric columns alone, in the order of m_dNames. A NULL arrives as
// kNullDouble and has to become zero before it is added, for instance when a Sum met nothing but
// NULLs.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

// The quantity ledger as its two Selects read it.
std::vector<CQuantityLedgerLine> QuantityBySelects(bool flagA, bool flagB, const std::string& account,
                                                   const std::string& start, const std::string& end,
                                                   const std::string& table, CQvDatabase& db) {
  const std::string filter = qvbooks::BuildLedgerFilter(table, flagA, flagB);
  // The filter is empty for PX without flags. The And is joined to it only when there is something
  // to follow, otherwise the statement would end in a dangling And.
  const std::string andFilter = filter.empty() ? "" : " And " + filter;
  std::vector<CQuantityLedgerLine> lines;
  CQuantityLedgerLine year;
  double qty = 0;
  double amount = 0;
  {
    // The counts given to the set, seven numbers and two texts, match the two name lists. The
    // names follow the position of the expression in the Select, starting at Expr1000, so moving
    // an expression means renumbering them.
    QV_Dbset rs(0, 7, 2, &db);
    rs.m_strNames = {"Expr1000", "Expr1001"};
    rs.m_dNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006", "Expr1007", "Expr1008"};
    // An opening line, one without a CER, counts in the balance sums but not in debit or credit:
    // the iif gives it a factor of zero there. The month is compared as text in this statement.
    rs.Open("Select Max(RTrim(Mry)),Max(RTrim(OPNO)),Sum(NU*iif(F>0 And CER<>'',1,0)),"
            "Sum(MY*iif(F>0 And CER<>'',1,0)),Sum(NU*iif(F<0 And CER<>'',1,0)),Sum(MY*iif(F<0 And CER<>'',1,0)),"
            "Sum(F*NU),Sum(F*MY),Count(*) From " + table + " Where KNO=? And (TT<? Or CER='' Or CER Is Null)" +
                andFilter,
            {account, start});
    // A Select of sums without Group By returns a row even when no line matches. The line count in
    // column 6 therefore decides whether there is an opening at all.
    if (!rs.IsEOF() && Value(rs, 6) > 0) {
      CQuantityLedgerLine opening;
      // Only a ledger from January with exactly one line before it keeps that line's own summary.
      // From a later month even a single line gets the collective text.
      opening.sSummary = start == "01" && Value(rs, 6) == 1 ? rs.m_strValues[0] : "期 初 余 额 汇 总";
      opening.sOperator = rs.m_strValues[1];
      opening.dDebitQty = Value(rs, 0);
      opening.dDebitAmount = Value(rs, 1);
      opening.dCreditQty = Value(rs, 2);
      opening.dCreditAmount = Value(rs, 3);
      // The two balances are also kept in qty and amount, from which the running balance of the
      // entries goes on.
      opening.dBalanceQty = qty = Value(rs, 4);
      opening.dBalanceAmount = amount = Value(rs, 5);
      qvbooks::SplitDate(CPeriodCalendar::GetBoundaryText(db, qvbooks::TextToMonth(start), false), opening.sYear,
                         opening.sMonth, opening.sDay);
      lines.push_back(opening);
      // The year's totals start from the opening, so what was debited and credited before the
      // start month is part of them.
      year = opening;
      year.sOperator.clear();
    }
  }
  QV_Dbset rs(0, 4, 5, &db);
  rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004"};
  rs.m_dNames = {"Expr1005", "Expr1006", "Expr1007", "Expr1008"};
  // The factors pick the side without an iif: with F = 1 the debit factor is 0.5*(1+1) = 1 and the
  // credit factor 0; with F = -1 it is the other way round. A NULL direction makes all four NULL,
  // read as zero. The summary is joined with + rather than &, so a NULL summary makes the whole
  // text NULL.
  rs.Open("select RTrim(T),RTrim(" + std::string(table == "P0" ? "CER" : "DZ") +
              "),MRY+'\t'+CER,Rtrim(TT),Rtrim(OPNO),0.5*(1+F)*NU,0.5*(1+F)*MY,0.5*(1-F)*NU,0.5*(1-F)*MY From " + table +
              " Where KNO=? And CER<>'' And Val(TT)>=? And Val(TT)<=?" + andFilter +
              (table == "P0" ? " Order By T,CER,Rn" : " Order By T,Rn"),
          {account, qvbooks::TextToMonth(start), qvbooks::TextToMonth(end)});
  // The opening, the year's totals and the starting balances are handed over here, so they have to
  // be complete before the entries are read.
  qvbooks::ReadQuantityLedgerRows(rs, lines, db, year, start, qty, amount);
  return lines;
}

// What the quantity ledgers are read from: the fixture's, and lines whose texts and
// numbers put the Jet expressions to the test. Amounts in quarters, so that every order of
// adding them gives the same sums.
void AddQuantityLines(CQvDatabase& db) {
  // The texts are put into the statement as SQL literals, quotes included. That lets a case pass
  // NULL unquoted where a bound text could only be empty.
  auto line = [&db](const char* t, const char* cer, int rn, const char* mry, const char* f, const char* my,
                    const char* nu, const char* mk, const char* tt, const char* op) {
    db.Execute(FormatString("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                            "Values(%s,%s,%d,'',%s,'1003',%s,%s,%s,%s,%s,%s,'0','0')",
                            t, cer, rn, mry, f, my, nu, mk, tt, op));
  };
  line("'20260101'", "''", 0, "'第二个期初  '", "1", "12.25", "3", "'4'", "'01'", "'109'");
  // An opening line whose CER is NULL instead of empty, without a quantity: it lowers the opening
  // amount by 2.5 and leaves the quantity alone.
  line("'20260101'", "NULL", 0, "NULL", "-1", "2.5", "NULL", "'4'", "'01'", "NULL");
  line("'20260112'", "'0005'", 1, "'入库  '", "1", "40.5", "4.5", "'4'", "'01'", "'103'");
  line("'20260113'", "' 006'", 2, "NULL", "-1", "10.25", "1", "'4'", "'01'", "'102'");
  line("'20260114'", "'0007'", 1, "'无数量'", "1", "7.75", "NULL", "'4'", "'01'", "'102'");
  // Without a direction the entry still appears as a row, but with nothing in debit or credit and
  // no effect on the balance.
  line("'20260115'", "'0008'", 1, "'无方向'", "NULL", "8", "2", "'4'", "'01'", "'102'");
  line("'20260211'", "'0004'", 1, "'二月'", "-1", "5.5", "0.5", "'4'", "'02'", "'101'");
  // Mk is '0' here, so the 99 is read only in the cases with flag A.
  line("'20260212'", "'0009'", 1, "'未审'", "1", "99", "9", "'0'", "'02'", "'101'");
  line("'20260301'", "'0010'", 1, "'三月'", "1", "3.25", "1.25", "'4'", "'03'", "'101'");
  // The opening compares TT as text and the entries compare Val(TT). From month 02 to 03 this line
  // therefore meets both conditions, as ' 3' sorts before '02' and Val gives 3. A single reading
  // has to count it in both places too.
  line("'20260302'", "'0011'", 1, "'三月末'", "-1", "1.5", "0.25", "'4'", "' 3'", "'101'");  // Val 3, text before "01"
  line("'20260520'", "'0001'", 1, "'五月'", "1", "20", "2", "'4'", "'05'", "'101'");
  line("'20260521'", "'    '", 0, "'五月无凭证'", "1", "4", "1", "'4'", "'05'", "'101'");
}

TEST_F(BooksTest, QuantityLedgerReadOnceGivesWhatItsSelectsGave) {
  AddQuantityLines(db_);
  // The item ledger too: its voucher number is DZ and its lines are ordered by date and line.
  db_.Execute("Insert Into XM(KNO,NA,CLAS,OP,FZ,FZN) Values('1003','甲',1,'0','1','件')");
  // The CER values 0, 1 and 2 are all present, so each flag drops something: flag B leaves out the
  // line with '1', flag A the two with '0'. The entry numbered 0002 is written before 0001, both
  // on the same day.
  for (const char* sql :
       {"Insert Into PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20260101','0',0,'','期初','1003',1,10,1,'4','01','101','0','')",
        "Insert Into PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20260103','2',1,'0002','对方','1003',-1,2.5,0.5,'4','01','101','0','')",
        "Insert Into PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20260103','1',1,'0001','本方','1003',1,4,2,'4','01','102','0','')",
        "Insert Into PX(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20260204','0',2,'0003','二月','1003',1,1.25,1,'4','02','101','0','')"})
    db_.Execute(sql);
  // P0 from 06 has no entries left and gives the opening alone. PX with flag A from 02 also has
  // only an opening: 4 - 2.5 = 1.5 in amount and 2 - 0.5 = 1.5 in quantity.
  struct Case {
    const char* table;
    bool a, b;
    const char* start;
    const char* end;
  } cases[] = {{"P0", false, false, "01", "12"}, {"P0", true, false, "01", "12"}, {"P0", false, false, "02", "03"},
               {"P0", true, false, "03", "05"},  {"P0", false, false, "06", "12"}, {"PX", false, true, "01", "12"},
               {"PX", true, false, "02", "12"},  {"PX", false, false, "01", "01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.start + "-" + c.end + " " + std::to_string(c.a));
    const std::vector<CQuantityLedgerLine> want = QuantityBySelects(c.a, c.b, "1003", c.start, c.end, c.table, db_);
    // Two empty ledgers would be equal and prove nothing, so the reference has to hold at least
    // one line.
    ASSERT_GT(want.size(), 0u);
    std::vector<CQuantityLedgerLine> got;
    EXPECT_EQ(qvbooks::QueryQuantityLedger(c.a, c.b, "1003", c.start, c.end, got, db_, c.table),
              static_cast<int>(want.size()));
    EXPECT_EQ(Texts(got), Texts(want));
  }
}

// The multi-column rows of one row per line as the opening's Group By and the lines' Select
// gave them (the grouping expression and the month totals).
std::vector<CMultiColumnRow> MultiColumnBySelects(const std::string& code, const std::vector<std::string>& columns,
                                                  int debitColumns, const std::string& start, const std::string& end,
                                                  CQvDatabase& db) {
  // This is the number of characters before the column's own part of a code. For 1002 it is 5, the
  // code and its hyphen; for an empty code it is 0, as the first level has nothing before it.
  const std::size_t p = code.empty() ? 0 : code.size() + 1;
  // The code is cut at the next hyphen after the prefix. With p = 5, 1002-01-01 leaves "01-01",
  // whose hyphen is at 3, so Left takes 5 + 2 characters and gives 1002-01. Without a further
  // hyphen the whole code is taken.
  const std::string grouping =
      FormatString("RTrim(Left(KNO,%zu+Iif(Instr(MId(KNO,%zu),'-')>0,Instr(MId(KNO,%zu),'-')-1,Len(MId(KNO,%zu)))))",
                   p, p + 1, p + 1, p + 1);
  // The pattern requires a hyphen after the code, so lines written on the ledger's own account
  // stay out. Mk='4' is the filter P0 has when no flag is set.
  const std::string condition = "Mk='4' And KNO Like " + jetsql::QuoteLiteral(jetsql::LikeLiteral(code) + "-*");
  // A key belongs to a column if it is the same code or lies below it. The hyphen is checked so
  // that 1002-01 takes 1002-01-07 but not 1002-010.
  auto takes = [](const std::string& column, const std::string& key) {
    return key == column || (key.size() > column.size() && key.compare(0, column.size(), column) == 0 &&
                             key[column.size()] == '-');
  };
  std::vector<int> signs;
  // The first debitColumns columns keep the sign of F*MY, the others turn it, so a credit of 80
  // appears as 80. The balance is always added unturned.
  for (std::size_t i = 0; i < columns.size(); ++i) signs.push_back(static_cast<int>(i) < debitColumns ? 1 : -1);
  std::vector<CMultiColumnRow> rows;
  CMultiColumnRow opening;
  opening.SetColumnCount(static_cast<int>(columns.size()));
  // A sum of zero and no lines at all look the same in the amounts. This flag keeps them apart: an
  // opening row is shown for the first and not for the second.
  bool any = false;
  {
    QV_Dbset rs(0, 1, 1, &db);
    rs.m_dNames = {"Expr1000"};
    rs.m_strNames = {"Expr1001"};
    // Here the Group By returns one row for each column group and none when nothing matches,
    // unlike the ungrouped sums of the quantity ledger.
    rs.Open("Select Sum(F*MY)," + grouping + " From P0 Where (TT<? Or Cer='' Or Cer Is Null) And " + condition +
                " Group By " + grouping,
            {start});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      any = true;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // A group without a column of its own adds to neither the amounts nor the balance, so the
        // balance remains the sum of what the columns show.
        if (!takes(columns[c], rs.m_strValues[0])) continue;
        opening.amounts[c] = signs[c] * Value(rs, 0);
        opening.dBalance += Value(rs, 0);
      }
    }
  }
  if (any) {
    qvbooks::SplitDate(CPeriodCalendar::GetBoundaryText(db, qvbooks::TextToMonth(start), false), opening.sYear,
                       opening.sMonth, opening.sDay);
    opening.sSummary = "期初余额汇总";
    rows.push_back(opening);
  }
  // Without an opening row the year starts from the empty one, which already has the right number
  // of columns.
  CMultiColumnRow year = rows.empty() ? opening : rows.front();
  CMultiColumnRow month = year;
  month.ZeroAmounts();
  // The balance is taken after the amounts were zeroed. For the opening balance to carry on,
  // ZeroAmounts has to leave dBalance as it is.
  double balance = month.dBalance;
  // Closing a month writes its total rows, adds it to the year and empties it for the next. The
  // month row is left out when the month had one entry, but the year still takes that entry in.
  auto close = [&](const std::string& text, bool withMonth) {
    qvbooks::SplitDate(CPeriodCalendar::GetBoundaryText(db, qvbooks::TextToMonth(text), true), month.sYear,
                       month.sMonth, month.sDay);
    month.sVoucher.clear();
    month.sSummary = "本 月 合 计";
    // Date and balance are set on the month even if its row is not shown: Accumulate follows, and
    // nothing else here gives the year row its date and balance.
    month.dBalance = balance;
    if (withMonth) rows.push_back(month);
    year.Accumulate(month);
    year.sSummary = "本 年 累 计";
    rows.push_back(year);
    month.ZeroAmounts();
  };
  QV_Dbset rs(0, 1, 5, &db);
  rs.m_dNames = {"Expr1000"};
  rs.m_strNames = {"Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
  // The texts arrive in the order month, voucher number, column group, date, summary, which the
  // indexes 0 to 4 below rely on. The month is compared as text here, not through Val as in the
  // quantity ledger.
  rs.Open("Select F*MY,RTrim(TT),RTrim(CER)," + grouping + ",RTrim(T),Mry+'\t'+CER From P0 Where TT>=? And TT<=? " +
              "And Cer<>'' And " + condition + " Order By T,CER,Rn",
          {start, end});
  std::string previous;
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // A month is closed when the next entry carries another one. An empty previous means no entry
    // has been read yet, so nothing is closed before the first.
    if (!previous.empty() && rs.m_strValues[0] != previous) {
      close(previous, count > 1);
      count = 0;
    }
    previous = rs.m_strValues[0];
    ++count;
    CMultiColumnRow line;
    line.SetColumnCount(static_cast<int>(columns.size()));
    qvbooks::SplitDate(rs.m_strValues[3], line.sYear, line.sMonth, line.sDay);
    line.sVoucher = rs.m_strValues[1];
    line.sSummary = rs.m_strValues[4];
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // An entry without a column still gives a row and counts towards the month's entries; only
      // its amounts stay zero and the balance stands still.
      if (!takes(columns[c], rs.m_strValues[2])) continue;
      line.amounts[c] = signs[c] * Value(rs, 0);
      balance += Value(rs, 0);
      month.amounts[c] += signs[c] * Value(rs, 0);
    }
    line.dBalance = balance;
    rows.push_back(line);
  }
  // The loop closes a month only on meeting the next, so the last one is closed here. A period
  // without entries has nothing to close.
  if (!previous.empty()) close(previous, count > 1);
  return rows;
}

TEST_F(BooksTest, MultiColumnLinesReadOnceGiveWhatTheirSelectsGave) {
  Account("1002-01-01");
  Account("1002-03");
  // Each text fills the first eight columns of the statement below, up to TT. The cases cover a
  // deeper level, blanks after a code, a missing amount or direction, and an account that is not
  // among the columns.
  const char* values[] = {
      "'20260101','',0,'期初','1002-01-01',1,2.5,'01'",  // an opening line two levels down
      "'20260106','0005',1,'下级','1002-01-01',-1,6.25,'01'",
      "'20260107','0006',1,NULL,'1002-01 ',1,1.5,'01'",    // a trailing blank in the code
      "'20260108','0007',1,'无金额','1002-02',1,NULL,'01'",
      "'20260109','0008',1,'无方向','1002-03',NULL,3,'01'",
      "'20260110','0009',1,'无栏','1002-09',1,4,'01'",     // below the account, no column of its own
      "'20260301','0010',1,'三月','1002-02',-1,0.75,'03'",
      "'20260302','0011',1,'三月','1002-02',1,0.25,'03'",
      "'20260402','0012',1,'四月','1002-01',1,8,'04'",
  };
  for (const char* v : values)
    db_.Execute(std::string("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,TT,NU,MK,DZ,OPNO,LY,bz) Values(") + v +
                ",0,'4','','101','0','0')");
  // 1002-03 stands before 1002-02 on purpose: the side of a column follows from its place in the
  // list, not from the order of the codes. The first two are debit columns here, the last is a
  // credit column.
  const std::vector<std::string> columns = {"1002-01", "1002-03", "1002-02"};
  // The periods are the whole year, one beginning in a month without added entries, a single
  // month, and one after the last entry, which leaves only the opening.
  const std::pair<const char*, const char*> periods[] = {{"01", "12"}, {"02", "03"}, {"03", "03"}, {"05", "12"}};
  for (const auto& [start, end] : periods) {
    SCOPED_TRACE(std::string(start) + "-" + end);
    const std::vector<CMultiColumnRow> want = MultiColumnBySelects("1002", columns, 2, start, end, db_);
    std::vector<CMultiColumnRow> got;
    EXPECT_EQ(qvbooks::QueryMultiColumnRows(1, false, false, "1002", columns, 2, start, end, got, db_, false),
              static_cast<int>(want.size()));
    EXPECT_EQ(Texts(got), Texts(want));
  }
}

// The column of a line's account as the grouping expression gives it, the text functions
// counting GBK bytes: codes of ASCII and of Chinese characters, with and without a deeper
// level, with trailing blanks, shorter than the ledger's own code.
TEST_F(BooksTest, ColumnGroupIsWhatTheGroupingExpressionGives) {
  // A Chinese character takes two bytes in GBK, so 现金- is five bytes long, like 1002-. With a
  // prefix of 5 both 现金-01-02 and 1002-01-07 are cut at their next hyphen, giving 现金-01 and
  // 1002-01.
  const char* codes[] = {"1002-01", "1002-01-07", "1002-01 ", "1002-", "1002", "10", "",
                         "1002-现金-01", "现金-01-02", "现金A-银行 -3", "1002-01-"};
  for (const char* code : codes)
    db_.Execute("Insert Into P0(T,CER,RN,KNO,F,MY,MK,TT) Values('20260101','',0,?,1,1,'4','01')", {code});
  // The prefixes belong to an empty ledger code and to codes of two, four and seven bytes, each
  // with its hyphen. Several of the codes are shorter than the longer prefixes.
  for (const std::size_t p : {std::size_t{0}, std::size_t{3}, std::size_t{5}, std::size_t{8}}) {
    const std::string grouping =
        FormatString("RTrim(Left(KNO,%zu+Iif(Instr(MId(KNO,%zu),'-')>0,Instr(MId(KNO,%zu),'-')-1,Len(MId(KNO,%zu)))))",
                     p, p + 1, p + 1, p + 1);
    QV_Dbset rs(0, 0, 2, &db_);
    rs.m_strNames = {"Expr1000", "Expr1001"};
    // The code with a mark after it: the reading drops trailing blanks, the grouping saw them.
    rs.Open("Select KNO & '|'," + grouping + " From P0 Where MRY Is Null And RN=0");
    int seen = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++seen) {
      // The last character is the added mark. Taking it off restores the code with its trailing
      // blanks, and the empty code, read as the mark alone, becomes empty again.
      const std::string kno = rs.m_strValues[0].substr(0, rs.m_strValues[0].size() - 1);
      EXPECT_EQ(qvbooks::ColumnGroup(kno, p), rs.m_strValues[1]) << "'" << kno << "' from " << p;
    }
    // The inserted lines have no summary and line number 0, which is how the Select finds them.
    // The count makes sure each code was compared, since a loop over no rows would pass unnoticed.
    EXPECT_EQ(seen, static_cast<int>(std::size(codes)));
  }
}

}  // namespace
}  // namespace bookstest

namespace bookstest {
namespace {

// A figure rounded before the next amount is added to it: the very double RoundTo gives,
// for halves stored just below or above, negative values, tiny ones (to -0), large ones
// and many drawn at random.
TEST(FigureRounding, RoundFigureIsRoundTo) {
  // The large values test how little room a double has left: near 1e13 its steps are about 0.002,
  // and at 1e15 they are 0.125, so such figures cannot hold every cent.
  const double values[] = {0.0,     -0.0,      1.005,         2.675,     -2.675,       0.125,   -0.001,  0.004999,
                           3000000.005, 1e13 + 0.015, 123456789.125, 4.44e-16, -1e-12, 0.5,     1e15,    -7.0049999,
                           99.995,  -99.995,   1234567.891,   0.1 + 0.2, 1.0 / 3.0,    2.5e-5,  9e14,    -0.0049};
  // The bits are compared, not the values, because -0.0 equals 0.0 as a number. A figure such as
  // -0.001 rounded to two decimals has to keep the same sign of zero in both functions.
  for (const double v : values)
    for (const int decimals : {2, 4})
      EXPECT_EQ(std::bit_cast<std::uint64_t>(qvbooks::RoundFigure(v, decimals)),
                std::bit_cast<std::uint64_t>(RoundTo(v, decimals)))
          << v << " to " << decimals;
  // The fixed seed repeats the same draws on each run, so a failure can be produced again.
  std::mt19937_64 random(97);
  for (int i = 0; i < 20000; ++i) {
    // A whole number below 2^52 is scaled by a power of two from -52 to 7. The sizes thus run from
    // tiny fractions to just under 2^59, about half of them negative, and the larger ones have no
    // fraction left to round.
    const double v = std::ldexp(static_cast<double>(random() % (1ull << 52)), static_cast<int>(random() % 60) - 52) *
                     (random() % 2 == 0 ? 1 : -1);
    const int decimals = i % 2 == 0 ? 2 : 4;
    // The first difference ends the test here, where the list above goes on through all its
    // values: one wrong rule could otherwise report thousands of the 20000 draws.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(qvbooks::RoundFigure(v, decimals)),
              std::bit_cast<std::uint64_t>(RoundTo(v, decimals)))
        << v << " to " << decimals;
  }
}

}  // namespace
}  // namespace bookstest
