#include "foundation/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "foundation/quick_rounding.h"
#include "foundation/text_helpers.h"

namespace {

// Reads a number the way "%lf" does on a plain number text; 0.0 when none can be read.
double ReadDouble(std::string_view text) {
  double v = 0.0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() ? v : 0.0;
}

// Reads an integer the way "%d" does on a plain number text, saturating at the limits.
long long ReadInteger(std::string_view text, long long lo, long long hi) {
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) return text.starts_with('-') ? lo : hi;
  if (r.ec != std::errc()) return 0;
  return v < lo ? lo : (v > hi ? hi : v);
}

std::string Blanks(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

std::string PadLeft(const std::string& s, int width) {
  return FormatString("%*s", width, s.c_str());
}

// The text of "%.*f" without the printf machinery (a grid formats numbers by the hundred
// thousand); the same digits, the printf form for what to_chars does not take.
std::string FixedText(double value, int decimals) {
  if (decimals >= 0 && decimals <= 40 && std::isfinite(value)) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error == std::errc()) return std::string(buffer, end);
  }
  return FormatString("%.*f", decimals, value);
}

// The significant digits of a printed number (leading zeros do not count).
int SignificantDigits(std::string_view text) {
  int count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') continue;
    if (count > 0 || c != '0') ++count;
  }
  return count;
}

}  // namespace

double PowerOfTen(int n) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return kPowers[n < 0 ? 0 : (n > 22 ? 22 : n)];
}

namespace {

// std::pow(10.0, -decimals - 3) for the usual decimals, worked out once at start-up: the
// same values the call gives each time.
const std::array<double, 16> kFinest = [] {
  std::array<double, 16> finest{};
  for (int d = 0; d < 16; ++d) finest[static_cast<std::size_t>(d)] = std::pow(10.0, -d - 3);
  return finest;
}();

double FinestNudge(int decimals) {
  if (decimals >= 0 && decimals < 16) return kFinest[static_cast<std::size_t>(decimals)];
  return std::pow(10.0, -decimals - 3);
}

// The exact rest of a product: a * b = p + rest for p = a * b rounded (no overflow).
double ProductRest(double a, double b, double p) {
#if defined(__FMA__)
  return std::fma(a, b, -p);
#else
  // Dekker's product: each factor split into halves of 26 bits, whose products are exact.
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplit * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
#endif
}

}  // namespace

bool ScaledRounding(double value, int decimals, bool nudge, std::int64_t& scaled) {
  if (decimals < 0 || decimals > 9 || !std::isfinite(value)) return false;
  const double x = std::fabs(nudge ? NudgedForRounding(value, decimals) : value);
  const double unit = PowerOfTen(decimals);
  const double p = x * unit;
  if (!(p < 0x1p50)) return false;
  // p is the product rounded; the exact rest err (x * unit = p + err) is at most half a
  // unit in the last place of p, which is at most 1/16 below 2^50. In [0, 2^50) p's
  // floor is its truncation, and the whole number and the fraction are exact.
  const auto whole = static_cast<std::int64_t>(p);
  const double fraction = p - static_cast<double>(whole);
  bool up = false;
  if (fraction != 0.5) {
    // The fraction and a half are multiples of p's last place: when they differ they
    // differ by more than err, which cannot carry the exact value across the half. (No
    // branch on the side: which side a value lies on is not to be foreseen.)
    up = fraction > 0.5;
  } else {
    const double err = ProductRest(x, unit, p);
    if (err == 0) return false;  // a true half: printing decides
    up = err > 0;
  }
  const std::int64_t n = whole + (up ? 1 : 0);
  scaled = value < 0 ? -n : n;
  return true;
}

