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

// "yyyymmdd" split as SplitDate splits it, without a copy of the whole.
template <class Line>
void SetDate(Line& line, std::string_view date) {
  line.sYear.assign(date.size() >= 4 ? date.substr(0, 4) : std::string_view());
  line.sMonth.assign(date.size() >= 6 ? date.substr(4, 2) : std::string_view());
  line.sDay.assign(date.size() >= 8 ? date.substr(6, 2) : std::string_view());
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

// MRY+'\t'+CER of a voucher line (CER holds more than blanks) as the Jet expression gives
// it and the reading hands it over: NULL (read as "") when a part is NULL, the summary's
// blanks kept before the tab, the voucher number's trailing ones dropped with those of
// the whole text.
void SetSummary(std::string& summary, CQvQuery& q, int mry, int cer) {
  summary.clear();
  if (q.IsNull(mry) || q.IsNull(cer)) return;
  const std::string_view text = q.StoredText(mry);
  const std::string_view number = q.Text(cer);
  summary.reserve(text.size() + 1 + number.size());
  summary.append(text).append(1, '\t').append(number);
}

// The condition that selects the lines of an account list. A single code with no line
// below it is asked for by its code (KNO=, and the list's own condition), so that the
// engine walks the account index in date order and sorts only the lines of one date, as
// a plain reading of the account does; otherwise by the list's condition within the
// range of codes that holds it. `month` gets how the month column is to be compared (see
// MonthColumn).
std::string AccountLines(CQvDatabase& db, const std::string& table, const std::string& accountList,
                         std::string& month) {
  const std::string condition = BuildAccountCondition(accountList);
  const std::string range = AccountKeyRange(accountList);
  month = MonthColumn(range);
  if (accountList.empty() || accountList.find_first_of(";*?#[") != std::string::npos)
    return condition + range;
  QV_Dbset below(0, 0, 1, &db);
  below.m_strNames = {"KNO"};
  below.Open("Select Top 1 KNO From " + table + " Where KNO Like " + jetsql::QuoteLiteral(accountList + "-*") +
             AccountKeyRange(accountList + "-*"));
  if (!below.IsEOF()) return condition + range;
  return "KNO=" + jetsql::QuoteLiteral(accountList) + " And " + condition;
}

}  // namespace

