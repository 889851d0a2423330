/*
 * Builds the line lists of the sub-account ledgers from PM, each as an opening line followed by
 * period lines that carry a running balance. The scope becomes one From/Where text with bound
 * values, which a method's opening query and period query both extend with month conditions. The
 * opening result seeds the balance and the year-to-date line, so it has to be read first. The
 * amount and quantity detail ledgers hand these seeds to row readers, while the month-total and
 * multi-column ledgers walk the rows here and add the total lines themselves.
 */
#include "doubleentry/sub_account_ledger.h"

#include <cmath>

#include "books/ledger_month_walk.h"
#include "books/ledger_queries.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "doubleentry/posting_record.h"
#include "doubleentry/postings.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"

using qvbooks::SplitDate;
using qvbooks::TextToMonth;

namespace {

// A NULL sum (no row) reads as 0.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

template <class Line>
void SetDate(Line& line, const std::string& date) {
  SplitDate(date, line.sYear, line.sMonth, line.sDay);
}

std::string MonthBoundary(CQvDatabase& db, const std::string& month, bool end) {
  return CPeriodCalendar::GetBoundaryText(db, TextToMonth(month), end);
}

// "From PM Where ..." of the scope, with its values in `params`.
std::string FromPostings(const qvde::SubLedgerScope& scope, qvdb::SqlParams& params) {
  qvde::SqlClause where = qvde::BuildPostingWhere(scope.account, scope.codes, scope.includeUnreviewed);
  params = std::move(where.params);
  return " From PM " + where.text;
}

// Takes the list by value, so the scope's values stay intact for the second query. The scope's
// markers come first in the statement, so the month values have to go at the end.
qvdb::SqlParams Plus(qvdb::SqlParams params, std::initializer_list<qvdb::SqlValue> more) {
  for (const qvdb::SqlValue& v : more) params.push_back(v);
  return params;
}

// Factor that keeps opening rows out of the debit and credit sums while Sum(F*MY) still includes
// them; a NULL CER fails the comparison and gives 0 too. An opening row of 100 and an earlier
// voucher of 40, both with F 1, give debit 40 and balance 140.
constexpr const char* kNotOpening = "iif(CER<>'',1,0)";
// A row with empty CER counts as opening whatever its month. The detail queries take only rows
// with CER<>'' from startMonth on, so no posting is counted twice.
constexpr const char* kOpeningRows = " And (TT<? Or CER='' Or CER Is Null)";

}  // namespace

// ==== amount and quantity ledgers ============================================================

int CPostingRecord::CollectLedgerLines(const qvde::SubLedgerScope& scope, std::vector<CLedgerLine>& lines,
                                       CQvDatabase& db) {
  qvdb::SqlParams params;
  const std::string from = FromPostings(scope, params);
  CLedgerLine year;
  double balance = 0;
  {
    QV_Dbset rs(0, 4, 2, &db);
    rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
    rs.m_strNames = {"Expr1004", "Expr1005"};
    rs.Open(std::string("Select Count(*),Sum(MY*") + kNotOpening + "*iif(F>0,1,0)),Sum(MY*" + kNotOpening +
                "*iif(F<0,1,0)),Sum(F*MY),Max(RTrim(Mry)),Max(RTrim(OPNO))" + from + kOpeningRows,
            Plus(params, {scope.startMonth}));
    // An aggregate without Group By returns a row even when nothing matches, so the count decides
    // whether there is an opening line.
    const long count = rs.IsEOF() ? 0 : static_cast<long>(Value(rs, 0));
    if (count > 0) {
      CLedgerLine opening;
      // Max over a single row is that row's own value, so its text and operator can stand for the
      // opening. Over several rows Max would pick from unrelated postings, hence the general
      // caption.
      if (scope.startMonth == "01" && count == 1) {
        opening.sSummary = rs.m_strValues[0];
        opening.sOperator = rs.m_strValues[1];
      } else {
        opening.sSummary = qvde::kSubLedgerOpening;
      }
      opening.dDebit = Value(rs, 1);
      opening.dCredit = Value(rs, 2);
      opening.dBalance = Value(rs, 3);
      SetDate(opening, MonthBoundary(db, scope.startMonth, false));
      lines.push_back(opening);
      // The year line starts from the opening's sums, so a ledger that begins in "04" still
      // carries the debits and credits of the earlier months.
      year = opening;
      year.sOperator.clear();  // a total line names no operator
      balance = opening.dBalance;
    }
  }

  QV_Dbset rs(0, 2, 5, &db);
  rs.m_dNames = {"Expr1000", "Expr1001"};
  rs.m_strNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006"};
  rs.Open("Select MY*iif(F>0,1,0),MY*iif(F<0,1,0),RTrim(T),RTrim(CER),RTrim(MRY),RTrim(TT),RTrim(OPNO)" + from +
              " And CER<>'' And TT>=? And TT<=? Order By T,CER,Rn",
          Plus(params, {scope.startMonth, scope.endMonth}));
  return qvbooks::ReadLedgerRows(rs, lines, db, year, scope.startMonth, balance);
}

