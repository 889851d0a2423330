// Jet's date functions over day numbers (see jet_dates.h): Date, Now, Time (local time
// from the interface services' clock), the parts of a date, DateSerial, TimeSerial,
// DateAdd, DateDiff, DatePart, DateValue, CDate and IsDate.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_dates.h"
#include "foundation/jetsql/jet_function_support.h"

namespace jetsql::detail {
namespace {

bool LocalNow(DateParts& p, std::int64_t& secondOfDay) {
  std::time_t t = Services().Now();
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  p.year = tm.tm_year + 1900;
  p.month = tm.tm_mon + 1;
  p.day = tm.tm_mday;
  p.dayIndex = DayIndexOf(p.year, p.month, p.day);
  // A leap second (tm_sec 60) is held at 59, so 23:59:60 gives 86399 and not 86400, which would be
  // past the range DayNumberOf takes.
  secondOfDay = tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59);
  return true;
}

enum class Clock { Date, Now, Time };

// One body for the three clock functions, with the choice made at compile time. Date passes 0
// seconds and so gives a whole number, while Time passes day 0 and so gives a bare fraction below
// 1: 06:00 is 0.25.
template <Clock kWhat>
void Current(sqlite3_context* ctx, int, sqlite3_value**) {
  DateParts p;
  std::int64_t secs;
  if (!LocalNow(p, secs)) {
    ResultError(ctx, kOverflow);
    return;
  }
  switch (kWhat) {
    case Clock::Date:
      sqlite3_result_double(ctx, DayNumberOf(p.dayIndex, 0));
      break;
    case Clock::Now:
      sqlite3_result_double(ctx, DayNumberOf(p.dayIndex, secs));
      break;
    case Clock::Time:
      sqlite3_result_double(ctx, DayNumberOf(0, secs));
      break;
  }
}

// The parts of a date argument; false (with the error set) when it is no date.
bool PartsArg(sqlite3_context* ctx, sqlite3_value* v, DateParts& p) {
  double dn;
  // DateArg has already set its own error when it fails, but SplitDayNumber only returns false, so
  // the error for a number outside the calendar has to be set here.
  if (!DateArg(ctx, v, dn)) return false;
  if (!SplitDayNumber(dn, p)) {
    ResultError(ctx, kOverflow);
    return false;
  }
  return true;
}

// The first day of the week argument: 0 (system) and 1 are Sunday ... 7 Saturday.
bool FirstDayArg(sqlite3_context* ctx, int argc, sqlite3_value** argv, int index, int& firstDay) {
  // Set before the count is looked at, so the short forms of Weekday, DateDiff and DatePart get
  // Sunday.
  firstDay = 1;
  if (argc <= index) return true;
  std::int64_t v;
  // The full 64-bit bounds leave the range to the check below, so that 8 or -1 is reported as an
  // invalid call. The cast to int comes after that check.
  if (!WholeArg(ctx, argv[index], INT64_MIN, INT64_MAX, v)) return false;
  if (v < 0 || v > 7) {
    ResultError(ctx, kInvalidCall);
    return false;
  }
  firstDay = v == 0 ? 1 : static_cast<int>(v);
  return true;
}

enum class Part { Year, Month, Day, Hour, Minute, Second };

template <Part kPart>
void PartOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Returning without a result makes SQLite answer NULL, which is how Null passes through these
  // functions.
  if (IsNull(argv[0])) return;
  DateParts p;
  if (!PartsArg(ctx, argv[0], p)) return;
  int v = 0;
  switch (kPart) {
    case Part::Year: v = p.year; break;
    case Part::Month: v = p.month; break;
    case Part::Day: v = p.day; break;
    case Part::Hour: v = p.hour; break;
    case Part::Minute: v = p.minute; break;
    case Part::Second: v = p.second; break;
  }
  sqlite3_result_int(ctx, v);
}

// With one argument the week starts on Sunday. With firstDay 2 (Monday) a Sunday is day 7 and a
// Monday day 1.
void Weekday(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  DateParts p;
  int firstDay;
  if (!PartsArg(ctx, argv[0], p) || !FirstDayArg(ctx, argc, argv, 1, firstDay)) return;
  sqlite3_result_int(ctx, WeekdayOf(p.dayIndex, firstDay));
}

