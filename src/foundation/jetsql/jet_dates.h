#pragma once
// Jet's date values: day numbers counted from 1899-12-30, the time of day as the
// fraction. For days before that date the fraction is subtracted (-1.25 is
// 1899-12-29 06:00), as Jet stores them.

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

namespace jetsql::detail {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  std::int64_t dayIndex = 0;  // days since 1899-12-30 of the date part
};

// Days since 1899-12-30 of a calendar date (proleptic Gregorian, month 1-12).
std::int64_t DayIndexOf(int year, int month, int day);
int DaysInMonth(int year, int month);
// Calendar date of a day index.
void DateOfDayIndex(std::int64_t dayIndex, int& year, int& month, int& day);

// Splits a day number into its parts, rounded to the second. False outside the years
// 100 to 9999.
bool SplitDayNumber(double dayNumber, DateParts& out);
// The day number of a day index and a time of day in seconds (0 to 86399).
double DayNumberOf(std::int64_t dayIndex, std::int64_t secondOfDay);
// Seconds on a straight time line (day index * 86400 + second of day).
std::int64_t LinearSeconds(const DateParts& p);
// The day number of a point on that time line.
double DayNumberOfLinear(std::int64_t linearSeconds);
bool InDateRange(double dayNumber);

// 1 = the first day of the week (firstDay 1 = Sunday ... 7 = Saturday).
int WeekdayOf(std::int64_t dayIndex, int firstDay);

// Reads a date and/or time text: "yyyy-mm-dd", "yyyy/mm/dd", "yyyy.mm.dd",
// "m/d/yyyy", "m-d-yyyy", "yyyy年m月d日", optionally followed by "h:mm[:ss]" with an
// optional AM/PM (or 上午/下午); a time alone is a time on day 0.
bool ParseDateText(std::string_view text, double& dayNumber);

// A date argument: a number is a day number; a text must be a date text (a text that
// reads as a number counts as a day number). Otherwise "Type mismatch" is set.
bool DateArg(sqlite3_context* ctx, sqlite3_value* v, double& dayNumber);

}  // namespace jetsql::detail