// The two conditions complement each other: rows before startMonth and the empty-CER rows of
// startMonth form the opening, and the period query takes the rest up to endMonth. An empty-CER
// row of a later month therefore moves that month's balance but not its debit or credit.
int CPostingRecord::CollectMonthTotalLines(const qvde::SubLedgerScope& scope, std::vector<CLedgerLine>& lines,
                                           CQvDatabase& db) {
  qvdb::SqlParams params;
  const std::string from = FromPostings(scope, params);
  const std::string sums = std::string("Sum(MY*") + kNotOpening + "*iif(F>0,1,0)),Sum(MY*" + kNotOpening +
                           "*iif(F<0,1,0)),Sum(F*MY)";
  CLedgerLine year;
  double balance = 0;
  {
    QV_Dbset rs(0, 4, 0, &db);
    rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
    rs.Open("Select Count(*)," + sums + from + " And (TT<? Or (TT=? And (CER='' Or CER Is Null)))",
            Plus(params, {scope.startMonth, scope.startMonth}));
    if (!rs.IsEOF() && Value(rs, 0) > 0) {
      CLedgerLine opening;
      opening.sSummary = qvde::kSubLedgerOpening;
      SetDate(opening, MonthBoundary(db, scope.startMonth, false));
      opening.dDebit = Value(rs, 1);
      opening.dCredit = Value(rs, 2);
      opening.dBalance = Value(rs, 3);
      lines.push_back(opening);
      year = opening;
      balance = opening.dBalance;
    }
  }

  QV_Dbset rs(0, 3, 1, &db);
  rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002"};
  rs.m_strNames = {"TT"};
  rs.Open("Select " + sums + ",TT" + from + " And (TT>? Or (TT=? And CER<>'')) And TT<=? Group By TT Order By TT",
          Plus(params, {scope.startMonth, scope.startMonth, scope.endMonth}));
  bool first = true;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string date = MonthBoundary(db, rs.m_strValues[0], true);
    CLedgerLine month;
    SetDate(month, date);
    month.sSummary = qvde::kSubMonthSummary;
    month.dDebit = Value(rs, 0);
    month.dCredit = Value(rs, 1);
    // Each group brings only its month's net change: an opening of 100 followed by +50 and -30
    // gives month balances of 150 and 120.
    balance += Value(rs, 2);
    month.dBalance = balance;
    lines.push_back(month);
    year.Accumulate(month);
    SetDate(year, date);
    year.sSummary = qvde::kSubYearSummary;
    // The first listed month gets no year line, but it has been accumulated, so the line after the
    // second month includes it.
    if (!first) lines.push_back(year);
    first = false;
  }
  return static_cast<int>(lines.size());
}

int CPostingRecord::CollectQuantityLedgerLines(const qvde::SubLedgerScope& scope,
                                               std::vector<CQuantityLedgerLine>& lines, CQvDatabase& db) {
  qvdb::SqlParams params;
  const std::string from = FromPostings(scope, params);
  CQuantityLedgerLine year;
  double balanceQty = 0;
  double balanceAmount = 0;
  {
    QV_Dbset rs(0, 7, 2, &db);
    rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006"};
    rs.m_strNames = {"Expr1007", "Expr1008"};
    const std::string n = kNotOpening;
    rs.Open("Select Count(*),Sum(NU*" + n + "*iif(F>0,1,0)),Sum(MY*" + n + "*iif(F>0,1,0)),Sum(NU*" + n +
                "*iif(F<0,1,0)),Sum(MY*" + n + "*iif(F<0,1,0)),Sum(F*NU),Sum(F*MY),Max(RTrim(Mry)),Max(RTrim(OPNO))" +
                from + kOpeningRows,
            Plus(params, {scope.startMonth}));
    const long count = rs.IsEOF() ? 0 : static_cast<long>(Value(rs, 0));
    if (count > 0) {
      CQuantityLedgerLine opening;
      opening.sSummary = scope.startMonth == "01" && count == 1 ? rs.m_strValues[0]
                                                                 : std::string(qvde::kSubLedgerOpening);
      opening.sOperator = rs.m_strValues[1];
      opening.dDebitQty = Value(rs, 1);
      opening.dDebitAmount = Value(rs, 2);
      opening.dCreditQty = Value(rs, 3);
      opening.dCreditAmount = Value(rs, 4);
      opening.dBalanceQty = Value(rs, 5);
      opening.dBalanceAmount = Value(rs, 6);
      SetDate(opening, MonthBoundary(db, scope.startMonth, false));
      lines.push_back(opening);
      year = opening;
      year.sOperator.clear();
      balanceQty = opening.dBalanceQty;
      balanceAmount = opening.dBalanceAmount;
    }
  }

  QV_Dbset rs(0, 4, 5, &db);
  rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
  rs.m_strNames = {"Expr1004", "Expr1005", "Expr1006", "Expr1007", "Expr1008"};
  // The sign of F fills either the debit pair or the credit pair and zeroes the other: F -1, NU 3
  // and MY 60 give 0, 0, 3, 60.
  rs.Open("Select NU*iif(F>0,1,0),MY*iif(F>0,1,0),NU*iif(F<0,1,0),MY*iif(F<0,1,0),RTrim(T),RTrim(CER),RTrim(MRY),"
          "RTrim(TT),RTrim(OPNO)" +
              from + " And CER<>'' And TT>=? And TT<=? Order By T,CER,Rn",
          Plus(params, {scope.startMonth, scope.endMonth}));
  return qvbooks::ReadQuantityLedgerRows(rs, lines, db, year, scope.startMonth, balanceQty, balanceAmount);
}