// DateSerial(year, month, day): months and days outside their range carry over;
// years 0-29 are 2000-2029 and 30-99 are 1930-1999.
void DateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(3, argv)) return;
  std::int64_t y, m, d;
  // The limit keeps the products and sums below far inside 64 bits, while still letting large
  // month and day counts carry over.
  constexpr std::int64_t kLimit = 100'000'000;
  if (!WholeArg(ctx, argv[0], -kLimit, kLimit, y) || !WholeArg(ctx, argv[1], -kLimit, kLimit, m) ||
      !WholeArg(ctx, argv[2], -kLimit, kLimit, d))
    return;
  if (y >= 0 && y < 30)
    y += 2000;
  else if (y >= 30 && y < 100)
    y += 1900;
  // Months are counted on one line from year 0, so any month number carries into the year.
  // DateSerial(2024, 0, 15) gives 24287 months, hence year 2023 and month 12.
  std::int64_t months = y * 12 + (m - 1);
  // Division rounds down for negative totals too, which keeps the month computed next within 1 to
  // 12.
  std::int64_t year = months >= 0 ? months / 12 : -((-months + 11) / 12);
  std::int64_t month = months - year * 12 + 1;
  // The year has to be checked before it is narrowed to int for DayIndexOf. The two-digit rule has
  // been applied by now, so a year still below 100 is refused.
  if (year < 100 || year > 9999) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  // Days are added to the first of the month, so day 0 is the last day of the month before:
  // DateSerial(2024, 3, 0) is 2024-02-29. A large day count can leave the calendar, hence the
  // second range check.
  std::int64_t index = DayIndexOf(static_cast<int>(year), static_cast<int>(month), 1) + (d - 1);
  double dn = DayNumberOf(index, 0);
  if (!InDateRange(dn)) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  sqlite3_result_double(ctx, dn);
}

// Hours, minutes and seconds are summed, so each may be negative or exceed its usual range.
// TimeSerial(25, 0, 0) is 90000 seconds, which is day 1 at 01:00; TimeSerial(0, -15, 0) is -900
// seconds, which is day -1 at 23:45.
void TimeSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(3, argv)) return;
  std::int64_t h, m, s;
  constexpr std::int64_t kLimit = 100'000'000;
  if (!WholeArg(ctx, argv[0], -kLimit, kLimit, h) || !WholeArg(ctx, argv[1], -kLimit, kLimit, m) ||
      !WholeArg(ctx, argv[2], -kLimit, kLimit, s))
    return;
  double dn = DayNumberOfLinear(h * 3600 + m * 60 + s);
  if (!InDateRange(dn)) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  sqlite3_result_double(ctx, dn);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, Bad };

// Blanks are dropped wherever they stand and ASCII capitals are lowered, so " WW" reads as "ww".
// Minutes are "n" because "m" is taken by months. Other texts, the empty one included, give Bad.
Interval IntervalOf(std::string_view s) {
  std::string k;
  for (char c : s)
    if (c != ' ') k.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  if (k == "yyyy") return Interval::Year;
  if (k == "q") return Interval::Quarter;
  if (k == "m") return Interval::Month;
  if (k == "y") return Interval::DayOfYear;
  if (k == "d") return Interval::Day;
  if (k == "w") return Interval::Weekday;
  if (k == "ww") return Interval::Week;
  if (k == "h") return Interval::Hour;
  if (k == "n") return Interval::Minute;
  if (k == "s") return Interval::Second;
  return Interval::Bad;
}

// Since Bad is turned into an error here, the Bad cases in the callers' switches are never reached
// with a result to give.
bool IntervalArg(sqlite3_context* ctx, sqlite3_value* v, Interval& out) {
  TextArg t(v);
  out = IntervalOf(t.view());
  if (out == Interval::Bad) {
    ResultError(ctx, kInvalidCall);
    return false;
  }
  return true;
}

// Works in one of two ways: fixed-length intervals are added as seconds on the straight time line,
// while years, quarters and months are first turned into a month count, because their length in
// days varies.
void DateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(3, argv)) return;
  Interval iv;
  std::int64_t n;
  DateParts p;
  // Weeks have the largest factor: 4e12 * 604800 is about 2.4e18, which still fits in 64 bits.
  constexpr std::int64_t kLimit = 4'000'000'000'000LL;
  if (!IntervalArg(ctx, argv[0], iv) || !WholeArg(ctx, argv[1], -kLimit, kLimit, n) ||
      !PartsArg(ctx, argv[2], p))
    return;
  std::int64_t secs = LinearSeconds(p);
  std::int64_t monthsToAdd = 0;
  switch (iv) {
    case Interval::Year: monthsToAdd = n * 12; break;
    case Interval::Quarter: monthsToAdd = n * 3; break;
    case Interval::Month: monthsToAdd = n; break;
    // All three add plain days; "w" does not skip weekends.
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: secs += n * 86400; break;
    case Interval::Week: secs += n * 7 * 86400; break;
    case Interval::Hour: secs += n * 3600; break;
    case Interval::Minute: secs += n * 60; break;
    case Interval::Second: secs += n; break;
    case Interval::Bad: break;
  }
  if (monthsToAdd != 0) {
    // The day is kept, or the last day of a shorter month.
    std::int64_t months = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + monthsToAdd;
    // Rounded down as in DateSerial, so the month stays within 1 to 12 when a large negative count
    // takes the total below zero.
    std::int64_t year = months >= 0 ? months / 12 : -((-months + 11) / 12);
    int month = static_cast<int>(months - year * 12 + 1);
    if (year < 100 || year > 9999) {
      ResultError(ctx, kInvalidCall);
      return;
    }
    // 2023-01-31 plus one month gives day 28, and 2024-02-29 plus one year gives 2025-02-28.
    int day = std::min(p.day, DaysInMonth(static_cast<int>(year), month));
    // The bracket is the time of day of the original date, carried over to the new day.
    secs = DayIndexOf(static_cast<int>(year), month, day) * 86400 + (secs - p.dayIndex * 86400);
  }
  double dn = DayNumberOfLinear(secs);
  if (!InDateRange(dn)) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  sqlite3_result_double(ctx, dn);
}

