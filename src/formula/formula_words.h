#pragma once
// Numbers and dates written in Chinese words, as printed on vouchers and reports.

#include <string>
#include <string_view>

namespace formula {

// The amount rounded to fen in capital numerals with the units of money:
// 10.05 -> "壹拾元零伍分", 1005 -> "壹仟零伍元整"; "零元整" below 0.005 in magnitude,
// "负" in front of an amount below -0.009.
std::string AmountInWords(double amount);

// "%d" of the value with each digit a Chinese numeral (2024 -> "二○二四"); "-" stays.
std::string IntToChineseDigits(int value);

// A date text of 4, 6 or 8 digits written with 年, 月 and 日 (separator empty) or with the
// separator between the parts: "20240315" -> "2024年03月15日" or "2024-03-15".
std::string FormatDateText(std::string_view date, std::string_view separator);

}  // namespace formula
