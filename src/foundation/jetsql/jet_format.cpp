// Jet's Format(value[, format]): the named formats ("Fixed", "Standard", "Percent",
// "Short Date", ...) and custom number, date and text formats. Numbers round half away
// from zero, as Format does; a value that rounds to zero is shown without a minus sign.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"
#include "foundation/gbk.h"
#include "foundation/jetsql/jet_dates.h"
#include "foundation/jetsql/jet_function_support.h"

namespace jetsql::detail {
namespace {

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through unchanged.
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Needs i <= s.size(), as the unsigned subtraction would wrap otherwise.
bool StartsNoCase(std::string_view s, std::size_t i, std::string_view word) {
  return s.size() - i >= word.size() && EqualsNoCase(s.substr(i, word.size()), word);
}

// Sections of a format, split at ";" outside quotes and escapes.
std::vector<std::string_view> Sections(std::string_view f) {
  // The result has at least one element, even for an empty format, so callers may take the first
  // without a test. The views point into f, which must outlive them.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '\\') {
      // Steps over the escaped character, so \; does not end a section.
      ++i;
    } else if (!quoted && c == ';') {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

// Appends the literal at f[i] (a quoted text, an escaped character or one character)
// and advances i past it.
void TakeLiteral(std::string_view f, std::size_t& i, std::string& out) {
  if (f[i] == '"') {
    std::size_t close = f.find('"', i + 1);
    // An unclosed quote runs to the end of the format. i then ends up one past the size, so
    // callers must test with i < f.size() before reading on.
    if (close == std::string_view::npos) close = f.size();
    out.append(f.substr(i + 1, close - i - 1));
    i = close + 1;
    return;
  }
  // A backslash at the very end has nothing to escape and is taken as the literal itself.
  if (f[i] == '\\' && i + 1 < f.size()) ++i;
  std::size_t start = i;
  // Moves i over one whole UTF-8 character, so its bytes stay together.
  gbk::DecodeUtf8(f, i);
  out.append(f.substr(start, i - start));
}

// ---- numbers ----

struct NumToken {
  enum Kind { Literal, Digit, Point, Comma, Exponent } kind;
  std::string text;  // Literal: the text; Digit: "0" or "#"; Exponent: "E+" etc.
};

// Splits a number section into tokens. An E counts as an exponent only when a sign follows;
// otherwise it is a literal like other unknown characters.
std::vector<NumToken> NumberTokens(std::string_view f) {
  std::vector<NumToken> toks;
  std::size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    if (c == '0' || c == '#') {
      toks.push_back({NumToken::Digit, std::string(1, c)});
      ++i;
    } else if (c == '.') {
      toks.push_back({NumToken::Point, "."});
      ++i;
    } else if (c == ',') {
      toks.push_back({NumToken::Comma, ","});
      ++i;
    } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      toks.push_back({NumToken::Exponent, std::string(f.substr(i, 2))});
      i += 2;
    } else {
      std::string lit;
      TakeLiteral(f, i, lit);
      toks.push_back({NumToken::Literal, lit});
    }
  }
  return toks;
}

// Puts a comma wherever the number of digits still to come is a multiple of three: in 1234567 six
// digits follow the 1 and three follow the 4, giving 1,234,567.
std::string Group(const std::string& digits) {
  std::string out;
  std::size_t n = digits.size();
  for (std::size_t k = 0; k < n; ++k) {
    out.push_back(digits[k]);
    std::size_t left = n - k - 1;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// Formats |x| (already chosen section, no sign handling) with one number section.
std::string FormatNumberSection(double x, std::string_view section, bool& roundedToZero) {
  // Works in three passes: find the zones and count placeholders, scale and round x, then lay the
  // digits into the tokens. With "#,##0.00", 1234.5 rounds to 1234.50, its integer part is grouped
  // as 1,234 and the result is 1,234.50. A zone index equal to toks.size() means that the zone is
  // absent.
  std::vector<NumToken> toks = NumberTokens(section);
  // Zones: integer digits, fraction digits (after the first point), exponent digits.
  std::size_t point = toks.size(), exponent = toks.size();
  for (std::size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].kind == NumToken::Point && point == toks.size() && exponent == toks.size()) point = k;
    if (toks[k].kind == NumToken::Exponent && exponent == toks.size()) exponent = k;
  }
  std::size_t intEnd = std::min(point, exponent);
  std::size_t lastIntDigit = toks.size(), firstIntDigit = toks.size();
  for (std::size_t k = 0; k < intEnd; ++k)
    if (toks[k].kind == NumToken::Digit) {
      if (firstIntDigit == toks.size()) firstIntDigit = k;
      lastIntDigit = k;
    }
  bool grouping = false;
  int scale = 0, percent = 0;
  for (std::size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].kind == NumToken::Comma && k < intEnd) {
      // A comma between the first and last integer placeholder turns on grouping for the whole
      // number; where it stands makes no difference.
      if (firstIntDigit < k && k < lastIntDigit)
        grouping = true;
      else if (firstIntDigit != toks.size() && k > lastIntDigit)
        ++scale;  // a comma right of the digits divides by a thousand
    }
    if (toks[k].kind == NumToken::Literal && toks[k].text == "%") ++percent;
  }
  // Scaling comes before rounding, so the placeholders apply to the number as shown: 0.256 with
  // "0.0%" becomes 25.6%.
  for (int k = 0; k < percent; ++k) x *= 100;
  for (int k = 0; k < scale; ++k) x /= 1000;

  int fracCount = 0, expZeros = 0, intZeros = 0;
  bool seenZero = false;
  for (std::size_t k = 0; k < toks.size(); ++k) {
    if (toks[k].kind != NumToken::Digit) continue;
    if (k < intEnd) {
      // Every placeholder from the leftmost 0 on shows a digit.
      if (toks[k].text == "0") seenZero = true;
      if (seenZero) ++intZeros;
    } else if (k < exponent) {
      ++fracCount;
    } else {
      if (toks[k].text == "0") ++expZeros;
    }
  }
  int intCount = 0;
  for (std::size_t k = 0; k < intEnd; ++k)
    if (toks[k].kind == NumToken::Digit) ++intCount;

  int exp10 = 0;
  if (exponent != toks.size() && x != 0) {
    // The mantissa gets as many integer digits as there are integer placeholders, at least one.
    // For 12345 and "0.00E+00" the exponent is 4 and the mantissa 1.23. Zero is kept out of this
    // branch because its logarithm is not finite.
    int lead = std::max(intCount, 1);
    exp10 = static_cast<int>(std::floor(std::log10(x))) - (lead - 1);
    double m = RoundHalfAway(x / std::pow(10.0, exp10), fracCount);
    // Rounding can add a digit: 9.999 with two decimals becomes 10.00, so the exponent goes up by
    // one and the mantissa is worked out again as 1.00.
    if (m >= std::pow(10.0, lead)) {
      ++exp10;
      m = RoundHalfAway(x / std::pow(10.0, exp10), fracCount);
    }
    x = m;
  } else {
    x = RoundHalfAway(x, fracCount);
  }
  // Lets FormatNumber drop the minus, so -0.004 with "0.00" shows 0.00.
  roundedToZero = x == 0;
  const std::string all = FormatString("%.*f", fracCount, x);
  std::size_t dot = all.find('.');
  std::string intDigits = all.substr(0, dot);
  std::string fracDigits = dot == std::string::npos ? std::string() : all.substr(dot + 1);
  // A lone zero is dropped, then put back by the padding below if a 0 placeholder asks for it: 0.5
  // gives .5 with "#.##" but 0.5 with "0.##".
  if (intDigits == "0") intDigits.clear();
  while (static_cast<int>(intDigits.size()) < intZeros) intDigits.insert(intDigits.begin(), '0');
  std::size_t lastNonZero = fracDigits.find_last_not_of('0');

  std::string out;
  if (grouping || intCount == 0) {
    // Literals before the digits, the digits (grouped), literals after them.
    std::string digits = grouping ? Group(intDigits) : intDigits;
    bool placed = false;
    for (std::size_t k = 0; k < intEnd; ++k) {
      if (toks[k].kind == NumToken::Literal) out += toks[k].text;
      if (toks[k].kind == NumToken::Digit && !placed) {
        out += digits;
        placed = true;
      }
    }
    // A section with no integer placeholder still shows the integer part: 12.5 with ".00" gives
    // 12.50.
    if (!placed) out += digits;
  } else {
    // Digits fill the placeholders from the right; extra digits go to the leftmost one.
    std::vector<std::string> slot(intEnd);
    // Counts the digits not yet placed. With "000-0000", 5551234 fills the last four places with
    // 1234 and the first three with 555, giving 555-1234; an eighth digit would join the leftmost
    // place.
    std::size_t remaining = intDigits.size();
    for (std::size_t k = intEnd; k-- > 0;) {
      if (toks[k].kind != NumToken::Digit) continue;
      if (k == firstIntDigit) {
        slot[k] = intDigits.substr(0, remaining);
        remaining = 0;
      } else if (remaining > 0) {
        slot[k] = intDigits.substr(remaining - 1, 1);
        --remaining;
      }
    }
    for (std::size_t k = 0; k < intEnd; ++k) {
      if (toks[k].kind == NumToken::Literal) out += toks[k].text;
      if (toks[k].kind == NumToken::Digit) out += slot[k];
    }
  }
  int fracIndex = 0;
  for (std::size_t k = intEnd; k < toks.size(); ++k) {
    const NumToken& t = toks[k];
    switch (t.kind) {
      case NumToken::Literal:
        out += t.text;
        break;
      case NumToken::Point:
        // Only the point that divides the zones is shown; later ones are dropped.
        if (k == point) out += '.';
        break;
      case NumToken::Comma:
        break;
      case NumToken::Digit:
        if (k < exponent) {
          std::size_t idx = static_cast<std::size_t>(fracIndex++);
          // A 0 shows its digit in any case, while a # shows it only up to the last digit that is
          // not zero, so 1.5 with "0.0##" gives 1.5.
          bool show = t.text == "0" || (lastNonZero != std::string::npos && idx <= lastNonZero);
          if (show && idx < fracDigits.size()) out += fracDigits[idx];
        }
        break;
      case NumToken::Exponent: {
        out += t.text[0];
        // A negative exponent shows its sign in either form; a plus appears only for E+.
        if (exp10 < 0)
          out += '-';
        else if (t.text[1] == '+')
          out += '+';
        std::string e = std::to_string(std::abs(exp10));
        while (static_cast<int>(e.size()) < std::max(expZeros, 1)) e.insert(e.begin(), '0');
        out += e;
        // the exponent's own placeholders are consumed here
        while (k + 1 < toks.size() && toks[k + 1].kind == NumToken::Digit) ++k;
        break;
      }
    }
  }
  return out;
}

