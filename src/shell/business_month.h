#pragma once
// Changing one date of the business-month calendar: a month's start or the year end.
// The typed value is checked against the calendar's rules, offered to every module
// (any may refuse), and then applied to the modules and to SysCsTab in one
// transaction, so a failure leaves neither the modules' change nor the row behind.

#include <string>

#include "shell/period_calendar.h"

class CQvApp;

namespace qvmonth {

// Log operation of a changed business month.
inline constexpr int kLogBusinessMonth = 7;

enum class Verdict {
  Accepted,   // the value may be applied
  Unchanged,  // the value is the row's own: nothing to do, nothing to say
  Refused,    // message says why
};

struct MonthCheck {
  Verdict verdict = Verdict::Refused;
  std::string message;
};

/// The checks of a new value for row `index` (0..11 month starts, 12 the year end) of a
/// calendar of `year`, in this order: eight digits; not the row's own value; the year
/// (month 1 in year-1 or year, the year end in year or year+1, the other months in the
/// year); the month 1..12; the day 1..the days of that month; the order against the
/// following row (for the year end: after month 12's start). A neighbour row the
/// calendar lacks is not compared.
[[nodiscard]] MonthCheck CheckMonthStart(const CPeriodCalendar& calendar, int index, const std::string& value,
                                         int year);

enum class ChangeOutcome { Changed, Unchanged, Refused, ModuleRefused };

struct ChangeResult {
  ChangeOutcome outcome = ChangeOutcome::Refused;
  std::string message;  // for Refused; a module that refuses shows its own
};

/// Checks the value, asks the modules (CQvApp::CheckPeriodChange), then in one
/// transaction lets them apply it (CQvApp::ApplyPeriodChange) and writes the row; the
/// log row and the calendar's row follow the commit. An engine error raises with
/// nothing changed.
[[nodiscard]] ChangeResult ChangeMonthStart(CQvApp& app, CQvDatabase& db, CPeriodCalendar& calendar, int index,
                                            const std::string& value, int year);

}  // namespace qvmonth
