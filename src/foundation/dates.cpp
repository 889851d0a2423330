/*
 * Reads, checks, completes and displays dates kept as digit texts. Part cuts a number out by
 * position, and a part that is no number counts as 0. NormalizeDateRange brings both ends of a
 * range to eight digits first; DaysBetween and the complete form of FormatDateRange build on that.
 * Differences in days come from DayNumber, a running count whose starting day cancels out. No
 * function keeps state, and FormatLocalTime alone reads the clock.
 */
#include "foundation/dates.h"

#include <ctime>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

// Days since 1 March of year 0 of the first day of the month; months outside 1 to 12
// roll over into the neighbouring years.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Days since 1 March of year 0; months outside 1 to 12 roll over into neighbouring years
// and days beyond the month's end count on linearly.
long long DayNumber(long long y, long long m, long long d) {
  // Rounding down keeps month 0 right: q is -1, giving December of the year before. Month 13 gives
  // q = 1 and January of the next year.
  long long q = FloorDiv(m - 1, 12);
  y += q;
  m -= 12 * q;
  if (m <= 2) --y;
  long long era = FloorDiv(y, 400);
  long long yoe = y - era * 400;
  // (153 * k + 2) / 5 is the number of days before month k counted from March: k = 1 (April) gives
  // 31, k = 2 (May) gives 61.
  long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

std::size_t Len(const std::string& s) { return gbk::Length(s); }

// The number in a date part; 0 when the part is not a number.
int Part(const std::string& text, std::size_t pos, std::size_t count = std::string::npos) {
  return TextToInt(TrimChars(gbk::Sub(text, pos, count), kBlankSet), 0);
}

}  // namespace

