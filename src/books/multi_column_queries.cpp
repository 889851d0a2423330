#include "books/multi_column_queries.h"

#include <cmath>
#include <map>
#include <unordered_map>

#include "accounting/zw_subt.h"
#include "books/ledger_queries.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/qv_query.h"
#include "foundation/gbk.h"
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

bool ColumnTakes(std::string_view column, std::string_view key) {
  return key == column ||
         (key.size() > column.size() && key.compare(0, column.size(), column) == 0 && key[column.size()] == '-');
}

std::string AndCondition(const std::string& condition) {
  return condition.empty() ? std::string() : " And " + condition;
}

void SetDate(CMultiColumnRow& row, std::string_view date) {
  row.sYear.assign(date.size() >= 4 ? date.substr(0, 4) : std::string_view());
  row.sMonth.assign(date.size() >= 6 ? date.substr(4, 2) : std::string_view());
  row.sDay.assign(date.size() >= 8 ? date.substr(6, 2) : std::string_view());
}

std::string VoucherColumn(const std::string& table) { return table == "P0" ? "CER" : "DZ"; }
std::string LineOrder(const std::string& table) { return table == "P0" ? " Order By T,CER,Rn" : " Order By T,Rn"; }

// The grouping position: the GBK bytes of the code and its "-" (0 for none), as the
// grouping expression was written for it.
std::size_t GroupStart(const std::string& code) { return code.empty() ? 0 : code.size() + 1; }

// The Jet expression that groups the lines by the column they fall in (see ColumnGroup).
std::string GroupingExpression(std::size_t p) {
  return FormatString("RTrim(Left(KNO,%d+Iif(Instr(MId(KNO,%d),'-')>0,Instr(MId(KNO,%d),'-')-1,Len(MId(KNO,%d)))))",
                      static_cast<int>(p), static_cast<int>(p + 1), static_cast<int>(p + 1), static_cast<int>(p + 1));
}

// The columns (indexes into `columns`) a line's account falls in, worked out once per
// account of the reading.
class ColumnsOfAccount {
 public:
  ColumnsOfAccount(const std::vector<std::string>& columns, std::size_t p) : columns_(columns), p_(p) {}
  const std::vector<std::size_t>& Of(std::string_view kno) {
    if (last_ != nullptr && kno == lastKno_) return *last_;
    auto found = known_.find(std::string(kno));
    if (found == known_.end()) {
      std::vector<std::size_t> taken;
      const std::string group = ColumnGroup(kno, p_);
      for (std::size_t c = 0; c < columns_.size(); ++c)
        if (ColumnTakes(columns_[c], group)) taken.push_back(c);
      found = known_.emplace(std::string(kno), std::move(taken)).first;
    }
    lastKno_ = found->first;
    last_ = &found->second;
    return *last_;
  }
  /// The group of the account (the opening sums are kept per group).
  std::string Group(std::string_view kno) const { return ColumnGroup(kno, p_); }

 private:
  const std::vector<std::string>& columns_;
  std::size_t p_;
  std::unordered_map<std::string, std::vector<std::size_t>> known_;
  std::string_view lastKno_;
  const std::vector<std::size_t>* last_ = nullptr;
};

// The business month ends, read once.
std::array<std::string, 12> MonthEnds(CQvDatabase& db) {
  CPeriodCalendar calendar;
  calendar.Load(db);
  std::array<std::string, 12> ends;
  for (int m = 1; m <= 12; ++m) ends[static_cast<std::size_t>(m - 1)] = calendar.BoundaryText(m, true);
  return ends;
}

