/*
 * Builds, reads and formats the eight-digit dates of the business calendar as plain values; the
 * zero padding makes text order match date order for four-digit years, which the comparisons in
 * GetMonthOfDate rely on.
 */
#include "shell/period_calendar.h"

#include "foundation/dates.h"
#include "foundation/text_helpers.h"

std::string MonthNumeral(int month) {
  static const char* const numerals[] = {"一", "二", "三", "四", "五", "六",
                                         "七", "八", "九", "十", "十一", "十二"};
  if (month < 1 || month > 12) return std::string();
  return numerals[month - 1];
}

std::vector<CalendarRow> DefaultCalendarRows(int year) {
  std::vector<CalendarRow> rows;
  for (int n = 1; n <= 12; ++n) rows.push_back({n, MonthNumeral(n) + "月起始日", FormatCalendarDate(year, n, 1)});
  rows.push_back({13, "十二月结束日", FormatCalendarDate(year, 12, 31)});
  return rows;
}

void DayBefore(int& year, int& month, int& day) {
  if (day > 1) {
    --day;
    return;
  }
  // Month and year step back before DaysInMonth is asked: 20240301 becomes February 2024 and so
  // day 29, and 20240101 becomes 20231231.
  if (--month < 1) {
    month = 12;
    --year;
  }
  day = DaysInMonth(year, month);
}

bool ParseCalendarDate(const std::string& text, int& year, int& month, int& day) {
  year = month = day = 0;
  if (text.size() != 8) return false;
  // Needed before std::stoi, which would accept a sign or a leading blank and throw on letters.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  year = std::stoi(text.substr(0, 4));
  month = std::stoi(text.substr(4, 2));
  day = std::stoi(text.substr(6, 2));
  // The month is tested first, so DaysInMonth is only asked about 1 to 12.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    year = month = day = 0;
    return false;
  }
  return true;
}

std::string FormatCalendarDate(int year, int month, int day) {
  return FormatString("%04d%02d%02d", year, month, day);
}
