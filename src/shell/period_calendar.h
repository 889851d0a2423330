#pragma once
// The business-month calendar of a year data file: twelve business months whose start
// dates need not be the first of a calendar month, and the year-end date. It lives in
// the year file's SysCsTab under code 4: rows 1 to 12 the month starts, row 13 the year
// end, each an eight-digit date yyyymmdd. Dates are compared as texts.

#include <string>
#include <vector>

#include "shell/database.h"

struct CalendarRow {
  int number = 0;     // 1..12 month starts, 13 the year end
  std::string name;   // "一月起始日" ... "十二月结束日"
  std::string value;  // yyyymmdd
};

class CPeriodCalendar {
 public:
  static constexpr int kCode = 4;

  // The rows of code 4, in row order (only Load fills them; the other operations read
  // the database they are given).
  std::vector<CalendarRow> rows;

  // Reads the calendar rows.
  void Load(CQvDatabase& db);
  // Replaces the calendar by the default one of the year.
  static void CreateDefault(CQvDatabase& db, int year);
  // The first day of business month n (clamped to 1..12), or with `end` its last day.
  // False, with zeros, when the calendar row is missing or not a date.
  static bool GetBoundary(int& year, int& month, int& day, CQvDatabase& db, int businessMonth, bool end);
  // The same date as eight digits; "" when the calendar row is missing or not a date.
  static std::string GetBoundaryText(CQvDatabase& db, int businessMonth, bool end);
  // The same date from the rows Load read, so that a caller needing many months reads the
  // calendar once; "" when the row is missing or not a date.
  [[nodiscard]] std::string BoundaryText(int businessMonth, bool end) const;
  // The business month of a date: 1..12, 0 before month 1 starts, 13 after the year end.
  static int GetMonthOfDate(const std::string& date, CQvDatabase& db);
  // True when the calendar holds 13 dates (rows of code 4 with eight-character values).
  static bool IsWhole(CQvDatabase& db);
};

// The rows of the default calendar of a year: month n starts on the first of calendar
// month n, the year ends on 31 December.
std::vector<CalendarRow> DefaultCalendarRows(int year);
// The Chinese numeral of a month 1..12 ("一" ... "十二").
std::string MonthNumeral(int month);
// Reads an eight-digit date as the calendar stores it. False when it is not a date.
bool ParseCalendarDate(const std::string& text, int& year, int& month, int& day);
// Eight digits yyyymmdd.
std::string FormatCalendarDate(int year, int month, int day);
// The calendar day before a date.
void DayBefore(int& year, int& month, int& day);

// The first value of a one-column integer query (bound as "Expr1000"); 0 without a row.
long QueryLongValue(const std::string& sql, CQvDatabase& db);
