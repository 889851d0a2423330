/*
 * Turns the exchange differences of the foreign-currency accounts into voucher lines.
 * BuildFxCarryOverLines reads the account codes, passes them one by one to CarryOverAccount and
 * then splits the results into debits and credits. The counters list is shared by the calls of one
 * build and collects the opposite amounts, so a counter line is final after the last account and
 * not before.
 */
#include "books/fx_carry_over.h"

#include <algorithm>
#include <cmath>

#include "accounting/exchange_rate.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/records/load_result.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"
#include "shell/progress.h"

namespace qvbooks {

namespace {

// The chart row of the code, exactly one.
bool InChart(const std::string& code, CZwSubt& account, CQvDatabase& db) {
  if (code.empty()) return false;
  account.KNO() = code;
  // A failed load throws, so false means that the code is empty, not found or not unique.
  const LoadResult r = account.TryLoad(&db, 0, false);
  if (r.Failed()) throw r.Error();
  return r.Found() && r.rows == 1;
}

}  // namespace

bool CarryOverAccount(const std::string& month, const std::string& account, CVoucherLine& line,
                      std::vector<CVoucherLine>& counters, std::vector<std::string>& missing, CQvDatabase& db) {
  CZwSubt subt(CZwSubt::kAccounts);
  if (!InChart(account, subt, db)) return false;
  const std::string currency = TrimChars(subt.FZN(), " ");

  QV_Dbset rs(0, 3, 0, &db);
  rs.m_dNames = {"Expr1000", "Expr1001", "Expr1002"};
  rs.Open("Select Count(*),Sum(f*My),Sum(f*Nu) From P0 Where Trim(KNO)=? And TT<=? And Mk='4'", {account, month});
  if (rs.IsEOF()) return false;
  // An aggregate query gives a row even when nothing matches; its sums are then null and read here
  // as zero, and the count below decides whether the account has lines.
  const auto value = [&rs](int i) {
    const double v = rs.m_dValues[static_cast<std::size_t>(i)];
    return v == QV_Dbset::kNullDouble ? 0.0 : v;
  };
  if (value(0) <= 0) return false;
  const double local = value(1);
  const double foreign = value(2);

  const int m = qvacc::MonthNumber(month);
  const std::string date = CPeriodCalendar::GetBoundaryText(db, m, true);
  const double rate = qvacc::LookupExchangeRate(date, account, db, 1);
  if (std::fabs(rate) < 1e-6) return false;
  // A foreign balance of 100 at a rate of 7.2 against a local balance of 700 gives 720 - 700 = 20,
  // a gain. Differences under 0.001 make no line.
  const double difference = rate * foreign - local;
  if (std::fabs(difference) < 0.001) return false;

  line.Clear();
  line.KNO = account;
  line.F = 1;
  line.MY = difference;
  line.MRY = FormatString(difference >= 0 ? "转出%d月份汇兑收益" : "转出%d月份汇兑损失", m);

  std::string name;
  std::string ho;
  // Without a usable counter account the function still returns true: the account line is kept,
  // and `missing` lets the caller report the imbalance.
  if (!CCurrency::Load(currency, name, ho, db)) {
    if (std::find(missing.begin(), missing.end(), currency) == missing.end()) missing.push_back(currency);
    return true;
  }
  auto counter = std::find_if(counters.begin(), counters.end(), [&ho](const CVoucherLine& c) { return c.KNO == ho; });
  if (counter == counters.end()) {
    CZwSubt hoAccount(CZwSubt::kAccounts);
    if (!InChart(ho, hoAccount, db)) {
      if (std::find(missing.begin(), missing.end(), currency) == missing.end()) missing.push_back(currency);
      return true;
    }
    CVoucherLine fresh;
    fresh.KNO = ho;
    fresh.F = 1;
    fresh.MY = 0;
    counters.push_back(fresh);
    counter = counters.end() - 1;
  }
  // The counter takes the opposite sign and nets over the accounts: differences of 20 and -15
  // leave -20, then -5. The summary is rewritten each time because the net can change sign. After
  // an erase, a later account with the same counter code starts a new line from zero.
  counter->MY -= difference;
  if (std::fabs(counter->MY) >= 0.001)
    counter->MRY = FormatString(counter->MY >= 0 ? "转入%d月份汇兑损失" : "转入%d月份汇兑收益", m);
  else
    counters.erase(counter);
  return true;
}

FxCarryOverResult BuildFxCarryOverLines(const std::string& month, CQvDatabase& db, const ProgressCallback* progress) {
  FxCarryOverResult result;
  std::vector<std::string> accounts;
  {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"Expr1000"};
    rs.Open("Select Trim(KNO) From Subt Where Trim(FZ)='2' Order By KNO");
    for (; !rs.IsEOF(); rs.MoveNext()) accounts.push_back(rs.m_strValues[0]);
  }
  if (accounts.empty()) return result;
  if (progress != nullptr) progress->Begin(static_cast<int>(accounts.size()));
  std::vector<CVoucherLine> lines;
  std::vector<CVoucherLine> counters;
  for (const std::string& account : accounts) {
    if (progress != nullptr) progress->Step();
    CVoucherLine line;
    if (CarryOverAccount(month, account, line, counters, result.currenciesWithoutAccount, db)) lines.push_back(line);
  }
  if (progress != nullptr) progress->End();
  lines.insert(lines.end(), counters.begin(), counters.end());

  std::vector<CVoucherLine> credits;
  for (CVoucherLine& line : lines) {
    // The sign becomes a side: 20 stays 20 with F 1, while -20 becomes 20 with F -1.
    if (line.MY > 0.001) {
      line.F = 1;
      result.lines.push_back(line);
    } else {
      line.F = -1;
      line.MY = -line.MY;
      credits.push_back(line);
    }
  }
  result.lines.insert(result.lines.end(), credits.begin(), credits.end());
  return result;
}

std::string MissingCounterAccountMessage(const std::vector<std::string>& currencies) {
  if (currencies.empty()) return {};
  std::string names;
  for (const std::string& c : currencies) names += (names.empty() ? "" : "、") + ("“" + c + "”");
  return "外币" + names + "的汇兑损益科目未设置或不在会计科目中，未生成对应的结转分录，凭证借贷不平衡！";
}

}  // namespace qvbooks