// Division rounding toward minus infinity, for b above 0. Plain division rounds toward zero and
// would merge the intervals on both sides of day 0: second -1 lies in hour -1 here, not in hour 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// DateDiff counts the boundaries of the interval crossed between the two dates.
void DateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  Interval iv;
  DateParts a, b;
  int firstDay;
  if (!IntervalArg(ctx, argv[0], iv) || !PartsArg(ctx, argv[1], a) || !PartsArg(ctx, argv[2], b) ||
      !FirstDayArg(ctx, argc, argv, 3, firstDay))
    return;
  std::int64_t r = 0;
  // Both dates are already rounded to whole seconds, so these counts are exact. The result is
  // negative when the second date is the earlier one.
  std::int64_t sa = LinearSeconds(a), sb = LinearSeconds(b);
  switch (iv) {
    // Only the year numbers count, so December 31 to January 1 is one year. Quarters and months
    // likewise ignore the day.
    case Interval::Year: r = b.year - a.year; break;
    case Interval::Quarter: r = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3); break;
    case Interval::Month: r = (b.year * 12 + b.month) - (a.year * 12 + a.month); break;
    case Interval::DayOfYear:
    case Interval::Day: r = b.dayIndex - a.dayIndex; break;
    // Counts whole spans of seven days, cut toward zero, and not calendar weeks: 13 days give 1
    // and -13 give -1. The first day of the week plays no part.
    case Interval::Weekday: r = (b.dayIndex - a.dayIndex) / 7; break;
    case Interval::Week: {
      // Number of first days of the week after a up to b; their day indexes are
      // firstDay modulo 7 (day index 1 was a Sunday).
      std::int64_t r7 = firstDay % 7;
      // From Saturday (index 7) to Sunday (index 8) with Sunday first, r7 is 1 and the result is
      // 7/7 - 6/7 = 1 - 0 = 1. FloorDiv keeps this right for dates before day 0.
      r = FloorDiv(b.dayIndex - r7, 7) - FloorDiv(a.dayIndex - r7, 7);
      break;
    }
    case Interval::Hour: r = FloorDiv(sb, 3600) - FloorDiv(sa, 3600); break;
    case Interval::Minute: r = FloorDiv(sb, 60) - FloorDiv(sa, 60); break;
    case Interval::Second: r = sb - sa; break;
    case Interval::Bad: break;
  }
  sqlite3_result_int64(ctx, r);
}

int DayOfYear(const DateParts& p) { return static_cast<int>(p.dayIndex - DayIndexOf(p.year, 1, 1)) + 1; }

// Week of the year: firstWeek 1 the week of January 1, 2 the first week with at least
// four days of the new year, 3 the first full week.
int WeekOfYear(const DateParts& p, int firstDay, int firstWeek) {
  // The start of week 1 is found first, and weeks are counted from it in steps of seven days.
  // wdJan1 is the place of January 1 in its week, so 8 - wdJan1 days of that week belong to the
  // new year.
  std::int64_t jan1 = DayIndexOf(p.year, 1, 1);
  int wdJan1 = WeekdayOf(jan1, firstDay);
  std::int64_t start;  // day index of the first day of week 1
  if (firstWeek == 1 || (firstWeek == 2 && wdJan1 <= 4) || (firstWeek == 3 && wdJan1 == 1))
    start = jan1 - (wdJan1 - 1);
  else
    start = jan1 + (8 - wdJan1);
  // Days before week 1 belong to the last week of the year before, so December 31 of that year is
  // asked instead. Week 1 starts by January 7 at the latest, so this goes only one level deep.
  // With Monday first and rule 2, 2021-01-01 is a Friday, week 1 starts on January 4, and the
  // answer is week 53 of 2020.
  if (p.dayIndex < start) {
    DateParts last = p;
    last.year = p.year - 1;
    last.month = 12;
    last.day = 31;
    last.dayIndex = DayIndexOf(last.year, 12, 31);
    return WeekOfYear(last, firstDay, firstWeek);
  }
  return static_cast<int>((p.dayIndex - start) / 7) + 1;
}

