/*
 * Checks a typed date range against the business year and an account against the chart, then
 * derives the figures of one account's row. CheckAccountRange returns at the first refusal, so one
 * message and one focus come back, and ValidateAccountRange queries the database after those
 * checks pass. Dates travel as zero-padded "yyyymmdd" text, which lets plain string comparison
 * order them. ComputeBalanceFigures works on signed figures and applies the directions last.
 */
#include "books/account_range.h"

#include <algorithm>
#include <cmath>

#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"

namespace qvbooks {

namespace {

// The number of a text of digits only (blanks around allowed); -1 for anything else.
int DigitsValue(const std::string& text, std::size_t maxDigits) {
  const std::string t = TrimChars(text, " ");
  // The length limit also prevents overflow: the callers here pass at most 8, and 99999999 fits an
  // int.
  if (t.empty() || t.size() > maxDigits) return -1;
  int value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Checks one date; empty message and the date text when it holds.
AccountRangeVerdict CheckDate(const std::string& y, const std::string& m, const std::string& d, bool start) {
  const int year = DigitsValue(y, 4);
  const int month = DigitsValue(m, 2);
  const int day = DigitsValue(d, 2);
  if (year < 1990 || year > 9999)
    return {start ? "起始年度不合理，请重输！" : "终止年度不合理，请重输！",
            start ? rangefield::kStartYear : rangefield::kEndYear, "", ""};
  if (month < 1 || month > 12)
    return {start ? "起始月份不合理，请重输！" : "终止月份不合理，请重输！",
            start ? rangefield::kStartMonth : rangefield::kEndMonth, "", ""};
  // Year and month are checked first because DaysInMonth depends on both: 2024, 2, 30 fails
  // against 29.
  if (day < 1 || day > DaysInMonth(year, month))
    return {start ? "起始日不合理，请重输！" : "终止日不合理，请重输！",
            start ? rangefield::kStartDay : rangefield::kEndDay, "", ""};
  AccountRangeVerdict ok;
  // An end date is returned in startDate too; CheckAccountRange reads it from there.
  ok.startDate = FormatString("%04d%02d%02d", year, month, day);
  return ok;
}

// The quantity decides when the amount is within 0.00001 of zero: amount 0.000002 with quantity -3
// gives -1.
int Direction(double amount, double quantity) {
  if (amount > 0.00001) return 1;
  if (amount < -0.00001) return -1;
  if (quantity > 0.00001) return 1;
  if (quantity < -0.00001) return -1;
  return 0;
}

}  // namespace

AccountRangeVerdict CheckAccountRange(const AccountRangeInput& input, const std::string& yearStart,
                                      const std::string& yearEnd) {
  std::string start;
  if (!input.closingOnly) {
    AccountRangeVerdict s = CheckDate(input.startYear, input.startMonth, input.startDay, true);
    if (!s.Accepted()) return s;
    start = s.startDate;
  }
  AccountRangeVerdict e = CheckDate(input.endYear, input.endMonth, input.endDay, false);
  if (!e.Accepted()) return e;
  const std::string end = e.startDate;
  if (input.closingOnly) start = end;
  // This precedes the order test, so a reversed range that leaves the year gets the year message.
  if (start < yearStart || start > yearEnd || end < yearStart || end > yearEnd)
    return {"输入时间已不在当前会计年度内，请重输！", rangefield::kStartYear, "", ""};
  if (start > end) return {"起始时间大于终止时间，请重输！", rangefield::kStartYear, "", ""};
  AccountRangeVerdict ok;
  ok.startDate = start;
  ok.endDate = end;
  return ok;
}

AccountRangeVerdict ValidateAccountRange(const AccountRangeInput& input, const std::string& yearStart,
                                         const std::string& yearEnd, const std::string& chart, CQvDatabase& db) {
  AccountRangeVerdict verdict = CheckAccountRange(input, yearStart, yearEnd);
  if (!verdict.Accepted()) return verdict;
  const std::string code = TrimChars(input.account, " ");
  // The count takes in the account's own row and the rows below it: a missing code gives 0, a leaf
  // 1, and 1001 with 1001-01 gives 2 and passes. The * is added after LikeLiteral so that it stays
  // a wildcard.
  if (!code.empty() && SqlLong(&db, "Select Count(*) From " + chart + " Where KNO=? Or KNO Like ?",
                               {code, jetsql::LikeLiteral(code) + "-*"}) <= 1)
    return {"科目“" + code + "”不存在或没有子科目，请重输！", rangefield::kAccount, "", ""};
  return verdict;
}

std::string MovementsStart(const std::string& endDate, CQvDatabase& db) {
  std::string checked = endDate;
  int month = CheckDateText(checked) == 0 ? CPeriodCalendar::GetMonthOfDate(checked, db) : 0;
  // A month number outside the year moves to the nearer end: 0 becomes 1, 13 becomes 12.
  if (month < 1 || month > 12) month = std::clamp(CPeriodCalendar::GetMonthOfDate(FormatLocalTime("%Y%m%d"), db), 1, 12);
  return CPeriodCalendar::GetBoundaryText(db, month, false);
}

std::string DateInYear(const std::string& stored, int year, const std::string& fallback) {
  if (stored.size() != 8 || DigitsValue(stored, 8) < 0 || year < 1 || year > 9999) return fallback;
  // "20230315" with year 2024 becomes "20240315".
  return FormatString("%04d", year) + stored.substr(4, 4);
}

BalanceFigures ComputeBalanceFigures(double debit, double debitQty, double credit, double creditQty, double closing,
                                     double closingQty, bool openingDirectionShown, bool closingDirectionShown) {
  BalanceFigures f;
  // Debit 500, credit 200 and closing -300 give -300 + 200 - 500 = -600, shown as 600 with
  // direction -1.
  f.amount[0] = closing + credit - debit;
  f.quantity[0] = closingQty + creditQty - debitQty;
  f.amount[1] = debit;
  f.quantity[1] = debitQty;
  f.amount[2] = credit;
  f.quantity[2] = creditQty;
  f.amount[3] = closing;
  f.quantity[3] = closingQty;
  for (int i = 0; i < 4; ++i) {
    double price = 0;
    if (std::fabs(f.quantity[i]) > 0.00001) price = f.amount[i] / f.quantity[i];
    // Opposite signs give a negative quotient, replaced by 0; -600 over -30 gives 20.
    if (price < -0.00001) price = 0;
    f.price[i] = price;
  }
  // The signed copies must be taken before the multiplications below change the signs.
  f.openingSigned = f.amount[0];
  f.openingQtySigned = f.quantity[0];
  f.closingSigned = f.amount[3];
  f.closingQtySigned = f.quantity[3];
  f.openingDirection = openingDirectionShown ? Direction(f.amount[0], f.quantity[0]) : 1;
  f.closingDirection = closingDirectionShown ? Direction(f.amount[3], f.quantity[3]) : 1;
  // Direction 0 also turns a residue such as 0.000004 into zero.
  f.amount[0] *= f.openingDirection;
  f.quantity[0] *= f.openingDirection;
  f.amount[3] *= f.closingDirection;
  f.quantity[3] *= f.closingDirection;
  return f;
}

int TotalsDirection(double amount, double quantity) {
  // This threshold is finer than Direction's: an amount of 0.000005 counts here, but is flat
  // there.
  if (std::fabs(amount) < 0.000001) return quantity > 0.000001 ? 1 : (quantity < -0.000001 ? -1 : 0);
  return amount > 0 ? 1 : -1;
}

std::string BalanceDirectionText(int direction) {
  if (direction > 0) return "借";
  if (direction < 0) return "贷";
  return "";
}

}  // namespace qvbooks