std::string FormatLocalTime(const std::string& layout) {
  if (layout.empty()) return {};
  std::time_t now = Services().Now();
  std::tm local{};
  localtime_r(&now, &local);
  std::string out(64 + layout.size() * 4, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    // strftime returns 0 both for a buffer that is too small and for an empty result, so the loop
    // stops after four sizes, the last 64 times the first.
    std::size_t n = std::strftime(out.data(), out.size(), layout.c_str(), &local);
    if (n > 0) {
      out.resize(n);
      return out;
    }
    out.resize(out.size() * 4);
  }
  return {};  // formats to nothing (such as a layout of only "%p" in some locales)
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return -1;
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int DaysBetweenDates(int year1, int month1, int day1, int year2, int month2, int day2) {
  return static_cast<int>(DayNumber(year2, month2, day2) - DayNumber(year1, month1, day1));
}

bool NormalizeDateRange(std::string& from, std::string& to) {
  if (Len(from) == 4) from += "01";
  // Runs after the year step, so "2024" passes through "202401" to "20240101". The upper end
  // likewise goes from "2024" through "202412" to "20241231".
  if (Len(from) == 6) from += "01";
  if (Len(to) == 4) to += "12";
  if (Len(to) == 6) {
    int days = DaysInMonth(Part(to, 0, 4), Part(to, 4, 2));
    if (days > 0) to += FormatString("%02d", days);
  }
  return Len(from) == 8 && Len(to) == 8;
}

int DaysBetween(const std::string& fromText, const std::string& toText, bool thirtyDayMonths) {
  std::string from = fromText, to = toText;
  if (!NormalizeDateRange(from, to)) return -1;
  if (from == to) return 0;
  // Both texts have eight bytes here, so for digits text order is date order. The swapped call
  // cannot return the -1 for failure, as its texts are already complete.
  if (from > to) return -DaysBetween(to, from, thirtyDayMonths);
  int fy = Part(from, 0, 4), fm = Part(from, 4, 2), fd = Part(from, 6, 2);
  int ty = Part(to, 0, 4), tm = Part(to, 4, 2), td = Part(to, 6, 2);
  if (!thirtyDayMonths) return DaysBetweenDates(fy, fm, fd, ty, tm, td);
  int y = ty, m = tm;
  // A start day past the end day means the last month is not full: 20240115 to 20240310 counts one
  // month to 15 February, then 24 calendar days, in all 54.
  if (fd > td && --m == 0) {
    m = 12;
    --y;
  }
  int days = DaysInMonth(y, m);
  // 31 January to 1 March 2024 steps to 29 February, then one day, so 31.
  if (days > 0 && fd > days) fd = days;
  return DaysBetweenDates(y, m, fd, ty, tm, td) + 30 * ((y - fy) * 12 + m - fm);
}

std::string FormatDateText(const std::string& date, const std::string& separator) {
  if (date.empty()) return {};
  const bool words = separator.empty();
  const std::size_t len = Len(date);
  std::string out = gbk::Sub(date, 0, 4) + (words ? "年" : separator);
  if (len > 4) out += gbk::Sub(date, 4, 2) + (words ? "月" : separator);
  if (len > 6) out += gbk::Sub(date, 6) + (words ? "日" : "");
  // A year or month text ends in a separator here: "2024-03-" becomes "2024-03".
  if (!words && out.ends_with(separator)) out.erase(out.size() - separator.size());
  return out;
}

int CheckDateText(std::string& date) {
  if (Len(date) < 8) return -1;
  int year = Part(date, 0, 4), month = Part(date, 4, 2), day = Part(date, 6);
  if (year < 1900) return -2;
  if (month < 1 || month > 12) return -3;
  if (day < 1 || day > DaysInMonth(year, month)) return -4;
  // With "2024 3 5" the parts 2024, 3 and 5 give 20240305, so blanks become zeros. On an error the
  // text stays as typed.
  date = FormatString("%d", year * 10000 + month * 100 + day);
  return 0;
}

void FillMonthCombo(std::vector<std::string>& items, bool addBlank) {
  items.clear();
  if (addBlank) items.emplace_back();
  for (int m = 1; m <= 12; ++m) items.push_back(FormatString("%s 月", FormatString("%02d", m).c_str()));
}

std::string FormatDateRange(const std::string& fromText, const std::string& toText,
                            const std::string& s, bool complete) {
  std::string from = fromText;
  std::string to = toText.empty() ? fromText : toText;
  auto goodLength = [](const std::string& t) {
    std::size_t n = Len(t);
    return n == 4 || n == 6 || n == 8;
  };
  if (!goodLength(from) || !goodLength(to)) return {};
  const std::string tilde = "～";
  if (!complete) {
    if (from == to) return FormatDateText(from, s);
    return FormatDateText(from, s) + tilde + FormatDateText(to, s);
  }
  if (!NormalizeDateRange(from, to)) return {};
  const std::string y = gbk::Sub(from, 0, 4), m = gbk::Sub(from, 4, 2), d = gbk::Sub(from, 6);
  const std::string y2 = gbk::Sub(to, 0, 4), m2 = gbk::Sub(to, 4, 2), d2 = gbk::Sub(to, 6);
  const bool w = s.empty();
  const bool wholeMonths = Part(from, 6) == 1 && Part(to, 6) == DaysInMonth(Part(to, 0, 4), Part(to, 4, 2));
  const bool sameMonth = gbk::Sub(from, 0, 6) == gbk::Sub(to, 0, 6);
  const bool sameYear = y == y2;
  const bool wholeYears = m == "01" && m2 == "12";
  // A single day must be caught first, or the same-month form below would show it as a range of
  // one day.
  if (from == to) return w ? y + "年" + m + "月" + d + "日" : y + s + m + s + d;
  if (wholeMonths) {
    if (sameMonth) return w ? y + "年" + m + "月" : y + s + m;
    // Tested before the plain same-year case, which would show the year 2024 as "2024年01月～12月".
    // wholeYears counts only with wholeMonths, since it looks at months alone.
    if (sameYear && wholeYears) return w ? y + "年" : y;
    if (sameYear) return w ? y + "年" + m + "月" + tilde + m2 + "月" : y + s + m + tilde + m2;
    if (wholeYears) return w ? y + "年" + tilde + y2 + "年" : y + tilde + y2;
    return w ? y + "年" + m + "月" + tilde + y2 + "年" + m2 + "月" : y + s + m + tilde + y2 + s + m2;
  }
  if (sameMonth) return w ? y + "年" + m + "月" + d + "日" + tilde + d2 + "日" : y + s + m + s + d + tilde + d2;
  if (sameYear)
    return w ? y + "年" + m + "月" + d + "日" + tilde + m2 + "月" + d2 + "日"
             : y + s + m + s + d + tilde + m2 + s + d2;
  return w ? y + "年" + m + "月" + d + "日" + tilde + y2 + "年" + m2 + "月" + d2 + "日"
           : y + s + m + s + d + tilde + y2 + s + m2 + s + d2;
}