// Picks the section by sign: first for positive, second for negative, third for zero, with the
// first standing in for missing or empty ones. The negative section supplies its own sign, so -5
// with "0;(0)" gives (5). The third is taken only for an exact zero, not for a value that rounds
// to zero.
std::string FormatNumber(double x, std::string_view format) {
  if (!std::isfinite(x)) return NumberText(x);
  std::vector<std::string_view> sections = Sections(format);
  std::string_view section = sections[0];
  bool signed_ = x < 0;
  if (x < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    signed_ = false;
  } else if (x == 0 && sections.size() >= 3 && !sections[2].empty()) {
    section = sections[2];
  }
  bool zero = false;
  std::string body = FormatNumberSection(std::fabs(x), section, zero);
  // The minus goes before the whole body, so ahead of leading literals too.
  return signed_ && !zero ? "-" + body : body;
}

// ---- dates ----

const char* const kMonthShort[] = {"1月", "2月", "3月", "4月", "5月", "6月",
                                   "7月", "8月", "9月", "10月", "11月", "12月"};
// Indexed by month - 1.
const char* const kMonthLong[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                  "七月", "八月", "九月", "十月", "十一月", "十二月"};
// Indexed by weekday - 1, so weekday 1 must be Sunday.
const char* const kDayShort[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
const char* const kDayLong[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// FormatDate calls itself with these layouts, so they must not contain c, ddddd, dddddd or ttttt,
// or the recursion would not end.
constexpr std::string_view kShortDate = "yyyy-mm-dd";
constexpr std::string_view kLongDate = "yyyy年m月d日";
constexpr std::string_view kLongTime = "hh:nn:ss";

std::string FormatDate(const DateParts& p, std::string_view f);

// Shows only the parts that carry information: a time on day 0 appears without a date, and a date
// at midnight without a time.
std::string GeneralDate(const DateParts& p) {
  bool hasTime = p.hour || p.minute || p.second;
  if (p.dayIndex == 0 && hasTime) return FormatDate(p, kLongTime);
  if (!hasTime) return FormatDate(p, kShortDate);
  return FormatDate(p, std::string(kShortDate) + " " + std::string(kLongTime));
}

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string FormatDate(const DateParts& p, std::string_view f) {
  // AM/PM anywhere switches the hours to the 12-hour clock.
  bool twelve = false;
  for (std::size_t i = 0; i < f.size(); ++i)
    if (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm")) twelve = true;
  // On the 12-hour clock 0 becomes 12 and 13 becomes 1.
  int hour = twelve ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
  int weekday = WeekdayOf(p.dayIndex, 1);
  std::string out;
  bool afterHour = false;  // an m right after an h means minutes
  std::size_t i = 0;
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < f.size() && Lower(f[i + n]) == c) ++n;
    return n;
  };
  while (i < f.size()) {
    char c = Lower(f[i]);
    std::size_t n;
    // The three half-day markers must be tested before the single letters, or the m in them would
    // be read as a month.
    if (StartsNoCase(f, i, "am/pm")) {
      std::string_view w = f.substr(i, 5);
      bool upper = w[0] == 'A';
      out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
      i += 5;
    } else if (StartsNoCase(f, i, "a/p")) {
      bool upper = f[i] == 'A';
      out += p.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
      i += 3;
    } else if (StartsNoCase(f, i, "ampm")) {
      out += p.hour < 12 ? "上午" : "下午";
      i += 4;
    } else if (c == 'y') {
      n = run('y');
      if (n >= 3) {
        char b[8];
        std::snprintf(b, sizeof b, "%04d", p.year);
        out += b;
      } else if (n == 2) {
        out += Two(p.year % 100);
      } else {
        // A single y is the day of the year, counted from 1: 1 February gives 32.
        out += std::to_string(p.dayIndex - DayIndexOf(p.year, 1, 1) + 1);
      }
      i += n;
    } else if (c == 'd') {
      n = run('d');
      if (n == 1) out += std::to_string(p.day);
      else if (n == 2) out += Two(p.day);
      else if (n == 3) out += kDayShort[weekday - 1];
      else if (n == 4) out += kDayLong[weekday - 1];
      else if (n == 5) out += FormatDate(p, kShortDate);
      else out += FormatDate(p, kLongDate);
      i += n;
    } else if (c == 'm') {
      n = run('m');
      // One or two m right after the hour mean minutes, so "hh:mm" shows minutes while "yyyy-mm"
      // shows the month. Three or more still give a month name.
      if (afterHour && n <= 2) {
        out += n == 1 ? std::to_string(p.minute) : Two(p.minute);
      } else if (n == 1) {
        out += std::to_string(p.month);
      } else if (n == 2) {
        out += Two(p.month);
      } else if (n == 3) {
        out += kMonthShort[p.month - 1];
      } else {
        out += kMonthLong[p.month - 1];
      }
      afterHour = false;
      i += n;
      continue;
    } else if (c == 'h') {
      n = run('h');
      out += n == 1 ? std::to_string(hour) : Two(hour);
      i += n;
      afterHour = true;
      // Skips the reset at the end of the loop, which would clear afterHour before the next part
      // is read.
      continue;
    } else if (c == 'n') {
      n = run('n');
      out += n == 1 ? std::to_string(p.minute) : Two(p.minute);
      i += n;
    } else if (c == 's') {
      n = run('s');
      out += n == 1 ? std::to_string(p.second) : Two(p.second);
      i += n;
    } else if (c == 'q') {
      // Integer division maps months to quarters: August gives 7 / 3 + 1 = 3.
      out += std::to_string((p.month - 1) / 3 + 1);
      ++i;
    } else if (c == 'w') {
      n = run('w');
      if (n == 1) {
        out += std::to_string(weekday);
      } else {
        // Weeks start on Sunday, and week 1 is the one holding 1 January. If that day is a
        // Wednesday (4), Saturday the 4th gives (3 + 4 - 1) / 7 + 1 = 1 and Sunday the 5th gives
        // (4 + 4 - 1) / 7 + 1 = 2.
        std::int64_t jan1 = DayIndexOf(p.year, 1, 1);
        out += std::to_string((p.dayIndex - jan1 + WeekdayOf(jan1, 1) - 1) / 7 + 1);
      }
      i += n;
    } else if (c == 'c') {
      out += GeneralDate(p);
      ++i;
    } else if (c == 't' && run('t') == 5) {
      out += FormatDate(p, kLongTime);
      i += 5;
    } else {
      TakeLiteral(f, i, out);
      // separators between h and m keep the minute meaning ("hh:mm")
      if (c == ':' || c == ' ') continue;
    }
    afterHour = false;
  }
  return out;
}

// True when a format section (outside literals) holds date parts and no digit
// placeholders.
bool IsDateFormat(std::string_view f) {
  bool date = false;
  for (std::size_t i = 0; i < f.size();) {
    char c = Lower(f[i]);
    // A single digit placeholder settles it as a number format, even after date letters.
    if (c == '0' || c == '#') return false;
    if (c == '"' || c == '\\') {
      std::string ignored;
      TakeLiteral(f, i, ignored);
      continue;
    }
    if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's' || c == 'q' || c == 'w' ||
        c == 'c' || c == 't')
      date = true;
    ++i;
  }
  return date;
}

