#pragma once
// Number texts of the formula language. Every number an operation produces is written
// in one plain form (at most six decimals, no separators, zero as the empty text), and
// every number is read and printed in the C locale whatever the user's locale is, so a
// formula gives the same text on every machine.

#include <string>
#include <string_view>

namespace formula {

// Values within this distance of zero count as zero in every sign and equality test.
inline constexpr double kZeroTolerance = 1e-7;

// The C "%lf" conversion: leading white space, an optional sign, then as much of a
// decimal number (with exponent) as the text holds. A text that does not start like a
// number reads as 0. Infinity, NaN and hexadecimal forms are not numbers here.
double ReadNumber(std::string_view text);
// The C "%d" conversion: leading white space, an optional sign, then digits; 0 when the
// text does not start like a whole number; clamped to the 32-bit range.
int ReadInt(std::string_view text);

// Plain decimal number text: an optional leading "-", then digits with at most one
// "." (the empty text, "-", "." and "5." pass; "1e5", "+1", " 1" do not).
bool IsNumberText(std::string_view text);
// The number when IsNumberText accepts the text, otherwise 0.
double TextToDouble(std::string_view text);
// The text trimmed of blanks and line ends; the empty text gives the default, a text
// that is no number 0, otherwise its whole part.
int TextToInt(std::string_view text, int defaultValue);

// value rounded half away from zero to the decimals (the value is moved by 1e-10
// towards its sign first, so halves stored slightly below the half round up).
double RoundTo(double value, int decimals);

// The value rounded to maxDecimals (at least minDecimals), printed with trailing zeros
// removed down to minDecimals, a trailing "." removed, "-" in front of a negative value,
// no separators; the empty text when the rounded value counts as zero.
std::string FormatDecimals(double value, int minDecimals, int maxDecimals);
// The number form of every operation result: FormatDecimals(value, 0, 6).
std::string FormatPlainNumber(double value);
// "%lf": six decimals, trailing zeros kept.
std::string FormatFixed6(double value);
// "%d".
std::string FormatInt(long long value);

// Truncation toward zero into the 32-bit range (NaN gives 0).
int TruncateToInt(double value);

// Number of days of the month by the Gregorian rule; -1 for a month outside 1..12.
int DaysInMonth(int year, int month);

}  // namespace formula