std::string ScaledText(std::int64_t scaled, int decimals, int minDec) {
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* p = end;
  std::uint64_t n = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  int kept = decimals;
  // Trailing decimal zeros beyond minDec are not written.
  while (kept > minDec && kept > 0 && n % 10 == 0) {
    n /= 10;
    --kept;
  }
  for (int i = 0; i < kept; ++i) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (kept > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  if (scaled < 0) *--p = '-';
  return std::string(p, end);
}

double NudgedForRounding(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const double s = value >= 0 ? 1.0 : -1.0;
  const double finest = FinestNudge(decimals);
  double nudged = value + s * std::min(1e-10, finest);
  // From about two million up the nudge is smaller than half the spacing of doubles and
  // vanishes in the addition, and 3000000.005 (stored just below the half) would round
  // down. One step to the next double away from zero does its work instead, as long as
  // that step lies far below the last decimal kept (near 1e15 it would be a whole 0.125).
  if (nudged == value) {
    const double step = std::nextafter(value, s * HUGE_VAL);
    if (std::fabs(step - value) <= finest) nudged = step;
  }
  return nudged;
}

double RoundTo(double value, int decimals) {
  if (decimals < 0) return value;
  return ReadDouble(FixedText(NudgedForRounding(value, decimals), decimals));
}

namespace {

// The digits of the value rounded to maxDec decimals, without sign (the value becomes the
// rounded one): the rounded value printed, read back and printed again. A printed text of
// at most 15 significant digits reads back to a double that prints as the same text, so
// then the first print gives every later one.
std::string RoundedDigits(double& value, int maxDec) {
  const std::string rounded = FixedText(NudgedForRounding(value, maxDec), maxDec);
  if (std::isfinite(value) && SignificantDigits(rounded) <= 15) {
    value = TextToDouble(rounded);
    return rounded[0] == '-' ? rounded.substr(1) : rounded;
  }
  value = TextToDouble(FixedText(ReadDouble(rounded), maxDec));
  return FixedText(std::fabs(value), maxDec);
}

// Trailing zeros dropped down to minDec decimals (and a point left alone).
void DropTrailingZeros(std::string& digits, int minDec) {
  const std::size_t point = digits.find('.');
  if (point == std::string::npos) return;
  while (digits.size() - point - 1 > static_cast<std::size_t>(minDec) && digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
}

}  // namespace

std::string FormatNumber(double value, int width, int minDec, int maxDec, bool showZero,
                         const std::string& prefix) {
  std::string result;
  if (showZero && std::fabs(value) < kZeroTolerance) {
    // 0.0 rather than the value itself, so a tiny negative never shows as "-0.00".
    result = width == 0 ? FormatString("%.*f", minDec, 0.0) : FormatString("%*.*f", width, minDec, 0.0);
  } else {
    width = width < 0 ? -width : width;
    if (minDec < 0) minDec = 0;
    if (maxDec < minDec) maxDec = minDec;
    std::string digits = RoundedDigits(value, maxDec);
    if (SignOf(value) == 0) {
      result = Blanks(width);
    } else {
      DropTrailingZeros(digits, minDec);
      const std::size_t point = digits.find('.');
      const int neg = value < 0 ? 1 : 0;
      const int len = static_cast<int>(digits.size());
      const int intDigits = static_cast<int>(point == std::string::npos ? digits.size() : point);
      if (width > 0 && len + neg > width) {
        result.assign(static_cast<std::size_t>(width), '*');
      } else if (width > 0 && len + (intDigits - 1) / 3 + neg > width) {
        result = PadLeft(digits, width);
        if (neg) result[result.size() - digits.size() - 1] = '-';
      } else {
        std::string grouped = neg ? "-" : "";
        for (int i = 0; i < len; ++i) {
          int fromPoint = intDigits - i;  // distance of an integer digit from the point
          if (i > 0 && i < intDigits && fromPoint % 3 == 0) grouped += ',';
          grouped += digits[static_cast<std::size_t>(i)];
        }
        result = PadLeft(grouped, width);
      }
    }
  }
  if (!prefix.empty()) {
    std::string trimmed = TrimChars(result, kBlankSet);
    if (!trimmed.empty()) result = prefix + trimmed;
  }
  return result;
}

std::string FormatIntAsNumber(int value, int width, int minDec, int maxDec, bool showZero,
                              const std::string& prefix) {
  return FormatNumber(static_cast<double>(value), width, minDec, maxDec, showZero, prefix);
}

std::string FormatPlainNumber(double value) { return FormatPlainNumber(value, 0, 6); }

std::string FormatPlainNumber(double value, int minDec, int maxDec) {
  // Zero (either sign) rounds to zero at every number of decimals: nothing is shown. Half
  // the amounts of a ledger are zero; they skip the printing below.
  if (value == 0) return {};
  if (minDec < 0) minDec = 0;
  if (maxDec < minDec) maxDec = minDec;
  // The digits the printing below gives, from the rounded whole number of the last
  // decimal: below 10^15 of them the text has at most 15 significant digits and reads
  // back as that number divided by 10^maxDec.
  std::int64_t scaled = 0;
  if ((ScaledRoundingQuick(value, maxDec, true, scaled) || ScaledRounding(value, maxDec, true, scaled)) &&
      scaled < 1'000'000'000'000'000 &&
      scaled > -1'000'000'000'000'000) {
    if (scaled == 0 || SignOf(static_cast<double>(scaled) / PowerOfTen(maxDec)) == 0) return {};
    return ScaledText(scaled, maxDec, minDec);
  }
  std::string digits = RoundedDigits(value, maxDec);
  if (SignOf(value) == 0) return {};
  DropTrailingZeros(digits, minDec);
  return value < 0 ? "-" + digits : digits;
}

bool IsNumberText(std::string_view text, int maxInt, int maxDec) {
  if (text.find('-', 1) != std::string_view::npos) return false;
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.starts_with("0.")) text.remove_prefix(1);
  std::size_t point = text.find('.');
  if (maxDec == 0 && point != std::string_view::npos) return false;
  std::string_view intPart = text.substr(0, point);
  std::string_view decPart = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!IsAllDigits(intPart) || !IsAllDigits(decPart)) return false;
  while (!intPart.empty() && intPart.front() == '0') intPart.remove_prefix(1);
  while (!decPart.empty() && decPart.back() == '0') decPart.remove_suffix(1);
  if (maxInt > 0 && intPart.size() > static_cast<std::size_t>(maxInt)) return false;
  if (maxDec > 0 && decPart.size() > static_cast<std::size_t>(maxDec)) return false;
  return true;
}

