#pragma once
// Numbers to texts and texts to numbers, always in the C locale. A double whose absolute
// value is below 1e-7 counts as zero in every sign test and display. Number texts are
// plain: an optional leading "-", digits, at most one "." (no blanks, separators, "+" or
// exponent); displayed amounts carry "," separators and are not parsed back as such.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr double kZeroTolerance = 0.0000001;

// value rounded half away from zero to decimals (2.675 -> 2.68); negative decimals
// leave the value unchanged.
double RoundTo(double value, int decimals);

// value moved a little away from zero so that printing it with decimals rounds halves
// away from zero, also halves stored just below the half (1.005 is 1.00499999...). The
// move stays below a thousandth of the last decimal kept, so it never shows in the
// printed digits (round(1, 10) stays 1.0000000000).
double NudgedForRounding(double value, int decimals);

// The value (nudged first when `nudge`) rounded to `decimals` (0 to 9) as printing it with
// that many decimals rounds it, as a whole number of 10^-decimals: 2.675 with the nudge
// and 2 decimals gives 268. False when that cannot be told without printing: a value not
// finite or of 2^50 such units or more, or one whose exact scaled value lies on a half.
[[nodiscard]] bool ScaledRounding(double value, int decimals, bool nudge, std::int64_t& scaled);
// The text of a whole number of 10^-decimals: "-" for a negative one, a point before the
// last `decimals` digits ("0.05" for 5 and 2), trailing decimal zeros dropped down to
// minDec and a bare point dropped.
std::string ScaledText(std::int64_t scaled, int decimals, int minDec);
// 10^n for n from 0 to 22, exact.
double PowerOfTen(int n);

// The display text of an amount: rounded to at most maxDec decimals, trailing zeros
// dropped down to minDec, "," thousands separators, right-aligned in width (0: no
// padding). The separators are left out when only they do not fit; a row of "*" fills
// the width when the digits do not fit. Zero is blank (width blanks) unless showZero;
// a non-blank result with a prefix is the prefix followed by the trimmed text.
std::string FormatNumber(double value, int width, int minDec, int maxDec, bool showZero = false,
                         const std::string& prefix = std::string());
std::string FormatIntAsNumber(int value, int width, int minDec, int maxDec, bool showZero = false,
                              const std::string& prefix = std::string());
// Up to six decimals without trailing zeros or separators; empty for zero.
std::string FormatPlainNumber(double value);
// FormatNumber(value, 0, minDec, maxDec) without its "," separators (shown zero: empty).
std::string FormatPlainNumber(double value, int minDec, int maxDec);

// Whether the text is a (possibly partly typed) number text with at most maxInt integer
// digits (0 or less: no limit) and maxDec decimals (0: no point; negative: no limit).
// Leading integer zeros and trailing decimal zeros are not counted. "", "-", "." and "-."
// are accepted; "1e5", "+1", " 1", "1,000" and "1-" are refused.
bool IsNumberText(std::string_view text, int maxInt, int maxDec);

// The number of a number text; 0.0 for any other text (not trimmed).
double TextToDouble(std::string_view text);
// The value a "%.<decimals>f" text of it reads back as (the rounding printf makes of
// the binary value), in the C locale.
double ValueAsPrinted(double value, int decimals);
// strtod as the C locale reads, whatever locale the program runs in: leading white space,
// a sign, a decimal or hexadecimal number with its exponent, "inf" and "nan". *end (when
// given) points after the last character read, at the text itself when none was.
double StrToDoubleC(const char* text, char** end = nullptr);
// The integer part of a number text; def when the text is blank, 0 when it is not a
// number text (the text itself is not trimmed: " 12 " gives 0).
int TextToInt(std::string_view text, int def = 0);
std::int32_t TextToLong(std::string_view text, std::int32_t def = 0);

int SignOf(double value);  // 1, 0 or -1 with the zero tolerance
inline int SignOfInt(int value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }
int AbsInt(int value);

// out = the digits of |value|, zero-padded to width; when the digits are longer only the
// rightmost width are kept. Returns false when digits were dropped, for a negative value
// (the sign is never written), and for 0 without keepZero (out is then empty).
bool FormatIntFixed(int value, std::string& out, int width, bool keepZero);
// Reads the text as an integer (0 when it does not start with one) and rewrites it with
// FormatIntFixed, whose result it returns.
bool ReformatIntText(std::string& text, int width, bool keepZero);
std::string IntToFixedText(int value, int width);

// The spreadsheet number format for a number of decimals: "#,##0", "#,##0.00".
std::string MakeNumberFormat(int decimals);
// 2024 -> "二○二四".
std::string IntToChineseDigits(int value);

// The amount in Chinese capital numerals for vouchers and payment slips: 1005 ->
// "壹仟零伍元整", -3.2 -> "负叁元贰角整", 0 -> "零元整". Amounts of 1e16 and more have no
// words (empty text).
std::string AmountInWords(double amount);
