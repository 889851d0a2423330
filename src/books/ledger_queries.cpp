#include "books/ledger_queries.h"

#include "books/ledger_month_walk.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/qv_query.h"
#include "foundation/jetsql/jet_collation.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/period_calendar.h"

namespace qvbooks {

namespace {

// A NULL sum (no row) reads as 0.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

std::string AndFilter(const std::string& filter) { return filter.empty() ? std::string() : " And " + filter; }

bool IsAccountTable(const std::string& table) { return strcasecmp(table.c_str(), "P0") == 0; }

std::string VoucherColumn(const std::string& table) { return IsAccountTable(table) ? "CER" : "DZ"; }
std::string LineOrder(const std::string& table) {
  return IsAccountTable(table) ? " Order By T,CER,Rn" : " Order By T,Rn";
}


template <class Line>
void SetDate(Line& line, const std::string& date) {
  SplitDate(date, line.sYear, line.sMonth, line.sDay);
}

// The text without its trailing blanks (and leading ones too when `both`), as Jet's
// RTrim and Trim give it.
std::string_view TrimBlanks(std::string_view text, bool both) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (both && !text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

constexpr const char* kOpeningCaption = "期 初 余 额 汇 总";

// The month column as the conditions compare it: with an account range, as an
// expression, so that the engine reads the accounts' lines through the account index
// rather than every line of the months through the month index (the same months: the
// text order ignores trailing blanks).
std::string MonthColumn(const std::string& accountRange) { return accountRange.empty() ? "TT" : "RTrim(TT)"; }

}  // namespace

std::string LedgerTableIn(CQvDatabase& db, const std::string& table) {
  if (strcasecmp(table.c_str(), "P0") == 0) return "P0";
  if (strcasecmp(table.c_str(), "PX") == 0 && TableExists(&db, "PX") && TableExists(&db, "XM")) return "PX";
  return {};
}

std::string ChartTableIn(CQvDatabase& db, int chartFlag) {
  if (chartFlag != 0) return "Subt";
  return TableExists(&db, "XM") ? "XM" : std::string();
}

void SplitDate(const std::string& date, std::string& year, std::string& month, std::string& day) {
  year = date.size() >= 4 ? date.substr(0, 4) : std::string();
  month = date.size() >= 6 ? date.substr(4, 2) : std::string();
  day = date.size() >= 8 ? date.substr(6, 2) : std::string();
}

int TextToMonth(const std::string& text) {
  int value = 0;
  return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

std::string BuildLedgerFilter(const std::string& table, bool flagA, bool flagB) {
  std::string text;
  if (strcasecmp(table.c_str(), "PX") == 0) {
    if (flagB) text = " And (Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null)";
    if (flagA) text += " And (Cer='2' Or Cer='1')";
  } else if (!flagA) {
    text = " And Mk='4'";
  }
  return text.empty() ? text : text.substr(5);
}

std::string BuildAccountCondition(const std::string& accountList) {
  std::vector<std::string> entries;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = accountList.find(';', from);
    entries.push_back(accountList.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  const bool wild = accountList.find_first_of("?*") != std::string::npos;
  const std::string column = wild ? "RTrim(KNO)" : "KNO";
  std::string own;
  std::string below;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      own += " Or ";
      below += " Or ";
    }
    own += column + " Like " + jetsql::QuoteLiteral(entries[i]);
    below += "KNO Like " + jetsql::QuoteLiteral(entries[i] + "-*");
  }
  return "(" + own + " Or " + below + ")";
}

std::string AccountKeyRange(const std::string& accountList) {
  std::string low;
  std::string high;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = accountList.find(';', from);
    const std::string entry = accountList.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
    // The text before the first pattern character is a prefix of every code the entry
    // selects; it is cut back to end in a digit or "-", whose successor is no letter, so
    // that the range holds in the engine's text order (letters compare without case).
    std::string prefix = entry.substr(0, entry.find_first_of("*?#["));
    while (!prefix.empty() && !(std::isdigit(static_cast<unsigned char>(prefix.back())) || prefix.back() == '-'))
      prefix.pop_back();
    if (prefix.empty()) return {};
    std::string after = prefix;
    ++after.back();
    if (low.empty() || jetsql::CompareJetText(prefix, low) < 0) low = prefix;
    if (high.empty() || jetsql::CompareJetText(after, high) > 0) high = after;
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  return " And KNO>=" + jetsql::QuoteLiteral(low) + " And KNO<" + jetsql::QuoteLiteral(high);
}

namespace {

// The business months of the period's lines: each month text once, and per line the index
// of its own (lines come in date order, so a month is mostly the one before).
class LineMonths {
 public:
  void Add(std::string_view month) {
    if (texts_.empty() || texts_[last_] != month) {
      const auto known = std::find(texts_.begin(), texts_.end(), month);
      last_ = static_cast<std::size_t>(known - texts_.begin());
      if (known == texts_.end()) texts_.emplace_back(month);
    }
    of_.push_back(static_cast<std::uint32_t>(last_));
  }
  [[nodiscard]] const std::string& Of(std::size_t line) const { return texts_[of_[line]]; }