// The per-line rows into the store, after an opening row summed from the same reading
// (its place first, written last). Each voucher line of the period is a row with the
// amount in the column(s) its account falls in; a month of more than one line gets
// "本 月 合 计", every month "本 年 累 计" (which starts from the opening row). The
// balances and the totals' figures are worked out once the opening row is known, in the
// order the rows were added.
void ReadMultiColumnLines(const std::string& table, const std::string& filter, const std::string& code,
                          const std::vector<int>& signs, const std::vector<std::string>& columns,
                          const std::string& startMonth, const std::string& endMonth, MultiColumnStore& rows,
                          CQvDatabase& db) {
  const std::size_t width = columns.size();
  rows = MultiColumnStore();
  rows.SetColumns({width, {}});
  // The account's lines through the account index (the codes below `code` lie in one
  // range); the engine tells which are opening lines and which lines of the period, as
  // the opening Select and the lines' Select asked it (a line may be both, or neither).
  std::string condition = filter;
  if (!code.empty()) {
    const std::string pattern = jetsql::LikeLiteral(code) + "-*";
    condition += (condition.empty() ? "" : " And ") + std::string("KNO Like ") + jetsql::QuoteLiteral(pattern) +
                 AccountKeyRange(pattern);
  }
  CQvQuery q;
  q.Open(&db,
         "Select T,CER,MRY,F,MY,TT,KNO," + VoucherColumn(table) +
             ",(TT<? Or Cer='' Or Cer Is Null),(TT>=? And TT<=? And Cer<>'') From " + table +
             (condition.empty() ? std::string() : " Where " + condition) + LineOrder(table),
         {startMonth, startMonth, endMonth});
  ColumnsOfAccount columnsOf(columns, GroupStart(code));
  std::map<std::string, double> openingSums;  // Sum(F*MY) of the opening lines per group
  std::map<std::string, bool> openingSummed;  // whether a group's sum is not NULL
  long openingLines = 0;

  // A month closed before row `at`: its month row (when it wrote one) and year row.
  struct Closed {
    std::size_t at;
    bool monthRow;
    std::vector<double> amounts;  // the month's
  };
  std::vector<Closed> closed;
  std::array<std::string, 12> ends;
  bool endsRead = false;
  CMultiColumnRow row;
  row.SetColumnCount(static_cast<int>(width));
  rows.push_back(row);  // the opening row's place
  std::vector<double> month(width, 0.0);
  std::string previous;
  int count = 0;
  const auto close = [&] {
    if (!endsRead) ends = MonthEnds(db);
    endsRead = true;
    const int m = TextToMonth(previous);
    CMultiColumnRow total;
    total.SetColumnCount(static_cast<int>(width));
    SetDate(total, m >= 1 && m <= 12 ? ends[static_cast<std::size_t>(m - 1)] : std::string());
    Closed c{rows.size(), count > 1, month};
    if (c.monthRow) {
      total.sSummary = "本 月 合 计";
      total.amounts = month;
      rows.push_back(total);
    }
    total.sSummary = "本 年 累 计";
    total.amounts.assign(width, 0.0);
    rows.push_back(total);  // its figures are written by the end
    closed.push_back(std::move(c));
    std::fill(month.begin(), month.end(), 0.0);
    count = 0;
  };
  while (q.Step()) {
    const double f = q.Double(3);
    const double my = q.Double(4);
    const bool product = f != qvdb::kNullDouble && my != qvdb::kNullDouble;
    const double amount = product ? f * my : 0.0;
    if (q.Long(9) == -1) {
      const std::string_view monthText = q.Text(5);
      if (!previous.empty() && monthText != previous) close();
      previous.assign(monthText);
      ++count;
      SetDate(row, q.Text(0));
      row.sVoucher.assign(q.Text(7));
      row.sSummary.clear();
      if (!q.IsNull(2) && !q.IsNull(1))
        row.sSummary.append(q.StoredText(2)).append(1, '\t').append(q.Text(1));
      std::fill(row.amounts.begin(), row.amounts.end(), 0.0);
      for (const std::size_t c : columnsOf.Of(q.StoredText(6))) {
        row.amounts[c] = signs[c] * amount;
        month[c] += signs[c] * amount;
      }
      rows.push_back(row);
    }
    if (q.Long(8) != -1) continue;
    ++openingLines;
    const std::string group = columnsOf.Group(q.StoredText(6));
    double& sum = openingSums[group];
    if (product) {
      sum += f * my;
      openingSummed[group] = true;
    }
  }
  if (!previous.empty()) close();

  // The opening row: each group's sum in the columns it falls in, in the groups' order.
  CMultiColumnRow opening;
  opening.SetColumnCount(static_cast<int>(width));
  for (const auto& [group, sum] : openingSums) {
    const double value = openingSummed[group] ? sum : 0.0;
    for (std::size_t c = 0; c < width; ++c) {
      if (!ColumnTakes(columns[c], group)) continue;
      opening.amounts[c] = signs[c] * value;
      opening.dBalance += value;
    }
  }
  const bool withOpening = openingLines > 0 || std::fabs(opening.dBalance) > 0.0001;
  if (withOpening) {
    SetDate(opening, CPeriodCalendar::GetBoundaryText(db, TextToInt(startMonth), false));
    opening.sSummary = "期初余额汇总";
  }

  // The running balance from the opening's, the year row from the opening row.
  CMultiColumnRow year;
  if (withOpening) {
    year = opening;
  } else {
    year.SetColumnCount(static_cast<int>(width));
  }
  double balance = withOpening ? opening.dBalance : 0.0;
  std::size_t k = 1;
  const auto lines = [&](std::size_t end) {
    for (; k < end; ++k) {
      rows.ForEachAmount(k, [&](std::size_t c, double signedAmount) { balance += signs[c] * signedAmount; });
      row.dBalance = balance;
      rows.SetNumbers(k, row);
    }
  };
  CMultiColumnRow monthRow;
  monthRow.SetColumnCount(static_cast<int>(width));
  for (const Closed& c : closed) {
    lines(c.at);
    monthRow.amounts = c.amounts;
    monthRow.dBalance = balance;
    if (c.monthRow) rows.SetNumbers(k++, monthRow);
    year.Accumulate(monthRow);
    rows.Read(k, row);  // the year row's texts
    row.amounts = year.amounts;
    row.dBalance = year.dBalance;
    rows.Rewrite(k++, row);
  }
  if (withOpening)
    rows.Rewrite(0, opening);
  else
    rows.DropFirst();
}

