/*
 * Converts between calendar dates, Jet day numbers and texts, and supplies the date arithmetic the
 * SQL date functions build on. Calendar dates go through a count of days from 1970 that is shifted
 * to Jet's day 0. A day number is split into whole day and seconds, and sums are done on a
 * straight line of seconds, because the stored fraction runs backwards for days before day 0. Date
 * arguments come in through DateArg, which takes numbers as they are and leaves the range check to
 * SplitDayNumber or InDateRange.
 */
#include "foundation/jetsql/jet_dates.h"

#include <cmath>

#include "foundation/jetsql/jet_function_support.h"

namespace jetsql::detail {
namespace {

// Day index of 1970-01-01.
constexpr std::int64_t kUnixEpochIndex = 25569;
// Day numbers of 0100-01-01 and of the end of 9999-12-31.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958466.0;

// Days since 1970-01-01 (H. Hinnant's civil calendar algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, so the leap day falls at its end and the month lengths
  // before it follow one formula.
  y -= m <= 2;
  // Rounded down for negative years, so that the year within the 400-year era is 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The -3 becomes unsigned and the sum wraps back to the right value: March gives 0, January 10
  // and February 11.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460 of an era, a February 29, gives (1460
  // - 1) / 365 = 3, so it stays in the fourth year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// The month indexes the table and must be 1 to 12; callers check it first.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::int64_t DayIndexOf(int year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochIndex;
}

void DateOfDayIndex(std::int64_t dayIndex, int& year, int& month, int& day) {
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(dayIndex - kUnixEpochIndex, y, m, d);
  year = static_cast<int>(y);
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// The lower bound is one day below the first day because times are subtracted there: 0100-01-01
// 18:00 is -657434.75. The upper bound is excluded, and NaN fails both tests.
bool InDateRange(double dn) { return dn > kFirstDay - 1 && dn < kLastDay; }

bool SplitDayNumber(double dn, DateParts& out) {
  if (!std::isfinite(dn) || !InDateRange(dn)) return false;
  // Cut toward zero, not down: -1.25 is day -1 with a fraction of 0.25, hence 06:00. Both 0.25 and
  // -0.25 read as day 0 at 06:00.
  double datePart = std::trunc(dn);
  std::int64_t index = static_cast<std::int64_t>(datePart);
  std::int64_t secs = std::llround(std::fabs(dn - datePart) * 86400.0);
  // Rounding can reach a full day: 1.999999 gives 86400 seconds and becomes day 2 at 00:00. Time
  // runs forward within negative days too, so the index goes up there as well.
  if (secs >= 86400) {
    ++index;
    secs -= 86400;
  }
  out.dayIndex = index;
  DateOfDayIndex(index, out.year, out.month, out.day);
  out.hour = static_cast<int>(secs / 3600);
  out.minute = static_cast<int>(secs / 60 % 60);
  out.second = static_cast<int>(secs % 60);
  // Checked again because that rounding can push the last day into year 10000. The parts are
  // already written when this returns false.
  return out.year >= 100 && out.year <= 9999;
}

double DayNumberOf(std::int64_t dayIndex, std::int64_t secondOfDay) {
  double t = static_cast<double>(secondOfDay) / 86400.0;
  return dayIndex < 0 ? static_cast<double>(dayIndex) - t : static_cast<double>(dayIndex) + t;
}

std::int64_t LinearSeconds(const DateParts& p) {
  return p.dayIndex * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

double DayNumberOfLinear(std::int64_t s) {
  // Rounded down so that the second of day is 0 to 86399. For -900 the day is -1 and the second
  // 85500.
  std::int64_t day = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  return DayNumberOf(day, s - day * 86400);
}

int WeekdayOf(std::int64_t dayIndex, int firstDay) {
  // Day index 0 (1899-12-30) was a Saturday.
  int sundayBased = static_cast<int>(((dayIndex % 7) + 7 + 6) % 7) + 1;
  return (sundayBased - firstDay + 7) % 7 + 1;
}

namespace {

// A cursor over the text. A step that fails leaves the position where it was, so alternatives can
// be tried one after another.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  // Stops after nine digits so that int cannot overflow; digits beyond that stay in the text for
  // the next step.
  bool Number(int& v, int& digits) {
    std::size_t start = i_;
    v = 0;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9' && i_ - start < 9) v = v * 10 + (s_[i_++] - '0');
    digits = static_cast<int>(i_ - start);
    return digits > 0;
  }
  bool Take(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool TakeNoCase(std::string_view word) {
    if (s_.size() - i_ < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
      if ((s_[i_ + k] | 0x20) != (word[k] | 0x20)) return false;
    i_ += word.size();
    return true;
  }
  char Peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  std::size_t pos() const { return i_; }
  void Reset(std::size_t p) { i_ = p; }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// The number of digits decides, not the value: "24" is 2024 but "0024" stays 24, which the range
// check in ParseDateText then refuses.
int WindowYear(int y, int digits) {
  if (digits > 2) return y;
  return y < 30 ? 2000 + y : 1900 + y;
}

}  // namespace

bool ParseDateText(std::string_view text, double& dayNumber) {
  Scanner sc(text);
  sc.SkipBlanks();
  bool haveDate = false;
  int y = 0, mo = 0, d = 0;
  std::size_t save = sc.pos();
  int a, na;
  if (sc.Number(a, na)) {
    char sep = sc.Peek();
    if (sep == '-' || sep == '/' || sep == '.') {
      sc.Take(std::string_view(&sep, 1));
      int b, nb, c, nc;
      // The second separator must equal the first, so "2024-1/5" is no date.
      if (!sc.Number(b, nb) || !sc.Take(std::string_view(&sep, 1)) || !sc.Number(c, nc)) return false;
      if (na == 4) {
        y = a;
        mo = b;
        d = c;
      } else if (na <= 2 && sep != '.' && (nc == 4 || nc <= 2)) {
        // Without a four-digit year in front the month comes first: "3/4/24" is 2024-03-04. Dots
        // are accepted only with the year in front.
        mo = a;
        d = b;
        y = WindowYear(c, nc);
      } else {
        return false;
      }
      haveDate = true;
    } else if (sc.Take("年")) {
      int b, nb, c, nc;
      if (!sc.Number(b, nb) || !sc.Take("月") || !sc.Number(c, nc)) return false;
      sc.Take("日");
      y = WindowYear(a, na);
      mo = b;
      d = c;
      haveDate = true;
    } else {
      // The digits were not the start of a date and may be an hour, as in "8:30", so they are read
      // again below.
      sc.Reset(save);
    }
  }
  std::int64_t secs = 0;
  bool haveTime = false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) {
    int h, nh, m, nm, s = 0, ns;
    bool pm = false, am = false;
    if (sc.Take("上午"))
      am = true;
    else if (sc.Take("下午"))
      pm = true;
    if (!sc.Number(h, nh) || !sc.Take(":") || !sc.Number(m, nm)) return false;
    if (sc.Take(":") && !sc.Number(s, ns)) return false;
    sc.SkipBlanks();
    // The longer word is tried first; after "A" alone the "M" of "AM" would be left over and the
    // text refused.
    if (sc.TakeNoCase("AM") || sc.TakeNoCase("A"))
      am = true;
    else if (sc.TakeNoCase("PM") || sc.TakeNoCase("P"))
      pm = true;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    if (am || pm) {
      if (h < 1 || h > 12) return false;
      // 12 AM becomes hour 0 and 12 PM stays 12.
      h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || m > 59 || s > 59) return false;
    secs = h * 3600 + m * 60 + s;
    haveTime = true;
  }
  if (!haveDate && !haveTime) return false;
  std::int64_t index = 0;
  if (haveDate) {
    // The month is tested before DaysInMonth uses it as an index.
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return false;
    index = DayIndexOf(y, mo, d);
  }
  dayNumber = DayNumberOf(index, secs);
  return true;
}

bool DateArg(sqlite3_context* ctx, sqlite3_value* v, double& dn) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      dn = sqlite3_value_double(v);
      return true;
    case SQLITE_TEXT: {
      TextArg t(v);
      // The date reading goes first. "1.5" has no second dot, so it fails as a date and counts as
      // day number 1.5.
      if (ParseDateText(t.view(), dn) || ParseNumberText(t.view(), dn)) return true;
      break;
    }
    default:
      break;
  }
  ResultError(ctx, kTypeMismatch);
  return false;
}

}  // namespace jetsql::detail