// ---- texts ----

std::string FormatText(std::string_view text, std::string_view f) {
  std::string s(text);
  // Holds @ and & as they are, and each literal byte behind a \x01 marker, so a literal @ is not
  // mistaken for a placeholder.
  std::string pattern;
  bool lower = false, upper = false;
  for (std::size_t i = 0; i < f.size();) {
    if (f[i] == '<') {
      lower = true;
      ++i;
    } else if (f[i] == '>') {
      upper = true;
      ++i;
    } else if (f[i] == '!') {
      ++i;
    } else if (f[i] == '@' || f[i] == '&') {
      pattern.push_back(f[i]);
      ++i;
    } else {
      std::string lit;
      TakeLiteral(f, i, lit);
      // Literals are kept in their place; marked so they are not taken as placeholders.
      for (char c : lit) {
        pattern.push_back('\x01');
        pattern.push_back(c);
      }
    }
  }
  // Only ASCII letters change. If both < and > occur, upper case wins because it is applied
  // second.
  for (char& c : s) {
    if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  // Placeholders are filled from the right with the characters of the text.
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t start = i;
    gbk::DecodeUtf8(s, i);
    // Whole UTF-8 characters are stored, so one placeholder takes one character and not one byte.
    chars.emplace_back(s.substr(start, i - start));
  }
  std::size_t holders = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\x01') {
      ++i;
      continue;
    }
    ++holders;
  }
  // Without placeholders the text comes first and the literals follow; a format of only < or >
  // returns the text with its case changed.
  if (holders == 0) return pattern.empty() ? s : [&] {
    std::string lit;
    for (std::size_t i = 0; i < pattern.size(); i += 2) lit.push_back(pattern[i + 1]);
    return s + lit;
  }();
  std::vector<std::string> chunks;
  std::size_t next = chars.size();
  std::size_t holderIndex = holders;
  // Runs from the right and collects chunks in reverse, which the last loop turns round again. A
  // byte preceded by the marker is a literal, and the extra step back passes over that marker.
  for (std::size_t i = pattern.size(); i-- > 0;) {
    if (i > 0 && pattern[i - 1] == '\x01') {
      chunks.emplace_back(1, pattern[i]);
      --i;
      continue;
    }
    --holderIndex;
    std::string chunk;
    // The leftmost placeholder takes all the text that is left, so nothing is cut off: "@@@" with
    // abcde places e, then d, then abc.
    if (holderIndex == 0) {
      for (std::size_t k = 0; k < next; ++k) chunk += chars[k];
      next = 0;
    } else if (next > 0) {
      chunk = chars[--next];
    }
    // When the text runs out, @ leaves a space and & leaves nothing: ab gives a leading space with
    // "@@@" but plain ab with "&&&".
    if (chunk.empty() && pattern[i] == '@') chunk = " ";
    chunks.push_back(chunk);
  }
  std::string out;
  for (std::size_t k = chunks.size(); k-- > 0;) out += chunks[k];
  return out;
}