void QueryMultiColumnMonths(const std::string& table, const std::string& condition, const std::string& grouping,
                            const std::vector<int>& signs, const std::vector<std::string>& columns,
                            const std::string& startMonth, const std::string& endMonth,
                            std::vector<CMultiColumnRow>& rows, CQvDatabase& db);

// The opening row of the monthly rows (when there is anything before the start month).
void QueryMultiColumnOpening(const std::string& table, const std::string& condition, const std::string& grouping,
                             const std::vector<int>& signs, const std::vector<std::string>& columns,
                             const std::string& startMonth, std::vector<CMultiColumnRow>& rows, CQvDatabase& db) {
  CMultiColumnRow opening;
  opening.SetColumnCount(static_cast<int>(columns.size()));
  bool any = false;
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
  if (any || std::fabs(opening.dBalance) > 0.0001) {
    SetDate(opening, CPeriodCalendar::GetBoundaryText(db, TextToInt(startMonth), false));
    opening.sSummary = "期初余额汇总";
    rows.push_back(opening);
  }
}

}  // namespace

std::string ColumnGroup(std::string_view kno, std::size_t p) {
  // RTrim(Left(KNO, p + Iif(Instr(Mid(KNO, p + 1), '-') > 0, Instr(...) - 1, Len(Mid(KNO, p + 1))))),
  // the text functions counting GBK bytes.
  const std::string rest = gbk::Sub(kno, p);
  const std::size_t dash = rest.find('-');
  const std::size_t n = dash == std::string::npos ? gbk::Length(rest) : gbk::GbkPosOfUtf8Offset(rest, dash);
  std::string group = gbk::Cut(kno, p + n);
  while (!group.empty() && group.back() == ' ') group.pop_back();
  return group;
}

int CollectMultiColumnAccounts(int chartFlag, const std::string& code, std::vector<std::string>& codes,
                               std::vector<std::string>& names, std::vector<int>& widths, CQvDatabase& db) {
  if (ChartTableIn(db, chartFlag).empty()) return 0;
  CZwSubt parent(chartFlag != 0 ? CZwSubt::kAccounts : CZwSubt::kItems);
  parent.KNO() = code;
  std::vector<CQvData> children;
  const LoadResult read = parent.TryQuery(&db, children, 2);
  if (read.Failed()) throw read.Error();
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
                         const std::string& endMonth, MultiColumnStore& rows, CQvDatabase& db, bool monthly) {
  const std::string table = LedgerTableIn(db, ledgerFlag != 0 ? "P0" : "PX");
  std::vector<int> signs(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) signs[i] = static_cast<int>(i) < debitColumns ? 1 : -1;
  if (table.empty()) {
    rows = MultiColumnStore();
    rows.SetColumns({columns.size(), {}});
    return 0;
  }
  if (!monthly) {
    ReadMultiColumnLines(table, BuildLedgerFilter(table, includeUnreviewed, ownAccount), code, signs, columns,
                         startMonth, endMonth, rows, db);
    return static_cast<int>(rows.size());
  }
  std::vector<CMultiColumnRow> list;
  QueryMultiColumnRows(ledgerFlag, includeUnreviewed, ownAccount, code, columns, debitColumns, startMonth, endMonth,
                       list, db, true);
  rows = MultiColumnStore::Of(list);
  rows.SetColumns({columns.size(), {}});
  return static_cast<int>(rows.size());
}