int QueryDetailLedger(const std::string& tableText, bool flagA, bool flagB, const std::string& accountList,
                      const std::string& startMonth, const std::string& endMonth, LedgerLineStore& lines,
                      CQvDatabase& db) {
  lines = LedgerLineStore();
  const std::string table = LedgerTableIn(db, tableText);
  if (table.empty()) return 0;
  const std::string filter = BuildLedgerFilter(table, flagA, flagB);
  std::string month;
  const std::string condition = AccountLines(db, table, accountList, month);
  const bool items = !IsAccountTable(table);

  // One reading of the accounts' lines: the opening lines (before the start month, or
  // without voucher) are summed into the opening line, the voucher lines of the period
  // listed in order; the voucher lines after the end month are left out.
  // The columns are read as stored and the texts and amounts made here as the Jet
  // expressions would make them: Trim and RTrim drop blanks (a NULL reads as ""), a line
  // is a voucher line when CER holds more than blanks, the summary MRY+'\t'+CER and an
  // amount are NULL (read as "" and 0) when a part is NULL.
  CQvQuery q;
  q.Open(&db,
         "select T,CER,MRY,F,MY,TT,OPNO" + std::string(items ? ",DZ" : "") + " From " + table + " Where " +
             condition + " And (CER='' Or CER Is Null Or " + month + "<=?)" + AndFilter(filter) + LineOrder(table),
         {endMonth});
  const int voucherColumn = items ? 7 : 1;
  long openingCount = 0;
  CLedgerLine opening;
  // The lines go into the store as they come; their balances and the totals are worked
  // out once the opening line is known.
  StoreMonthWalk<CLedgerLine> walk(lines, db, startMonth);
  CLedgerLine line;
  while (q.Step()) {
    const bool voucher = !TrimBlanks(q.Text(1), false).empty();
    const double f = q.Double(3);
    const double my = q.Double(4);
    const bool factors = f != qvdb::kNullDouble && my != qvdb::kNullDouble;
    const std::string_view tt = q.Text(5);
    if (voucher && jetsql::CompareJetText(tt, startMonth) >= 0) {
      line.dDebit = line.dCredit = 0;
      SetDate(line, q.Text(0));
      line.sVoucher.assign(TrimBlanks(q.Text(voucherColumn), true));
      SetSummary(line.sSummary, q, 2, 1);
      line.sOperator.assign(q.Text(6));
      if (factors) {
        line.dDebit = 0.5 * (1 + f) * my;
        line.dCredit = 0.5 * (1 - f) * my;
      }
      walk.Add(q.Text(5), line);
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
  if (openingCount > 0) {
    if (startMonth != "01" || openingCount != 1) {
      opening.sSummary = kOpeningCaption;
      opening.sOperator.clear();
    }
    SplitDate(walk.Calendar().BoundaryText(TextToMonth(startMonth), false), opening.sYear, opening.sMonth,
              opening.sDay);
  }
  walk.Finish(openingCount > 0 ? &opening : nullptr);
  return static_cast<int>(lines.size());
}

int QueryDetailLedger(const std::string& table, bool flagA, bool flagB, const std::string& accountList,
                      const std::string& startMonth, const std::string& endMonth, std::vector<CLedgerLine>& lines,
                      CQvDatabase& db) {
  LedgerLineStore store;
  QueryDetailLedger(table, flagA, flagB, accountList, startMonth, endMonth, store, db);
  lines.reserve(lines.size() + store.size());
  for (std::size_t k = 0; k < store.size(); ++k) lines.push_back(store.At(k));
  return static_cast<int>(lines.size());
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
                        const std::string& endMonth, QuantityLineStore& lines, CQvDatabase& db,
                        const std::string& tableText) {
  lines = QuantityLineStore();
  const std::string table = LedgerTableIn(db, tableText);
  if (table.empty()) return 0;
  const std::string filter = BuildLedgerFilter(table, flagA, flagB);

  // One reading of the account's lines in date order: the engine tells which lines are
  // opening lines (TT<start Or CER='' Or CER Is Null) and which are lines of the period
  // (CER<>'' And Val(TT) from the start to the end month), as the opening's sums and the
  // period's Select asked it; a line may be both, or neither. The opening line is summed
  // here as that Select summed it; the texts and amounts of a period line are made as its
  // Jet expressions made them (RTrim, MRY+'\t'+CER, 0.5*(1+F)*NU, ... with NULL as "" and 0).
  CQvQuery q;
  q.Open(&db,
         "select T,CER,MRY,F,MY,NU,TT,OPNO," + VoucherColumn(table) +
             ",(TT<? Or CER='' Or CER Is Null),(CER<>'' And Val(TT)>=? And Val(TT)<=?) From " + table +
             " Where KNO=?" + AndFilter(filter) + LineOrder(table),
         {startMonth, TextToMonth(startMonth), TextToMonth(endMonth), account});
  long openingCount = 0;
  CQuantityLedgerLine opening;
  bool summaryRead = false;  // Max(RTrim(Mry)) and Max(RTrim(OPNO)) of the opening lines
  bool operatorRead = false;
  StoreMonthWalk<CQuantityLedgerLine> walk(lines, db, startMonth);
  CQuantityLedgerLine line;
  while (q.Step()) {
    const double f = q.Double(3);
    const double my = q.Double(4);
    const double nu = q.Double(5);
    const bool nullF = f == qvdb::kNullDouble;
    const bool nullMy = my == qvdb::kNullDouble;
    const bool nullNu = nu == qvdb::kNullDouble;
    if (q.Long(10) == -1) {
      line.dDebitQty = nullF || nullNu ? 0 : 0.5 * (1 + f) * nu;
      line.dDebitAmount = nullF || nullMy ? 0 : 0.5 * (1 + f) * my;
      line.dCreditQty = nullF || nullNu ? 0 : 0.5 * (1 - f) * nu;
      line.dCreditAmount = nullF || nullMy ? 0 : 0.5 * (1 - f) * my;
      SetDate(line, q.Text(0));
      line.sVoucher.assign(q.Text(8));
      SetSummary(line.sSummary, q, 2, 1);
      line.sOperator.assign(q.Text(7));
      walk.Add(q.Text(6), line);
    }
    if (q.Long(9) != -1) continue;
    ++openingCount;
    // Max of a text the engine compares byte by byte; a NULL counts for nothing.
    if (!q.IsNull(2) && (!summaryRead || q.Text(2) > std::string_view(opening.sSummary))) {
      opening.sSummary.assign(q.Text(2));
      summaryRead = true;
    }
    if (!q.IsNull(7) && (!operatorRead || q.Text(7) > std::string_view(opening.sOperator))) {
      opening.sOperator.assign(q.Text(7));
      operatorRead = true;
    }
    const bool voucher = !q.IsNull(1) && !TrimBlanks(q.Text(1), false).empty();
    const double debit = !nullF && f > 0 && voucher ? 1 : 0;
    const double credit = !nullF && f < 0 && voucher ? 1 : 0;
    if (!nullNu) {
      opening.dDebitQty += nu * debit;
      opening.dCreditQty += nu * credit;
      if (!nullF) opening.dBalanceQty += f * nu;
    }
    if (!nullMy) {
      opening.dDebitAmount += my * debit;
      opening.dCreditAmount += my * credit;
      if (!nullF) opening.dBalanceAmount += f * my;
    }
  }
  if (openingCount > 0) {
    if (startMonth != "01" || openingCount != 1) opening.sSummary = kOpeningCaption;
    SplitDate(walk.Calendar().BoundaryText(TextToMonth(startMonth), false), opening.sYear, opening.sMonth,
              opening.sDay);
  }
  walk.Finish(openingCount > 0 ? &opening : nullptr);
  return static_cast<int>(lines.size());
}

int QueryQuantityLedger(bool flagA, bool flagB, const std::string& account, const std::string& startMonth,
                        const std::string& endMonth, std::vector<CQuantityLedgerLine>& lines, CQvDatabase& db,
                        const std::string& table) {
  QuantityLineStore store;
  QueryQuantityLedger(flagA, flagB, account, startMonth, endMonth, store, db, table);
  lines.reserve(lines.size() + store.size());
  for (std::size_t k = 0; k < store.size(); ++k) lines.push_back(store.At(k));
  return static_cast<int>(lines.size());
}

}  // namespace qvbooks