// ---- the function ----

const struct {
  std::string_view name;
  std::string_view custom;
} kNamedNumberFormats[] = {
    {"Currency", "￥#,##0.00;-￥#,##0.00"},
    {"Fixed", "0.00"},
    {"Standard", "#,##0.00"},
    {"Percent", "0.00%"},
    {"Scientific", "0.00E+00"},
};

// These names stand for ordinary layouts run through FormatDate. In Medium Time the AMPM marker
// switches to the 12-hour clock, so 15:05 becomes 03:05 下午.
const struct {
  std::string_view name;
  std::string_view custom;
} kNamedDateFormats[] = {
    {"Long Date", kLongDate}, {"Medium Date", kShortDate}, {"Short Date", kShortDate},
    {"Long Time", kLongTime}, {"Medium Time", "hh:nn AMPM"}, {"Short Time", "hh:nn"},
};

// Tries the named formats, then dates, numbers and texts. The names must come before the date
// test, because "Fixed" contains a d and would pass for a date format. A text that fits neither
// number nor date is handed back as it is by those formats.
void Format(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Leaving without setting a result makes SQLite return NULL.
  if (IsNull(argv[0])) return;
  TextArg formatArg(argc > 1 ? argv[1] : argv[0]);
  std::string_view format = argc > 1 ? formatArg.view() : std::string_view();
  TextArg valueText(argv[0]);
  double number = 0;
  bool numeric = IsNumber(argv[0]);
  if (numeric) {
    number = sqlite3_value_double(argv[0]);
  } else if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
    // A text that reads as a number is treated like one from here on.
    numeric = ParseNumberText(valueText.view(), number);
  }
  if (format.empty() || EqualsNoCase(format, "General Number")) {
    ResultText(ctx, numeric ? NumberText(number) : std::string(valueText.view()));
    return;
  }
  for (const auto& named : kNamedNumberFormats)
    if (EqualsNoCase(format, named.name)) {
      ResultText(ctx, numeric ? FormatNumber(number, named.custom) : std::string(valueText.view()));
      return;
    }
  const struct {
    std::string_view name, yes, no;
  } kTruth[] = {{"Yes/No", "Yes", "No"}, {"True/False", "True", "False"}, {"On/Off", "On", "Off"}};
  for (const auto& t : kTruth)
    if (EqualsNoCase(format, t.name)) {
      ResultText(ctx, numeric ? (number != 0 ? t.yes : t.no) : valueText.view());
      return;
    }
  std::string_view dateFormat;
  bool general = EqualsNoCase(format, "General Date");
  for (const auto& named : kNamedDateFormats)
    if (EqualsNoCase(format, named.name)) dateFormat = named.custom;
  // Only the first section decides whether this is a date format, and only that section is used.
  if (!general && dateFormat.empty() && IsDateFormat(Sections(format)[0])) dateFormat = Sections(format)[0];
  if (general || !dateFormat.empty()) {
    // A number is taken as a day number; a text has to parse as a date first.
    double dn = number;
    if (!numeric && !(sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseDateText(valueText.view(), dn))) {
      ResultText(ctx, valueText.view());
      return;
    }
    DateParts p;
    // A day number that cannot be split into date parts raises the overflow error.
    if (!SplitDayNumber(dn, p)) {
      ResultError(ctx, kOverflow);
      return;
    }
    ResultText(ctx, general ? GeneralDate(p) : FormatDate(p, dateFormat));
    return;
  }
  if (numeric) {
    ResultText(ctx, FormatNumber(number, format));
    return;
  }
  std::string_view section = Sections(format)[0];
  if (section.find_first_of("@&<>") == std::string_view::npos) {
    ResultText(ctx, valueText.view());  // a number format leaves a text as it is
    return;
  }
  ResultText(ctx, FormatText(valueText.view(), section));
}

}  // namespace

int RegisterFormatFunction(sqlite3* db) {
  // Both argument counts share one function, which reads argc to see whether a format was given.
  static const ScalarDef defs[] = {
      {"jet_format", 1, Format},
      {"jet_format", 2, Format},
  };
  return RegisterScalars(db, defs, std::size(defs));
}

}  // namespace jetsql::detail
