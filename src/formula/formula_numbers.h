#pragma once
// Number texts inside the evaluator, on its hot path: every operation reads its operands
// and writes its result in one plain form (at most six decimals, no separators, zero as
// the empty text). Numbers are read and printed in the C locale whatever the user's
// locale is, so a formula gives the same text on every machine. The general number
// helpers of the program are in foundation/numbers.h; these give the same texts and are
// only quicker.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/quick_rounding.h"

namespace formula {

// The C "%lf" conversion: leading white space, an optional sign, then as much of a
// decimal number (with exponent) as the text holds. A text that does not start like a
// number reads as 0. Infinity, NaN and hexadecimal forms are not numbers here.
double ReadNumber(std::string_view text);
// The C "%d" conversion: leading white space, an optional sign, then digits; 0 when the
// text does not start like a whole number; clamped to the 32-bit range.
int ReadInt(std::string_view text);

// The value rounded half away from zero (moved by 1e-10 towards its sign first) to
// maxDecimals (at least minDecimals), printed with trailing zeros removed down to
// minDecimals, a trailing "." removed, "-" in front of a negative value, no separators;
// the empty text when the rounded value counts as zero.
std::string FormatDecimals(double value, int minDecimals, int maxDecimals);
// The number form of every operation result: FormatDecimals(value, 0, 6).
std::string NumberText(double value);
/// Whether the text is already in the plain number form of a value other than zero below
/// 1e9 in size (so reading it and printing it again in that form gives the text itself):
/// an optional "-", at most nine digits without a leading zero (a single "0" before a
/// point), at most six decimals without a trailing zero.
[[nodiscard]] bool IsPlainNumberForm(std::string_view text);
// "%lf": six decimals, trailing zeros kept.
std::string FormatFixed6(double value);

// The numbers those texts read back as, mostly without printing them:
// ReadNumber(FormatDecimals(value, minDecimals, maxDecimals)), ReadNumber(NumberText(value))
// and ReadNumber(FormatFixed6(value)). The inline forms below take the usual values (below
// 1e9, not on a half of the last decimal; ScaledRoundingQuick) without a call and give the
// very bits of these general forms, which they call for every other value.
[[nodiscard]] double DecimalsValueGeneral(double value, int minDecimals, int maxDecimals);
[[nodiscard]] double NumberValueGeneral(double value);
[[nodiscard]] double Fixed6ValueGeneral(double value);
[[nodiscard]] inline double DecimalsValue(double value, int minDecimals, int maxDecimals);
[[nodiscard]] inline double NumberValue(double value);
[[nodiscard]] inline double Fixed6Value(double value);
// "%d".
std::string FormatInt(long long value);

// Truncation toward zero into the 32-bit range (NaN gives 0).
int TruncateToInt(double value);

/// Whether the text is in the plain number form (IsPlainNumberForm), and then its number
/// (ReadNumber) in `value`: one pass over the text instead of two.
[[nodiscard]] bool ReadPlainNumberForm(std::string_view text, double& value);
/// The same, with the number as a whole number of millionths in `millionths` too (the
/// value is that number divided by 1e6, correctly rounded).
[[nodiscard]] bool ReadPlainNumberForm(std::string_view text, double& value, std::int64_t& millionths);

inline double NumberValue(double value) {
  std::int64_t scaled = 0;
  if (ScaledRoundingQuick(value, 6, true, scaled)) return scaled == 0 ? 0.0 : static_cast<double>(scaled) / 1e6;
  return NumberValueGeneral(value);
}

inline double Fixed6Value(double value) {
  std::int64_t scaled = 0;
  if (ScaledRoundingQuick(value, 6, false, scaled)) {
    if (scaled == 0) return std::signbit(value) ? -0.0 : 0.0;  // "-0.000000" reads as -0
    return static_cast<double>(scaled) / 1e6;
  }
  return Fixed6ValueGeneral(value);
}

inline double DecimalsValue(double value, int minDecimals, int maxDecimals) {
  // The general form's limits: minDecimals from 0, maxDecimals at least minDecimals.
  const int most = maxDecimals < minDecimals ? (minDecimals < 0 ? 0 : minDecimals) : maxDecimals;
  static constexpr double kUnits[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  std::int64_t scaled = 0;
  if (ScaledRoundingQuick(value, most, true, scaled))  // 0 to 6 decimals only
    return scaled == 0 ? 0.0 : static_cast<double>(scaled) / kUnits[most];
  return DecimalsValueGeneral(value, minDecimals, maxDecimals);
}

}  // namespace formula