// ==== multi-column ledger ====================================================================

namespace qvde {

namespace {

// The column of a key: the first column code the key begins with; -1 for none.
int ColumnOf(const std::vector<std::string>& columns, const std::string& key) {
  // Where one column code is the beginning of another, the earlier entry wins. Empty entries are
  // skipped because an empty text would match any key.
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (!columns[c].empty() && key.compare(0, columns[c].size(), columns[c]) == 0) return static_cast<int>(c);
  return -1;
}

// Closes `monthText`, the month just finished rather than the one being read. The year row is
// added even when the month row is left out, and the month is accumulated in both cases before it
// is cleared for the next one.
void CloseMonth(std::vector<CMultiColumnRow>& rows, CMultiColumnRow& month, CMultiColumnRow& year,
                const std::string& monthText, double balance, bool appendMonth, CQvDatabase& db) {
  SetDate(month, MonthBoundary(db, monthText, true));
  month.sVoucher.clear();
  month.sSummary = kMultiMonth;
  month.dBalance = balance;
  if (appendMonth) rows.push_back(month);
  year.Accumulate(month);
  year.sSummary = kMultiYear;
  rows.push_back(year);
  month.ZeroAmounts();
}

}  // namespace

// Appends to the three lists in step, so one index describes the same column in each. An empty
// code leaves them untouched.
int ListSubAccountColumns(const std::string& code, std::vector<std::string>& codes, std::vector<std::string>& names,
                          std::vector<int>& widths, CQvDatabase& db) {
  if (code.empty()) return 0;
  CCkKm parent;
  parent.KNO = code;
  std::vector<CCkKm> items;
  (void)parent.SelectList(db, items, 2);
  for (const CCkKm& item : items) {
    codes.push_back(item.KNO);
    names.push_back(item.NA);
    widths.push_back(10);
  }
  return static_cast<int>(items.size());
}

std::string MultiColumnKey(int dimension, const std::string& columnCode) {
  if (dimension < 0 || dimension > 4 || columnCode.empty()) return {};
  const int group = GroupOf(columnCode);
  const int level = GetSubAccountCodeLevel(columnCode);
  if (group < 0 || level < -1 || level >= 5) return {};
  const int length = GetSubAccountCodeLength(group, level + 1);
  if (length <= 0) return {};
  // The extra 1 is the group digit, which the level lengths leave out: column code "3" in
  // dimension 1 with a level-0 length of 2 gives Left(KNO1,3).
  return FormatString("Left(KNO%d,%d)", dimension, length + 1);
}

// `sign` touches the column amounts only: with -1, a sum of -200 shows as 200 in its column while
// the balance drops by 200. A posting whose key matches no column still moves the balance. A
// column code without a usable key returns with the list unchanged.
int CollectMultiColumnLedger(const SubLedgerScope& scope, int columnDimension, const std::string& columnCode,
                             int sign, const std::vector<std::string>& columns, std::vector<CMultiColumnRow>& rows,
                             CQvDatabase& db, bool monthly) {
  const std::string key = MultiColumnKey(columnDimension, columnCode);
  if (key.empty()) return static_cast<int>(rows.size());
  sign = sign < 0 ? -1 : 1;
  qvdb::SqlParams params;
  const std::string from = FromPostings(scope, params);
  const int count = static_cast<int>(columns.size());

  CMultiColumnRow opening;
  opening.SetColumnCount(count);
  bool any = false;
  {
    QV_Dbset rs(0, 1, 1, &db);
    rs.m_dNames = {"Expr1000"};
    rs.m_strNames = {"Expr1001"};
    rs.Open("Select Sum(F*MY)," + key + from + kOpeningRows + " Group By " + key, Plus(params, {scope.startMonth}));
    for (; !rs.IsEOF(); rs.MoveNext()) {
      any = true;
      const double sum = Value(rs, 0);
      const int c = ColumnOf(columns, rs.m_strValues[0]);
      if (c >= 0) opening.amounts[static_cast<std::size_t>(c)] += sign * sum;
      opening.dBalance += sum;
    }
  }
  if (any || std::fabs(opening.dBalance) > 0.0001) {
    SetDate(opening, MonthBoundary(db, scope.startMonth, false));
    opening.sSummary = kMultiOpening;
    rows.push_back(opening);
  }

  CMultiColumnRow year;
  // The seed is the front of the list, which is the opening just added only if the caller passed
  // an empty list.
  if (!rows.empty())
    year = rows.front();
  else
    year.SetColumnCount(count);
  // Copied to get the same column count, then cleared so that the opening's amounts are not added
  // again with the first month.
  CMultiColumnRow month = year;
  month.ZeroAmounts();
  double balance = any ? opening.dBalance : 0;
  std::string previousMonth;
  int monthRows = 0;

  if (monthly) {
    QV_Dbset rs(0, 1, 2, &db);
    rs.m_dNames = {"Expr1000"};
    rs.m_strNames = {"Expr1001", "Expr1002"};
    rs.Open("Select Sum(F*MY),RTrim(TT)," + key + from + " And TT>=? And TT<=? And CER<>'' Group By TT," + key +
                " Order By TT",
            Plus(params, {scope.startMonth, scope.endMonth}));
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const std::string& tt = rs.m_strValues[0];
      // A month spans one row per column key, so it is closed when TT changes. This comes before
      // the new sum is added, while `balance` is still the old month's end.
      if (!previousMonth.empty() && tt != previousMonth) CloseMonth(rows, month, year, previousMonth, balance, true, db);
      previousMonth = tt;
      const double sum = Value(rs, 0);
      const int c = ColumnOf(columns, rs.m_strValues[1]);
      if (c >= 0) month.amounts[static_cast<std::size_t>(c)] += sign * sum;
      balance += sum;
    }
    // No later row closes the last month; an empty previousMonth means the period had no postings.
    if (!previousMonth.empty()) CloseMonth(rows, month, year, previousMonth, balance, true, db);
    return static_cast<int>(rows.size());
  }

