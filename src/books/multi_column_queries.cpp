#include "books/multi_column_queries.h"

#include <cmath>

#include "accounting/zw_subt.h"
#include "foundation/db/db_exception.h"
#include "books/ledger_queries.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"

namespace qvbooks {

namespace {

double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

bool ColumnTakes(const std::string& column, const std::string& key) {
  return key == column ||
         (key.size() > column.size() && key.compare(0, column.size(), column) == 0 && key[column.size()] == '-');
}

std::string AndCondition(const std::string& condition) {
  return condition.empty() ? std::string() : " And " + condition;
}

void SetDate(CMultiColumnRow& row, const std::string& date) { SplitDate(date, row.sYear, row.sMonth, row.sDay); }

// What both continuations share: the year row, the working month row, the running
// balance and the month ends.
struct MonthTotals {
  MonthTotals(std::vector<CMultiColumnRow>& rows, std::size_t columns, CQvDatabase& db) : rows_(rows) {
    if (!rows.empty()) {
      year = rows.front();
    } else {
      year.SetColumnCount(static_cast<int>(columns));
    }
    month = year;
    month.ZeroAmounts();
    balance = month.dBalance;
    year.dBalance = 0;
    for (int m = 1; m <= 12; ++m) ends[m - 1] = CPeriodCalendar::GetBoundaryText(db, m, true);
  }

  void Close(const std::string& monthText, bool appendMonth) {
    const int m = TextToMonth(monthText);
    SetDate(month, m >= 1 && m <= 12 ? ends[m - 1] : std::string());
    month.sVoucher.clear();
    month.sSummary = "本 月 合 计";
    month.dBalance = balance;
    if (appendMonth) rows_.push_back(month);
    year.Accumulate(month);
    year.sSummary = "本 年 累 计";
    rows_.push_back(year);
    month.ZeroAmounts();
  }

  std::vector<CMultiColumnRow>& rows_;
  CMultiColumnRow year;
  CMultiColumnRow month;
  double balance = 0;
  std::string ends[12];
};

std::string VoucherColumn(const std::string& table) { return table == "P0" ? "CER" : "DZ"; }

}  // namespace

int CollectMultiColumnAccounts(int chartFlag, const std::string& code, std::vector<std::string>& codes,
                               std::vector<std::string>& names, std::vector<int>& widths, CQvDatabase& db) {
  if (ChartTableIn(db, chartFlag).empty()) return 0;
  CZwSubt parent(chartFlag != 0 ? CZwSubt::kAccounts : CZwSubt::kItems);
  parent.KNO() = code;
  std::vector<CQvData> children;
  const LoadResult read = parent.TryQuery(&db, children, 2);
  if (read.Failed()) throw CQvDbException(read.error);
  int debit = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const CQvData& row : children) {
      CZwSubt account(parent.GetTableFlag());
      account.CopyValues(row);
      if ((account.DLF() >= 0) != (pass == 0)) continue;
      codes.push_back(account.KNO());
      names.push_back(account.NA());
      // The stored width counts Chinese characters; none set (0, empty or beyond 99) gives 10.
      const int width = account.DLW();
      widths.push_back(width > 0 && width <= 99 ? 2 * width : 10);
      if (pass == 0) ++debit;
    }
  }
  return debit;
}