 private:
  std::vector<std::string> texts_;
  std::vector<std::uint32_t> of_;
  std::size_t last_ = 0;
};

template <class Lines>
int ReadDetailLedger(const std::string& tableText, bool flagA, bool flagB, const std::string& accountList,
                     const std::string& startMonth, const std::string& endMonth, Lines& lines, CQvDatabase& db) {
  const std::string table = LedgerTableIn(db, tableText);
  if (table.empty()) return static_cast<int>(lines.size());
  const std::string filter = BuildLedgerFilter(table, flagA, flagB);
  const std::string range = AccountKeyRange(accountList);
  const std::string condition = BuildAccountCondition(accountList) + range;
  const std::string month = MonthColumn(range);

  // One reading of the accounts' lines: the opening lines (before the start month, or
  // without voucher) are summed into the opening line, the voucher lines of the period
  // listed in order; the voucher lines after the end month are left out.
  // The columns are read as stored and the texts and amounts made here as the Jet
  // expressions would make them: Trim and RTrim drop blanks (a NULL reads as ""), a line
  // is a voucher line when CER holds more than blanks, the summary MRY+'\t'+CER and an
  // amount are NULL (read as "" and 0) when a part is NULL.
  CQvQuery q;
  q.Open(&db,
         "select T,CER,MRY,F,MY,TT,OPNO," + VoucherColumn(table) + " From " + table + " Where " + condition +
             " And (CER='' Or CER Is Null Or " + month + "<=?)" + AndFilter(filter) + LineOrder(table),
         {endMonth});
  long openingCount = 0;
  CLedgerLine opening;
  // The period's lines until the opening is known, kept compactly (a few large blocks,
  // never moved), with their business months; one line record is filled for each row.
  LedgerLineStore period;
  LineMonths months;
  CLedgerLine line;
  while (q.Step()) {
    const bool voucher = !TrimBlanks(q.Text(1), false).empty();
    const double f = q.Double(3);
    const double my = q.Double(4);
    const bool factors = f != qvdb::kNullDouble && my != qvdb::kNullDouble;
    const std::string_view tt = q.Text(5);
    if (voucher && jetsql::CompareJetText(tt, startMonth) >= 0) {
      line.Clear();
      SetDate(line, std::string(q.Text(0)));
      line.sVoucher = TrimBlanks(q.Text(7), true);
      if (!q.IsNull(1) && !q.IsNull(2)) {  // the summary's blanks kept before the tab
        const std::string_view summary = q.StoredText(2);
        const std::string_view cer = q.Text(1);
        line.sSummary.reserve(summary.size() + 1 + cer.size());
        line.sSummary.append(summary).append(1, '\t').append(cer);
      }
      line.sOperator = q.Text(6);
      if (factors) {
        line.dDebit = 0.5 * (1 + f) * my;
        line.dCredit = 0.5 * (1 - f) * my;
      }
      period.push_back(line);
      months.Add(tt);
      continue;
    }
    // An opening line: what the opening Select of the period sums (a NULL adds nothing).
    if (++openingCount == 1) {
      opening.sSummary = TrimBlanks(q.Text(2), false);
      opening.sOperator = q.Text(6);
    }
    if (!factors) continue;
    if (voucher && f > 0) opening.dDebit += my;
    if (voucher && f < 0) opening.dCredit += my;
    opening.dBalance += f * my;
  }

  if (openingCount == 0 && period.empty()) return static_cast<int>(lines.size());
  CPeriodCalendar calendar;  // read once for the opening date and every month's totals
  calendar.Load(db);
  CLedgerLine year;
  double balance = 0;
  if (openingCount > 0) {
    if (startMonth != "01" || openingCount != 1) {
      opening.sSummary = kOpeningCaption;
      opening.sOperator.clear();
    }
    SetDate(opening, calendar.BoundaryText(TextToMonth(startMonth), false));
    lines.push_back(opening);
    year = opening;
    year.sOperator.clear();  // a total line names no operator
    balance = opening.dBalance;
  }
  if (period.empty()) return static_cast<int>(lines.size());
  lines.reserve(lines.size() + period.size() + 25);  // the lines and two total lines a month
  MonthWalk<CLedgerLine, Lines> walk(lines, calendar, year, startMonth);
  for (std::size_t k = 0; k < period.size(); ++k) {
    period.Read(k, line);
    balance += line.dDebit - line.dCredit;
    line.dBalance = balance;
    walk.Add(months.Of(k), std::as_const(line));
  }
  walk.Finish();
  return static_cast<int>(lines.size());
}

}  // namespace

int QueryDetailLedger(const std::string& table, bool flagA, bool flagB, const std::string& accountList,
                      const std::string& startMonth, const std::string& endMonth, std::vector<CLedgerLine>& lines,
                      CQvDatabase& db) {
  return ReadDetailLedger(table, flagA, flagB, accountList, startMonth, endMonth, lines, db);
}

int QueryDetailLedger(const std::string& table, bool flagA, bool flagB, const std::string& accountList,
                      const std::string& startMonth, const std::string& endMonth, LedgerLineStore& lines,
                      CQvDatabase& db) {
  return ReadDetailLedger(table, flagA, flagB, accountList, startMonth, endMonth, lines, db);
}

int QueryMonthlyLedger(const std::string& tableText, bool flagA, bool flagB, const std::string& accountList,
                       const std::string& startMonth, const std::string& endMonth, std::vector<CLedgerLine>& lines,
                       CQvDatabase& db) {
  const std::string table = LedgerTableIn(db, tableText);
  if (table.empty()) return static_cast<int>(lines.size());
  const std::string filter = BuildLedgerFilter(table, flagA, flagB);
  const std::string range = AccountKeyRange(accountList);
  const std::string condition = BuildAccountCondition(accountList) + range;
  const std::string month = MonthColumn(range);
  const std::string sums =
      "0.5*Sum((1+F)*MY*ABS(iif(CER<>'',1,0))),0.5*Sum((1-F)*MY*ABS(iif(CER<>'',1,0))),Sum(F*MY) From " + table +
      " Where " + condition;

  CPeriodCalendar calendar;  // read once for the opening date and every month's end
  calendar.Load(db);
  CLedgerLine year;
  double balance = 0;
  {
    QV_Dbset rs(0, 4, 0, &db);
    rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
    rs.Open("Select Count(*)," + sums + " And (" + month + "<? Or (" + month + "=? And (CER='' Or CER Is Null)))" +
                AndFilter(filter),
            {startMonth, startMonth});
    if (!rs.IsEOF() && Value(rs, 0) > 0) {
      CLedgerLine opening;
      opening.sSummary = kOpeningCaption;
      SetDate(opening, calendar.BoundaryText(TextToMonth(startMonth), false));
      opening.dDebit = Value(rs, 1);
      opening.dCredit = Value(rs, 2);
      opening.dBalance = Value(rs, 3);
      lines.push_back(opening);
      year = opening;
      year.sOperator.clear();  // a total line names no operator
      balance = opening.dBalance;
    }
  }

  QV_Dbset rs(0, 3, 1, &db);
  rs.m_strNames = {"TT"};
  rs.m_dNames = {"Expr1001", "Expr1002", "Expr1003"};
  rs.Open("Select TT," + sums + " And (" + month + ">? Or (" + month + "=? And CER<>'')) And " + month + "<=?" +
              AndFilter(filter) +
              " GROUP BY TT ORDER BY TT",
          {startMonth, startMonth, endMonth});
  bool first = true;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string date = calendar.BoundaryText(TextToMonth(rs.m_strValues[0]), true);
    CLedgerLine month;
    SetDate(month, date);
    month.sSummary = "本 月 合 计";
    month.dDebit = Value(rs, 0);
    month.dCredit = Value(rs, 1);
    balance += Value(rs, 2);
    month.dBalance = balance;
    year.Accumulate(month);
    lines.push_back(month);
    SetDate(year, date);
    year.sSummary = "本 年 累 计";
    if (!first) lines.push_back(year);
    first = false;
  }
  return static_cast<int>(lines.size());
}

int QueryQuantityLedger(bool flagA, bool flagB, const std::string& account, const std::string& startMonth,
                        const std::string& endMonth, std::vector<CQuantityLedgerLine>& lines, CQvDatabase& db,
                        const std::string& tableText) {
  const std::string table = LedgerTableIn(db, tableText);
  if (table.empty()) return static_cast<int>(lines.size());
  const std::string filter = BuildLedgerFilter(table, flagA, flagB);

  CQuantityLedgerLine year;
  double balanceQty = 0;
  double balanceAmount = 0;
  {
    QV_Dbset rs(0, 7, 2, &db);
    rs.m_strNames = {"Expr1000", "Expr1001"};
    rs.m_dNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006", "Expr1007", "Expr1008"};
    rs.Open("Select Max(RTrim(Mry)),Max(RTrim(OPNO)),Sum(NU*iif(F>0 And CER<>'',1,0)),"
            "Sum(MY*iif(F>0 And CER<>'',1,0)),Sum(NU*iif(F<0 And CER<>'',1,0)),Sum(MY*iif(F<0 And CER<>'',1,0)),"
            "Sum(F*NU),Sum(F*MY),Count(*) From " + table +
                " Where KNO=? And (TT<? Or CER='' Or CER Is Null)" + AndFilter(filter),
            {account, startMonth});
    const long count = rs.IsEOF() ? 0 : static_cast<long>(Value(rs, 6));
    if (count > 0) {
      CQuantityLedgerLine opening;
      opening.sSummary = startMonth == "01" && count == 1 ? rs.m_strValues[0] : std::string(kOpeningCaption);
      opening.sOperator = rs.m_strValues[1];
      opening.dDebitQty = Value(rs, 0);
      opening.dDebitAmount = Value(rs, 1);
      opening.dCreditQty = Value(rs, 2);
      opening.dCreditAmount = Value(rs, 3);
      opening.dBalanceQty = Value(rs, 4);
      opening.dBalanceAmount = Value(rs, 5);
      SetDate(opening, CPeriodCalendar::GetBoundaryText(db, TextToMonth(startMonth), false));
      lines.push_back(opening);
      year = opening;
      year.sOperator.clear();
      balanceQty = opening.dBalanceQty;
      balanceAmount = opening.dBalanceAmount;
    }
  }

  QV_Dbset rs(0, 4, 5, &db);
  rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004"};
  rs.m_dNames = {"Expr1005", "Expr1006", "Expr1007", "Expr1008"};
  rs.Open("select RTrim(T),RTrim(" + VoucherColumn(table) +
              "),MRY+'\t'+CER,Rtrim(TT),Rtrim(OPNO),0.5*(1+F)*NU,0.5*(1+F)*MY,0.5*(1-F)*NU,0.5*(1-F)*MY From " + table +
              " Where KNO=? And CER<>'' And Val(TT)>=? And Val(TT)<=?" + AndFilter(filter) + LineOrder(table),
          {account, TextToMonth(startMonth), TextToMonth(endMonth)});
  return ReadQuantityLedgerRows(rs, lines, db, year, startMonth, balanceQty, balanceAmount);
}

}  // namespace qvbooks
