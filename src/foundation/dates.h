#pragma once
// Date texts: "yyyymmdd" dates, "yyyymm" months and "yyyy" years, read by position
// (year = the first four bytes, month = two bytes from position 4, day = the bytes from
// position 6). Gregorian calendar. The current time comes from the interface services'
// clock, in the local time zone.

#include <string>
#include <vector>

// The current local time formatted with strftime codes ("%Y%m%d%H%M%S", "%Y年%m月%d日").
std::string FormatLocalTime(const std::string& layout);

// 28 to 31; -1 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// Calendar days from the first date to the second (negative when the second is earlier).
int DaysBetweenDates(int year1, int month1, int day1, int year2, int month2, int day2);

// Completes both texts to eight digits: a from year gets "01" and a from month "01"; a
// to year gets "12" and a to month its last day. True when both then have 8 bytes (a
// month text with a month outside 1 to 12 is left as it is).
bool NormalizeDateRange(std::string& from, std::string& to);
// Days from from to to after completion (negative when to is earlier), counting every
// month as 30 days when thirtyDayMonths; -1 when a text cannot be completed.
int DaysBetween(const std::string& from, const std::string& to, bool thirtyDayMonths = false);

// "2024年03月15日" with an empty separator, "2024-03-15" with "-"; empty for "".
std::string FormatDateText(const std::string& date, const std::string& separator);

// Checks a typed eight-digit date (blanks inside the parts allowed) and rewrites it as
// its eight digits: 0, or -1 too short, -2 year below 1900, -3 bad month, -4 bad day.
int CheckDateText(std::string& date);

// The items of a month chooser: an optional empty item, then "01 月" to "12 月", so the
// month is the item's index (plus 1 when the blank leads). The list is replaced.
void FillMonthCombo(std::vector<std::string>& items, bool addBlank);

// The compact text of a date range for titles: "2024年01月～03月", "2024年",
// "2024年01月05日～20日"; with complete the texts are first completed to dates and whole
// months and years are written short. Empty when a text does not have 4, 6 or 8 bytes.
std::string FormatDateRange(const std::string& from, const std::string& to,
                            const std::string& separator, bool complete);
