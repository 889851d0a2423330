/*
 * Checks a typed calendar date and, when it passes, carries it through the modules, the database
 * and the calendar in memory. ChangeMonthStart takes its verdict from CheckMonthStart and goes on
 * only when that is Accepted. The check compares dates as text and changes nothing, so it can also
 * be called by itself. The calendar in memory is updated last, after the commit, so it does not
 * run ahead of SysCsTab.
 */
#include "shell/business_month.h"

#include <algorithm>

#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"

namespace qvmonth {

namespace {

constexpr int kYearEndIndex = 12;

MonthCheck Refuse(std::string message) { return {Verdict::Refused, std::move(message)}; }

// Null for an index outside the rows, which lets callers skip a comparison when the calendar is
// short.
const CalendarRow* RowAt(const CPeriodCalendar& calendar, int index) {
  if (index < 0 || index >= static_cast<int>(calendar.rows.size())) return nullptr;
  return &calendar.rows[static_cast<std::size_t>(index)];
}

}  // namespace

MonthCheck CheckMonthStart(const CPeriodCalendar& calendar, int index, const std::string& value, int year) {
  // This must come first: stoi below could throw on other text, and only fixed-width digits sort
  // as text in date order.
  if (value.size() != 8 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Refuse("设置无效,时期应为8位数字!");
  const CalendarRow* row = RowAt(calendar, index);
  if (row != nullptr && row->value == value) return {Verdict::Unchanged, std::string()};
  const int y = std::stoi(value.substr(0, 4));
  const int m = std::stoi(value.substr(4, 2));
  const int d = std::stoi(value.substr(6, 2));
  // For year 2024, row 0 takes 2023 or 2024, row 12 takes 2024 or 2025, and row 5 only 2024.
  const bool yearOk = index >= kYearEndIndex ? (y >= year && y <= year + 1)
                      : index == 0           ? (y >= year - 1 && y <= year)
                                             : y == year;
  if (!yearOk) return Refuse("所设置的年份无效!");
  if (m < 1 || m > 12) return Refuse("设置无效\n月份应在1～12之间!");
  const int days = DaysInMonth(y, m);
  if (d < 1 || d > days) return Refuse(FormatString("设置无效\n%d年%d月份的有效时期范围是1日～%d日", y, m, days));
  if (index >= kYearEndIndex) {
    const CalendarRow* december = RowAt(calendar, kYearEndIndex - 1);
    // Equal dates are refused too: with month 12 starting on 20241201, the year end must be
    // 20241202 or later.
    if (december != nullptr && value <= december->value)
      return Refuse("设置无效\n12月结束日已小于或等于12月份起始日!");
  } else if (const CalendarRow* next = RowAt(calendar, index + 1); next != nullptr && value >= next->value) {
    return Refuse(index == kYearEndIndex - 1 ? "设置无效\n12月份起始日已大于或等于所设置的年终日!"
                                             : "设置无效\n本月份起始日已大于或等于所设置的下月起始!");
  }
  return {Verdict::Accepted, std::string()};
}

ChangeResult ChangeMonthStart(CQvApp& app, CQvDatabase& db, CPeriodCalendar& calendar, int index,
                              const std::string& value, int year) {
  const MonthCheck check = CheckMonthStart(calendar, index, value, year);
  if (check.verdict == Verdict::Unchanged) return {ChangeOutcome::Unchanged, std::string()};
  if (check.verdict == Verdict::Refused) return {ChangeOutcome::Refused, check.message};
  const CalendarRow* row = RowAt(calendar, index);
  const std::string old = row != nullptr ? row->value : std::string();
  // The modules and Csn count from 1, so the year end, index 12, is number 13.
  const int number = index + 1;
  if (!app.CheckPeriodChange(number, value, old)) return {ChangeOutcome::ModuleRefused, std::string()};
  {
    ScopedTransaction trans(db);
    app.ApplyPeriodChange(number, value, old);
    db.Execute("Update SysCsTab Set CsVal=? Where CS=4 And Csn=?", {value, number}, dbFailOnError);
    trans.Commit();
  }
  CQvLogEntry::Write(kLogBusinessMonth, "修改业务月" + old + "为：" + value);
  if (row != nullptr) calendar.rows[static_cast<std::size_t>(index)].value = value;
  return {ChangeOutcome::Changed, std::string()};
}

}  // namespace qvmonth
