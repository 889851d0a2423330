#pragma once
// Number texts inside the evaluator, on its hot path: every operation reads its operands
// and writes its result in one plain form (at most six decimals, no separators, zero as
// the empty text). Numbers are read and printed in the C locale whatever the user's
// locale is, so a formula gives the same text on every machine. The general number
// helpers of the program are in foundation/numbers.h; these give the same texts and are
// only quicker.

#include <string>
#include <string_view>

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
// and ReadNumber(FormatFixed6(value)).
[[nodiscard]] double DecimalsValue(double value, int minDecimals, int maxDecimals);
[[nodiscard]] double NumberValue(double value);
[[nodiscard]] double Fixed6Value(double value);
// "%d".
std::string FormatInt(long long value);

// Truncation toward zero into the 32-bit range (NaN gives 0).
int TruncateToInt(double value);

}  // namespace formula