double StrToDoubleC(const char* text, char** end) {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text, end, c);
}

double ValueAsPrinted(double value, int decimals) {
  return StrToDoubleC(FormatString("%.*f", decimals, value).c_str());
}

double TextToDouble(std::string_view text) {
  return IsNumberText(text, -1, -1) ? ReadDouble(text) : 0.0;
}

int TextToInt(std::string_view text, int def) {
  if (TrimChars(text, kBlankSet).empty()) return def;
  if (!IsNumberText(text, -1, -1)) return 0;
  return static_cast<int>(ReadInteger(text, INT_MIN, INT_MAX));
}

std::int32_t TextToLong(std::string_view text, std::int32_t def) {
  if (TrimChars(text, kBlankSet).empty()) return def;
  if (!IsNumberText(text, -1, -1)) return 0;
  return static_cast<std::int32_t>(ReadInteger(text, INT32_MIN, INT32_MAX));
}

int SignOf(double value) {
  if (value > kZeroTolerance) return 1;
  if (value < -kZeroTolerance) return -1;
  return 0;
}

int AbsInt(int value) { return value == INT_MIN ? INT_MAX : (value < 0 ? -value : value); }

bool FormatIntFixed(int value, std::string& out, int width, bool keepZero) {
  if (value == 0 && !keepZero) {
    out.clear();
    return false;
  }
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  out = std::to_string(magnitude);
  if (width < 0) width = 0;
  bool ok = value >= 0;
  if (out.size() > static_cast<std::size_t>(width)) {
    out.erase(0, out.size() - static_cast<std::size_t>(width));
    ok = false;
  }
  out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
  return ok;
}

bool ReformatIntText(std::string& text, int width, bool keepZero) {
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  int value = static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
  return FormatIntFixed(value, text, width, keepZero);
}

std::string IntToFixedText(int value, int width) {
  std::string out;
  FormatIntFixed(value, out, width, true);
  return out;
}

std::string MakeNumberFormat(int decimals) {
  std::string format = "#,##0";
  if (decimals > 0) format += "." + std::string(static_cast<std::size_t>(decimals), '0');
  return format;
}

std::string IntToChineseDigits(int value) {
  static const char* const kDigits[] = {"○", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  std::string out;
  for (char c : std::to_string(value)) {
    if (c >= '0' && c <= '9')
      out += kDigits[c - '0'];
    else
      out += c;
  }
  return out;
}