// The week arguments are checked for each interval, so a bad one is an error even where the
// interval makes no use of it.
void DatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  Interval iv;
  DateParts p;
  int firstDay;
  if (!IntervalArg(ctx, argv[0], iv) || !PartsArg(ctx, argv[1], p) || !FirstDayArg(ctx, argc, argv, 2, firstDay))
    return;
  std::int64_t firstWeek = 1;
  if (argc > 3) {
    if (!WholeArg(ctx, argv[3], INT64_MIN, INT64_MAX, firstWeek)) return;
    if (firstWeek < 0 || firstWeek > 3) {
      ResultError(ctx, kInvalidCall);
      return;
    }
    // 0 stands for the system setting, which is taken as the week of January 1.
    if (firstWeek == 0) firstWeek = 1;
  }
  int r = 0;
  switch (iv) {
    case Interval::Year: r = p.year; break;
    case Interval::Quarter: r = (p.month - 1) / 3 + 1; break;
    case Interval::Month: r = p.month; break;
    case Interval::DayOfYear: r = DayOfYear(p); break;
    case Interval::Day: r = p.day; break;
    case Interval::Weekday: r = WeekdayOf(p.dayIndex, firstDay); break;
    case Interval::Week: r = WeekOfYear(p, firstDay, static_cast<int>(firstWeek)); break;
    case Interval::Hour: r = p.hour; break;
    case Interval::Minute: r = p.minute; break;
    case Interval::Second: r = p.second; break;
    case Interval::Bad: break;
  }
  sqlite3_result_int(ctx, r);
}

// DateValue: the date without its time; CDate: the whole date value.
template <bool kDateOnly>
void ToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The value is rebuilt from its rounded parts, so a fraction of a second is lost. 0.999999
  // rounds up to midnight and gives 1, from DateValue as well.
  if (IsNull(argv[0])) return;
  DateParts p;
  if (!PartsArg(ctx, argv[0], p)) return;
  std::int64_t secs = kDateOnly ? 0 : p.hour * 3600 + p.minute * 60 + p.second;
  sqlite3_result_double(ctx, DayNumberOf(p.dayIndex, secs));
}

// IsDate: -1 for a text that reads as a date, 0 otherwise (numbers and Null included).
void IsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A Null gives 0 here and does not pass through. Only ParseDateText is asked, so the text
  // "45000" gives 0 although CDate takes it as a day number.
  bool ok = false;
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
    TextArg t(argv[0]);
    double dn;
    ok = ParseDateText(t.view(), dn);
  }
  sqlite3_result_int(ctx, ok ? -1 : 0);
}

}  // namespace

int RegisterDateFunctions(sqlite3* db) {
  // A name with optional arguments has one entry for each count it accepts; the functions then
  // tell the forms apart by argc.
  static const ScalarDef defs[] = {
      {"jet_date", 0, Current<Clock::Date>, false},
      {"jet_now", 0, Current<Clock::Now>, false},
      {"jet_time", 0, Current<Clock::Time>, false},
      {"jet_year", 1, PartOf<Part::Year>},
      {"jet_month", 1, PartOf<Part::Month>},
      {"jet_day", 1, PartOf<Part::Day>},
      {"jet_hour", 1, PartOf<Part::Hour>},
      {"jet_minute", 1, PartOf<Part::Minute>},
      {"jet_second", 1, PartOf<Part::Second>},
      {"jet_weekday", 1, Weekday},
      {"jet_weekday", 2, Weekday},
      {"jet_dateserial", 3, DateSerial},
      {"jet_timeserial", 3, TimeSerial},
      {"jet_dateadd", 3, DateAdd},
      {"jet_datediff", 3, DateDiff},
      {"jet_datediff", 4, DateDiff},
      {"jet_datediff", 5, DateDiff},
      {"jet_datepart", 2, DatePart},
      {"jet_datepart", 3, DatePart},
      {"jet_datepart", 4, DatePart},
      {"jet_datevalue", 1, ToDate<true>},
      {"jet_cdate", 1, ToDate<false>},
      {"jet_isdate", 1, IsDate},
  };
  return RegisterScalars(db, defs, std::size(defs));
}

}  // namespace jetsql::detail