  CMultiColumnRow current = year;
  current.ZeroAmounts();
  bool open = false;
  QV_Dbset rs(0, 1, 5, &db);
  rs.m_dNames = {"Expr1000"};
  rs.m_strNames = {"Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
  rs.Open("Select Sum(F*MY),RTrim(TT),RTrim(CER)," + key + ",Max(T),Max(RTrim(Mry))" + from +
              " And TT>=? And TT<=? And CER<>'' Group By TT,CER," + key + " Order By Max(T),CER",
          Plus(params, {scope.startMonth, scope.endMonth}));
  std::string previousDate;
  std::string previousVoucher;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& tt = rs.m_strValues[0];
    const std::string& voucher = rs.m_strValues[1];
    const std::string& date = rs.m_strValues[3];
    // Rows with the same date and CER are folded into one ledger row. The finished row is added
    // before the month check below, so that it stands above its month's totals and counts in
    // monthRows.
    if (open && (date != previousDate || voucher != previousVoucher)) {
      rows.push_back(current);
      current.ZeroAmounts();
      ++monthRows;
      open = false;
    }
    if (!previousMonth.empty() && tt != previousMonth && monthRows > 0) {
      // A month with a single voucher row gets only the year row, while a month with three gets
      // its three rows, a month row and a year row.
      CloseMonth(rows, month, year, previousMonth, balance, monthRows > 1, db);
      monthRows = 0;
    }
    previousMonth = tt;
    previousDate = date;
    previousVoucher = voucher;
    SetDate(current, date);
    current.sVoucher = voucher;
    current.sSummary = rs.m_strValues[4];
    const double sum = Value(rs, 0);
    const int c = ColumnOf(columns, rs.m_strValues[2]);
    if (c >= 0) {
      current.amounts[static_cast<std::size_t>(c)] += sign * sum;
      month.amounts[static_cast<std::size_t>(c)] += sign * sum;
    }
    balance += sum;
    // Overwritten for each column key, so the row ends with the balance after the whole voucher.
    current.dBalance = balance;
    open = true;
  }
  // The last voucher is still pending here and has to be added before its month is closed.
  if (open) {
    rows.push_back(current);
    ++monthRows;
  }
  if (monthRows > 0) CloseMonth(rows, month, year, previousMonth, balance, monthRows > 1, db);
  return static_cast<int>(rows.size());
}

}  // namespace qvde