int QueryMultiColumnRows(int ledgerFlag, bool includeUnreviewed, bool ownAccount, const std::string& code,
                         const std::vector<std::string>& columns, int debitColumns, const std::string& startMonth,
                         const std::string& endMonth, std::vector<CMultiColumnRow>& rows, CQvDatabase& db,
                         bool monthly) {
  const std::string table = LedgerTableIn(db, ledgerFlag != 0 ? "P0" : "PX");
  if (table.empty()) return static_cast<int>(rows.size());
  std::string condition = BuildLedgerFilter(table, includeUnreviewed, ownAccount);
  if (!code.empty()) {
    if (!condition.empty()) condition += " And ";
    condition += "KNO Like " + jetsql::QuoteLiteral(jetsql::LikeLiteral(code) + "-*");
  }
  const int p = code.empty() ? 0 : static_cast<int>(code.size()) + 1;
  const std::string grouping =
      FormatString("RTrim(Left(KNO,%d+Iif(Instr(MId(KNO,%d),'-')>0,Instr(MId(KNO,%d),'-')-1,Len(MId(KNO,%d)))))", p,
                   p + 1, p + 1, p + 1);
  std::vector<int> signs(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) signs[i] = static_cast<int>(i) < debitColumns ? 1 : -1;

  CMultiColumnRow opening;
  opening.SetColumnCount(static_cast<int>(columns.size()));
  bool any = false;
  {
    QV_Dbset rs(0, 1, 1, &db);
    rs.m_dNames = {"Expr1000"};
    rs.m_strNames = {"Expr1001"};
    rs.Open("Select Sum(F*MY)," + grouping + " From " + table + " Where (TT<? Or Cer='' Or Cer Is Null)" +
                AndCondition(condition) + " Group By " + grouping,
            {startMonth});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      any = true;
      const double sum = Value(rs, 0);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!ColumnTakes(columns[c], rs.m_strValues[0])) continue;
        opening.amounts[c] = signs[c] * sum;
        opening.dBalance += sum;
      }
    }
  }
  if (any || std::fabs(opening.dBalance) > 0.0001) {
    SetDate(opening, CPeriodCalendar::GetBoundaryText(db, TextToInt(startMonth), false));
    opening.sSummary = "期初余额汇总";
    rows.push_back(opening);
  }
  if (monthly)
    QueryMultiColumnMonths(table, condition, grouping, signs, columns, startMonth, endMonth, rows, db);
  else
    QueryMultiColumnLines(table, condition, grouping, signs, columns, startMonth, endMonth, rows, db);
  return static_cast<int>(rows.size());
}

void QueryMultiColumnLines(const std::string& table, const std::string& condition, const std::string& grouping,
                           const std::vector<int>& signs, const std::vector<std::string>& columns,
                           const std::string& startMonth, const std::string& endMonth,
                           std::vector<CMultiColumnRow>& rows, CQvDatabase& db) {
  MonthTotals totals(rows, columns.size(), db);
  QV_Dbset rs(0, 1, 5, &db);
  rs.m_dNames = {"Expr1000"};
  rs.m_strNames = {"Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
  rs.Open("Select F*MY,RTrim(TT),RTrim(" + VoucherColumn(table) + ")," + grouping + ",RTrim(T),Mry+'\t'+CER From " +
              table + " \t\tWhere TT>=? And TT<=? And Cer<>''" + AndCondition(condition) +
              (table == "P0" ? " Order By T,CER,Rn" : " Order By T,Rn"),
          {startMonth, endMonth});
  std::string previous;
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& month = rs.m_strValues[0];
    if (!previous.empty() && month != previous) {
      totals.Close(previous, count > 1);
      count = 0;
    }
    previous = month;
    ++count;
    CMultiColumnRow line;
    line.SetColumnCount(static_cast<int>(columns.size()));
    SetDate(line, rs.m_strValues[3]);
    line.sVoucher = rs.m_strValues[1];
    line.sSummary = rs.m_strValues[4];
    const double amount = Value(rs, 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (!ColumnTakes(columns[c], rs.m_strValues[2])) continue;
      line.amounts[c] = signs[c] * amount;
      totals.balance += amount;
      totals.month.amounts[c] += signs[c] * amount;
    }
    line.dBalance = totals.balance;
    rows.push_back(std::move(line));
  }
  if (!previous.empty()) totals.Close(previous, count > 1);
}

void QueryMultiColumnMonths(const std::string& table, const std::string& condition, const std::string& grouping,
                            const std::vector<int>& signs, const std::vector<std::string>& columns,
                            const std::string& startMonth, const std::string& endMonth,
                            std::vector<CMultiColumnRow>& rows, CQvDatabase& db) {
  MonthTotals totals(rows, columns.size(), db);
  QV_Dbset rs(0, 1, 2, &db);
  rs.m_dNames = {"Expr1000"};
  rs.m_strNames = {"Expr1001", "Expr1002"};
  rs.Open("Select Sum(F*MY),RTrim(TT)," + grouping + " From " + table + " \t\tWhere TT>=? And TT<=? And Cer<>''" +
              AndCondition(condition) + " Group By TT," + grouping + " Order By TT",
          {startMonth, endMonth});
  std::string previous;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& month = rs.m_strValues[0];
    if (!previous.empty() && month != previous) totals.Close(previous, true);
    previous = month;
    const double sum = Value(rs, 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (!ColumnTakes(columns[c], rs.m_strValues[1])) continue;
      totals.month.amounts[c] = signs[c] * sum;
      totals.balance += sum;
    }
  }
  if (!previous.empty()) totals.Close(previous, true);
}

}  // namespace qvbooks
