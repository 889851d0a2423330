/*
 * Computes interest from signed ledger amounts and posts it back as ledger lines. ComputeInterest
 * weights amounts by days and applies the daily rate; PostInterestLines takes codes and interests
 * as texts, filters them and inserts the rest in one transaction. The dialog checks turn typed
 * fields into dates and a daily rate, or into a message and the control to focus, stopping at the
 * first failure. Dates are fixed-width "yyyymmdd" texts, so plain string comparison puts them in
 * time order. Table names are joined into the SQL, so callers must pass only the two ledger names.
 */
#include "books/interest.h"

#include <cmath>
#include <cstdlib>

#include "accounting/voucher_rules.h"
#include "accounting/zw_subt.h"
#include "books/ledger_queries.h"
#include "foundation/dates.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/records/load_result.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"
#include "shell/progress.h"

namespace qvbooks {

namespace {

// Any name other than P0 or p0 counts as the item ledger, so a mistyped table selects the XM chart
// without an error.
bool IsItems(const std::string& table) { return table != "P0" && table != "p0"; }
std::string ChartOf(const std::string& table) { return IsItems(table) ? "XM" : "Subt"; }

// A typed whole number of digits only; -1 for anything else (also "").
int DigitsValue(const std::string& text) {
  const std::string t = TrimChars(text, " ");
  // Nine digits fit an int, so atoi below cannot overflow.
  if (t.empty() || t.size() > 9) return -1;
  for (char c : t)
    if (c < '0' || c > '9') return -1;
  return std::atoi(t.c_str());
}

struct DateCheck {
  const char* yearMessage;
  const char* monthMessage;
  const char* dayMessage;
  int yearField, monthField, dayField;
};

// The year, month and day checks; "" and the eight digits, or the message and focus.
std::string CheckDate(const std::string& y, const std::string& m, const std::string& d, const DateCheck& k, int& focus,
                      std::string& date) {
  const int year = DigitsValue(y);
  if (year < 1990 || year > 9999) {
    focus = k.yearField;
    return k.yearMessage;
  }
  const int month = DigitsValue(m);
  if (month < 1 || month > 12) {
    focus = k.monthField;
    return k.monthMessage;
  }
  const int day = DigitsValue(d);
  // DaysInMonth needs a year and month that have already passed, so the day comes last. Unreadable
  // text arrives as -1 and fails the lower bound; 2023, 2, 29 fails the upper one.
  if (day < 1 || day > DaysInMonth(year, month)) {
    focus = k.dayField;
    return k.dayMessage;
  }
  date = FormatString("%04d%02d%02d", year, month, day);
  return {};
}

double ReadDouble(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

}  // namespace

double RateFromDaily(double daily, int unit) {
  // Unit 2 passes through both steps: 0.3 a day gives 9 a month and 108 a year. Units other than 1
  // and 2 leave the rate daily.
  if (unit == 1 || unit == 2) daily *= 30;
  if (unit == 2) daily *= 12;
  return daily;
}

double RateToDaily(double rate, int unit) {
  // Must stay the inverse of RateFromDaily: 108 a year becomes 3.6, then 0.3.
  if (unit == 1 || unit == 2) rate /= 30;
  if (unit == 2) rate /= 12;
  return rate;
}

void ReadInterestParameters(std::vector<std::string>& t, int openYear, InterestConditions& c) {
  // A list of another length is replaced whole, in the caller's vector too, so the fixed indexes
  // below are valid.
  if (t.size() != 15) t = {"", "01", "01", "0", "12", "31", "", "0.3", "1", "1", "0", "0", "0", "1", "0"};
  // Both years are overwritten while the remembered months and days stay: 2024 with the defaults
  // gives 20240101 to 20241231.
  t[0] = std::to_string(openYear);
  t[3] = t[0];
  c.startDate = t[0] + t[1] + t[2];
  c.endDate = t[3] + t[4] + t[5];
  c.account = t[6];
  c.dailyRate = TextToDouble(t[7]);
  c.debit = std::atoi(t[8].c_str()) != 0;
  c.equalMonth = static_cast<int>(TextToDouble(t[9])) != 0;
  c.rateUnit = static_cast<int>(TextToDouble(t[10]));
  c.allLevels = std::atoi(t[11].c_str()) != 0;
  c.includeUnreviewed = std::atoi(t[12].c_str()) != 0;
  c.ownAccount = std::atoi(t[13].c_str()) != 0;
  c.dropZero = std::atoi(t[14].c_str()) != 0;
}

std::vector<std::string> WriteInterestParameters(const InterestConditions& c) {
  // Gives "" for a date too short to hold the part, where substr alone could throw.
  const auto part = [](const std::string& date, std::size_t at, std::size_t n) {
    return date.size() >= at + n ? date.substr(at, n) : std::string();
  };
  const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
  // The order must match the indexes in ReadInterestParameters, and the count must stay fifteen or
  // the next read falls back to the defaults. The rate is stored as daily whatever the unit.
  return {part(c.startDate, 0, 4), part(c.startDate, 4, 2), part(c.startDate, 6, 2),
          part(c.endDate, 0, 4),   part(c.endDate, 4, 2),   part(c.endDate, 6, 2),
          c.account,               RemoveChars(FormatNumber(c.dailyRate, 0, 0, 6, true), ","),
          flag(c.debit),           flag(c.equalMonth),      std::to_string(c.rateUnit),
          flag(c.allLevels),       flag(c.includeUnreviewed), flag(c.ownAccount),
          flag(c.dropZero)};
}

int ComputeInterest(const InterestConditions& c, std::vector<CInterestRecord>& records, CQvDatabase& db,
                    const std::string& table, const ProgressCallback* progress) {
  records.clear();
  CZwSubt root(IsItems(table) ? CZwSubt::kItems : CZwSubt::kAccounts);
  root.KNO() = c.account;
  std::vector<CQvData> accounts;
  if (c.allLevels) {
    root.LoadIndentedTree(&db, accounts);
  } else {
    LoadResult r = root.TryQuery(&db, accounts, 2);
    // A failed load is raised, since an empty result would look like a chart without accounts.
    if (r.Failed()) throw r.Error();
  }

  // Opening lines are those without voucher number: '', blanks or NULL.
  const std::string filter = BuildLedgerFilter(table, c.includeUnreviewed, c.ownAccount);
  // The filter goes into the two queries on numbered vouchers; opening lines are summed without
  // it.
  const std::string extra = filter.empty() ? std::string() : " And " + filter;
  // The dash before the wildcard limits the match to lower accounts: code 101 takes in 101-01 but
  // not 1012.
  const std::string own = " And (KNO=? Or KNO Like ?)";
  const std::string periodSql =
      "Select Trim(T),f*My From " + table + " Where Trim(Cer)<>'' And T>=? And T<=?" + extra + own;
  // Sum over no rows is Null, so the count guards it and gives 0.
  const std::string beforeSql =
      "Select iif(Count(*)>0,sum(f*My),0) From " + table + " Where Trim(Cer)<>'' And T<?" + extra + own;
  const std::string openingSql =
      "Select iif(Count(*)>0,sum(f*My),0) From " + table + " Where (Cer Is Null Or Trim(Cer)='')" + own;

  // Balances from before the period run for all of it, so this day count is the same for each
  // account and is taken once.
  const int wholePeriod = DaysBetween(c.startDate, c.endDate, c.equalMonth);
  const bool showProgress = progress != nullptr && accounts.size() > 2;
  if (showProgress) progress->Begin(static_cast<int>(accounts.size()));
  for (CQvData& row : accounts) {
    if (showProgress) progress->Step();
    const std::string code = TrimChars(row.m_arText[0], " ");
    const std::string below = jetsql::LikeLiteral(code) + "-*";
    double product = 0;
    {
      QV_Dbset rs(0, 1, 1, &db);
      rs.m_strNames = {"Expr1000"};
      rs.m_dNames = {"Expr1001"};
      // Each movement counts from its own date: a debit of 1000 with 21 days left adds 21000, and
      // a credit of 1000 takes 21000 off.
      rs.Open(periodSql, {c.startDate, c.endDate, code, below});
      for (; !rs.IsEOF(); rs.MoveNext())
        product += ReadDouble(rs, 0) * DaysBetween(rs.m_strValues[0], c.endDate, c.equalMonth);
    }
    product += SqlDouble(&db, beforeSql, {c.startDate, code, below}) * wholePeriod;
    product += SqlDouble(&db, openingSql, {code, below}) * wholePeriod;
    if (std::fabs(product) < 0.001 && c.dropZero) continue;
    // The zero test keeps a zero product from becoming -0.
    if (!c.debit && product != 0) product = -product;
    CInterestRecord record;
    record.code = code;
    record.name = row.m_arText[1];
    record.product = product;
    // Per mille: a product of 21000 at 0.3 gives 6.3. The value stays unrounded here; posting
    // rounds it.
    record.interest = product * c.dailyRate * 0.001;
    records.push_back(record);
  }
  if (showProgress) progress->End();
  return static_cast<int>(records.size());
}

std::string CheckInterestYear(bool accounts, CQvDatabase& db) {
  if (SqlLong(&db, accounts ? "Select Count(*) From Subt" : "Select Count(*) From XM") <= 0)
    return "本年度未建立账户无需计息！";
  // Only lines with MK '4' count as data, so a year holding none but other lines is refused as
  // well.
  if (SqlLong(&db, accounts ? "Select Count(*) From P0 Where MK='4'" : "Select Count(*) From PX Where MK='4'") <= 0)
    return "本年度无任何数据，无需计息！";
  return {};
}

InterestVerdict CheckInterestConditions(const InterestDialogInput& in, bool accounts, CQvDatabase& db) {
  using namespace interestfield;
  InterestVerdict v;
  v.message = CheckDate(in.startYear, in.startMonth, in.startDay,
                        {"起息日的年度不合理，请重输!", "起息日的月份不合理，请重输!", "起息日的日不合理，请重输!",
                         kStartYear, kStartMonth, kStartDay},
                        v.focus, v.startDate);
  if (!v.message.empty()) return v;
  v.message = CheckDate(in.endYear, in.endMonth, in.endDay,
                        {"止息日的年度不合理，请重输!", "止息日的月份不合理，请重输!", "止息日的日不合理，请重输!",
                         kEndYear, kEndMonth, kEndDay},
                        v.focus, v.endDate);
  if (!v.message.empty()) return v;
  // Equal dates are refused too, because the end day earns nothing and the period would have no
  // days.
  if (!(v.startDate < v.endDate)) {
    v.focus = kEndYear;
    v.message = "止息日不合理，请重输!";
    return v;
  }
  const std::string account = TrimChars(in.account, " ");
  if (!account.empty()) {
    const std::string sql = "Select Count(*) From " + std::string(accounts ? "Subt" : "XM") + " Where KNO=? Or KNO Like ?";
    if (SqlLong(&db, sql, {account, jetsql::LikeLiteral(account) + "-*"}) < 1) {
      v.focus = kAccount;
      v.message = "指定账户不存在，请重输!";
      return v;
    }
  }
  const std::string rate = TrimChars(in.rate, " ");
  // The minimum applies to the rate as typed, before conversion, so 0.00001 a year passes although
  // its daily rate is far smaller.
  if (!IsNumberText(rate, 0, -1) || TextToDouble(rate) < 0.000001) {
    v.focus = kRate;
    v.message = "日利率是一个千分数，且不得小于或等“0”，请重输!";
    return v;
  }
  v.dailyRate = RateToDaily(TextToDouble(rate), in.unit);
  return v;
}

PostingVerdict CheckPostingInput(const std::string& year, const std::string& month, const std::string& day,
                                 const std::string& summary, CQvDatabase& db) {
  using namespace postingfield;
  PostingVerdict v;
  v.message = CheckDate(year, month, day,
                        {"记账日期的年度不合理，请重输!", "记账日期的月份不合理，请重输!", "记账日期的日不合理，请重输!",
                         kYear, kMonth, kDay},
                        v.focus, v.date);
  if (!v.message.empty()) return v;
  const std::string first = CPeriodCalendar::GetBoundaryText(db, 1, false);
  const std::string last = CPeriodCalendar::GetBoundaryText(db, 12, true);
  if (v.date < first || v.date > last) {
    v.focus = kYear;
    v.message = "记账日期已不在当前注册年度内，请重输!";
    return v;
  }
  // The month tested comes from the period calendar for the whole date, not from the month typed.
  if (qvacc::IsMonthClosed(FormatString("%02d", CPeriodCalendar::GetMonthOfDate(v.date, db)), db)) {
    v.focus = kMonth;
    v.message = "记账日期所在月份已月结，请重输!";
    return v;
  }
  if (TrimChars(summary, " ").empty()) {
    v.focus = kSummary;
    v.message = "摘要不能为空，请重输!";
    return v;
  }
  return v;
}

PostingResult PostInterestLines(CQvDatabase& db, const std::string& date, const std::string& summary,
                                const std::vector<std::string>& codes, const std::vector<std::string>& interests,
                                const std::string& table, bool debit, const std::string& operatorNo) {
  PostingResult result;
  const std::string chart = ChartOf(table);
  const int month = CPeriodCalendar::GetMonthOfDate(date, db);
  const std::string tt = FormatString("%02d", month);

  // What would be posted: leaf accounts of the chart with an interest.
  struct Posting {
    std::string code;
    double amount;
  };
  std::vector<Posting> postings;
  for (std::size_t i = 0; i < codes.size() && i < interests.size(); ++i) {
    const std::string code = TrimTrailingChars(codes[i], " ");
    if (code.empty()) continue;
    if (SqlLong(&db, "Select Count(*) From " + chart + " Where KNO=?", {code}) != 1) continue;
    // An account with lower accounts is skipped: its computed interest already covers theirs, and
    // posting both would count it twice.
    if (SqlLong(&db, "Select Count(*) From " + chart + " Where KNO Like ?", {jetsql::LikeLiteral(code) + "-*"}) >= 1)
      continue;
    const std::string text = TrimChars(RemoveChars(interests[i], ","), " ");
    if (!IsNumberText(text, 0, -1)) continue;
    // Rounding comes before the size test: "1,234.567" is posted as 1234.57, while "0.004" becomes
    // 0 and is left out.
    const double amount = RoundTo(TextToDouble(text), 2);
    if (std::fabs(amount) < 0.0001) continue;
    postings.push_back({code, amount});
  }

  for (const Posting& p : postings) {
    // One yes covers the whole posting, hence the break. The question comes before the
    // transaction, so none is held open while the person decides.
    if (SqlLong(&db, "Select Count(*) From " + table + " Where KNO=? And T=? And CER='0' And MRY=?",
                {p.code, date, summary}) > 0) {
      if (!AskYesNo("该日期已记过利息，仍然记账吗？", std::string(), false)) {
        result.outcome = PostingOutcome::Declined;
        return result;
      }
      break;
    }
  }

  ScopedTransaction transaction(db);
  // Tested inside the transaction because the month may have been closed since the dialog's check.
  // Returning without Commit leaves the ledger unchanged.
  if (month < 1 || month > 12 || qvacc::IsMonthClosed(tt, db)) {
    result.outcome = PostingOutcome::Refused;
    result.message = month < 1 || month > 12 ? "记账日期已不在当前注册年度内，请重输!" : "记账日期所在月份已月结，请重输!";
    return result;
  }
  // CER '0' is not blank, so a later ComputeInterest treats these lines as dated movements and not
  // as opening lines. F carries the sign that f*My relies on.
  const std::string insert = "Insert InTo " + table +
                             "(T,DZ,MRY,CER,KNO,F,MY,NU,MK,RN,TT,OPNO,LY,bz) "
                             "VALUES(?,'',?,'0',?,?,?,0,'4',?,?,?,'0','0')";
  for (const Posting& p : postings) {
    // Read again for each line, after the previous insert, so a code listed twice gets consecutive
    // numbers. The first line of an account on a date gets 1.
    const long rn = SqlLong(&db, "Select iif(Count(*)>0,Max(RN),0) From " + table + " Where KNO=? And T=?",
                            {p.code, date}) + 1;
    db.Execute(insert, {date, summary, p.code, debit ? 1 : -1, p.amount, static_cast<int>(rn), tt, operatorNo},
               dbFailOnError);
    ++result.lines;
  }
  // An empty list also arrives here and returns Posted with 0 lines.
  transaction.Commit();
  return result;
}

}  // namespace qvbooks
