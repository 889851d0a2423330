#include "formula/formula_numbers.h"

#include "foundation/numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace formula {

namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Fallback for texts whose value lies outside the range of a double: strtod in the C
// locale gives the same infinity or zero the C conversion would.
double ReadOutOfRange(const char* begin, const char* end) {
  static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  std::string copy(begin, end);
  return strtod_l(copy.c_str(), nullptr, cLocale);
}

// Prints value with the given decimals in fixed notation (C locale).
std::string PrintFixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::string();
  return std::string(buf, r.ptr);
}

constexpr int kMaxDecimals = 30;  // more decimals than a double holds only print noise

// Plain decimal texts of at most 15 digits (nearly every number of a formula) are read
// exactly without the general conversion: the digits form an exact integer and one
// division by an exact power of ten rounds correctly, as the full conversion does.
bool ReadShortDecimal(const char* p, const char* end, double& value, const char*& stop) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; p < end; ++p) {
    if (IsDigit(*p)) {
      if (digits == 15) return false;
      if (mantissa != 0 || *p != '0') ++digits;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
      if (point) {
        if (++decimals > 15) return false;
      }
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (p < end && (*p == 'e' || *p == 'E')) return false;  // exponents take the general path
  value = static_cast<double>(mantissa) / kPow10[decimals];
  stop = p;
  return true;
}

}  // namespace

double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only a digit, or "." followed by a digit, starts a number.
  if (i >= text.size()) return 0;
  if (!IsDigit(text[i]) && !(text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) return 0;
  const char* begin = text.data() + i;
  const char* end = text.data() + text.size();
  double value = 0;
  const char* stop = nullptr;
  if (ReadShortDecimal(begin, end, value, stop)) return negative ? -value : value;
  auto r = std::from_chars(begin, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    value = ReadOutOfRange(begin, r.ptr);
  } else if (r.ec != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

int ReadInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

std::string FormatDecimals(double value, int minDecimals, int maxDecimals) {
  if (minDecimals < 0) minDecimals = 0;
  if (minDecimals > kMaxDecimals) minDecimals = kMaxDecimals;
  if (maxDecimals > kMaxDecimals) maxDecimals = kMaxDecimals;
  if (maxDecimals < minDecimals) maxDecimals = minDecimals;
  if (std::isnan(value)) return std::string();
  // The digits of the print below without printing, when the rounding is certain.
  std::int64_t scaled = 0;
  if (maxDecimals <= 6 && ScaledRounding(value, maxDecimals, true, scaled))
    return scaled == 0 ? std::string() : ScaledText(scaled, maxDecimals, minDecimals);
  // Rounding prints the nudged value with the decimals; printing the value read back
  // from that text gives the same digits again (the read value lies within half a unit
  // of the last decimal), so the digits of the first print are the result's digits.
  const double nudged = NudgedForRounding(value, maxDecimals);
  std::string digits = PrintFixed(nudged, maxDecimals);
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  if (maxDecimals <= 6) {
    if (digits.find_first_not_of("0.") == std::string::npos) return std::string();
  } else if (!(ReadNumber(digits) > kZeroTolerance)) {
    return std::string();
  }
  std::size_t point = digits.find('.');
  if (point != std::string::npos) {
    std::size_t keep = point + 1 + static_cast<std::size_t>(minDecimals);
    while (digits.size() > keep && digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  return negative ? "-" + digits : digits;
}

std::string NumberText(double value) { return FormatDecimals(value, 0, 6); }

double DecimalsValueGeneral(double value, int minDecimals, int maxDecimals) {
  if (minDecimals < 0) minDecimals = 0;
  if (minDecimals > kMaxDecimals) minDecimals = kMaxDecimals;
  if (maxDecimals > kMaxDecimals) maxDecimals = kMaxDecimals;
  if (maxDecimals < minDecimals) maxDecimals = minDecimals;
  // The text FormatDecimals prints is the whole number of the last decimal; reading it
  // divides by the power of ten, rounding once as the reading does.
  std::int64_t scaled = 0;
  if (maxDecimals <= 6 && ScaledRounding(value, maxDecimals, true, scaled))
    return scaled == 0 ? 0.0 : static_cast<double>(scaled) / PowerOfTen(maxDecimals);
  return ReadNumber(FormatDecimals(value, minDecimals, maxDecimals));
}

double NumberValueGeneral(double value) {
  std::int64_t scaled = 0;
  if (ScaledRounding(value, 6, true, scaled)) return scaled == 0 ? 0.0 : static_cast<double>(scaled) / 1e6;
  return ReadNumber(NumberText(value));
}

double Fixed6ValueGeneral(double value) {
  std::int64_t scaled = 0;
  if (ScaledRounding(value, 6, false, scaled)) {
    if (scaled == 0) return std::signbit(value) ? -0.0 : 0.0;  // "-0.000000" reads as -0
    return static_cast<double>(scaled) / 1e6;
  }
  return ReadNumber(FormatFixed6(value));
}

bool IsPlainNumberForm(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (whole.size() > 1 && whole[0] == '0')) return false;
  if (point != std::string_view::npos && (decimals.empty() || decimals.size() > 6 || decimals.back() == '0'))
    return false;
  if (whole == "0" && decimals.empty()) return false;  // zero's plain form is the empty text
  for (const std::string_view part : {whole, decimals})
    for (const char c : part)
      if (c < '0' || c > '9') return false;
  // Printed with six decimals it has at most 15 significant digits, so it reads back to a
  // double that prints as the same digits.
  return whole.size() <= 9;
}

bool ReadPlainNumberForm(std::string_view text, double& value) {
  std::int64_t millionths = 0;
  return ReadPlainNumberForm(text, value, millionths);
}

bool ReadPlainNumberForm(std::string_view text, double& value, std::int64_t& millionths) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  const std::size_t size = text.size();
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t first = i;
  std::uint64_t mantissa = 0;
  for (; i < size && IsDigit(text[i]); ++i) mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
  const std::size_t whole = i - first;
  // At most nine digits without a leading zero (a single "0" before a point).
  if (whole == 0 || whole > 9 || (whole > 1 && text[first] == '0')) return false;
  std::size_t decimals = 0;
  if (i < size) {
    if (text[i] != '.') return false;
    const std::size_t point = ++i;
    for (; i < size && IsDigit(text[i]); ++i) mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
    decimals = i - point;
    // Digits only, one to six of them, the last not a zero.
    if (i != size || decimals == 0 || decimals > 6 || text[size - 1] == '0') return false;
  } else if (whole == 1 && text[first] == '0') {
    return false;  // zero's plain form is the empty text
  }
  // At most 15 digits: ReadNumber's exact short reading, one division by a power of ten.
  value = static_cast<double>(mantissa) / kPow10[decimals];
  // The same rational as a whole number of millionths (below 10^15), exactly.
  static constexpr std::uint64_t kSteps[] = {1000000, 100000, 10000, 1000, 100, 10, 1};
  millionths = static_cast<std::int64_t>(mantissa * kSteps[decimals]);
  if (first == 1) {
    value = -value;
    millionths = -millionths;
  }
  return true;
}

std::string FormatFixed6(double value) { return PrintFixed(value, 6); }

std::string FormatInt(long long value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace formula