int QueryMultiColumnRows(int ledgerFlag, bool includeUnreviewed, bool ownAccount, const std::string& code,
                         const std::vector<std::string>& columns, int debitColumns, const std::string& startMonth,
                         const std::string& endMonth, std::vector<CMultiColumnRow>& rows, CQvDatabase& db,
                         bool monthly) {
  const std::string table = LedgerTableIn(db, ledgerFlag != 0 ? "P0" : "PX");
  if (table.empty()) return static_cast<int>(rows.size());
  if (!monthly) {
    MultiColumnStore store;
    QueryMultiColumnRows(ledgerFlag, includeUnreviewed, ownAccount, code, columns, debitColumns, startMonth, endMonth,
                         store, db, false);
    rows.reserve(rows.size() + store.size());
    for (std::size_t k = 0; k < store.size(); ++k) rows.push_back(store.At(k));
    return static_cast<int>(rows.size());
  }
  std::string condition = BuildLedgerFilter(table, includeUnreviewed, ownAccount);
  if (!code.empty()) {
    const std::string pattern = jetsql::LikeLiteral(code) + "-*";
    if (!condition.empty()) condition += " And ";
    // Within the range of the codes below `code`, so that the engine reads them through
    // the account index.
    condition += "KNO Like " + jetsql::QuoteLiteral(pattern) + AccountKeyRange(pattern);
  }
  const std::string grouping = GroupingExpression(GroupStart(code));
  std::vector<int> signs(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) signs[i] = static_cast<int>(i) < debitColumns ? 1 : -1;
  QueryMultiColumnOpening(table, condition, grouping, signs, columns, startMonth, rows, db);
  QueryMultiColumnMonths(table, condition, grouping, signs, columns, startMonth, endMonth, rows, db);
  return static_cast<int>(rows.size());
}

namespace {

// What the month rows share: the year row, the working month row and the running balance.
struct MonthTotals {
  MonthTotals(std::vector<CMultiColumnRow>& rows, std::size_t columns, CQvDatabase& db)
      : rows_(rows), ends(MonthEnds(db)) {
    if (!rows.empty()) {
      year = rows.front();
    } else {
      year.SetColumnCount(static_cast<int>(columns));
    }
    month = year;
    month.ZeroAmounts();
    balance = month.dBalance;
    year.dBalance = 0;
  }

  void Close(const std::string& monthText) {
    const int m = TextToMonth(monthText);
    SetDate(month, m >= 1 && m <= 12 ? ends[static_cast<std::size_t>(m - 1)] : std::string());
    month.sVoucher.clear();
    month.sSummary = "本 月 合 计";
    month.dBalance = balance;
    rows_.push_back(month);
    year.Accumulate(month);
    year.sSummary = "本 年 累 计";
    rows_.push_back(year);
    month.ZeroAmounts();
  }

  std::vector<CMultiColumnRow>& rows_;
  CMultiColumnRow year;
  CMultiColumnRow month;
  double balance = 0;
  std::array<std::string, 12> ends;
};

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
    if (!previous.empty() && month != previous) totals.Close(previous);
    previous = month;
    const double sum = Value(rs, 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (!ColumnTakes(columns[c], rs.m_strValues[1])) continue;
      totals.month.amounts[c] = signs[c] * sum;
      totals.balance += sum;
    }
  }
  if (!previous.empty()) totals.Close(previous);
}

}  // namespace

}  // namespace qvbooks
