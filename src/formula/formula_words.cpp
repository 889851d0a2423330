/*
 * Builds Chinese texts for amounts of money, whole numbers and dates. An amount is printed with
 * two decimals and walked digit by digit, the distance from the unit digit choosing the place
 * word. The functions share only constant tables and keep nothing between calls.
 */
#include "formula/formula_words.h"

#include <charconv>
#include <cmath>

#include "formula/formula_numbers.h"
#include "foundation/gbk.h"

namespace formula {

namespace {

const char* const kCapitalDigits[10] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
// Place words from 分 (-2) upward; 万亿 (10^12) and its tens, hundreds and thousands
// extend the usual range up to 仟亿 so that large amounts still read sensibly.
const char* const kPlaceWords[18] = {"分", "角", "元", "拾", "佰", "仟", "万", "拾", "佰",
                                     "仟", "亿", "拾", "佰", "仟", "万", "拾", "佰", "仟"};
// Place 0 is the unit digit and the table index is the place plus 2, so the 18 words cover exactly
// places -2 to 15.
constexpr int kLowestPlace = -2;
constexpr int kHighestPlace = 15;

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

std::string AmountInWords(double amount) {
  if (!std::isfinite(amount)) return std::string();
  std::string sign = amount < -0.009 ? "负" : "";
  amount = std::fabs(amount);
  if (amount < 0.005) return "零元整";
  // Holds the largest finite double: 309 digits, the point and two decimals.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed, 2);
  std::string digits;
  for (const char* p = buf; p < r.ptr; ++p)
    if (*p != '.') digits += *p;
  const int length = static_cast<int>(digits.size());
  if (length - 3 > kHighestPlace) return sign + std::string(buf, r.ptr);  // beyond every place word

  std::string words;
  for (int i = 0; i < length; ++i) {
    const int digit = digits[i] - '0';
    // 10.05 gives the digits 1005: the first has place 4 - 0 - 3 = 1 (拾), the last -2 (分).
    const int place = length - i - 3;
    const char* placeWord = kPlaceWords[place - kLowestPlace];
    if (digit != 0) {
      // Only a zero directly before a non-zero digit writes 零, so a run of zeros gives one, and
      // 0.05 starts without it.
      if (i > 0 && digits[i - 1] == '0' && !words.empty()) words += "零";
      words += kCapitalDigits[digit];
      words += placeWord;
    } else if (i > 0 && (place == 0 || place == 4 || place == 8 || place == 12)) {
      // The unit of a group is written even when its own digit is zero; without this 10.05 would
      // lose its 元.
      words += placeWord;
    }
  }
  // A group of four zeros leaves a bare 万 behind 亿: 100000000 is first 壹亿万元, then 壹亿元.
  words = ReplaceAll(words, "亿万", "亿");
  if (digits.back() == '0') words += "整";
  return sign + words;
}

std::string IntToChineseDigits(int value) {
  static const char* const kDigits[10] = {"○", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  std::string plain = FormatInt(value);
  std::string out;
  for (char c : plain) {
    if (c >= '0' && c <= '9')
      out += kDigits[c - '0'];
    else
      out += c;
  }
  return out;
}

std::string FormatDateText(std::string_view date, std::string_view separator) {
  if (date.empty()) return std::string();
  const bool words = separator.empty();
  const std::size_t length = gbk::Length(date);
  std::string out = gbk::Sub(date, 0, 4);
  out += words ? std::string_view("年") : separator;
  if (length > 4) {
    out += gbk::Sub(date, 4, 2);
    out += words ? std::string_view("月") : separator;
  }
  if (length > 6) {
    out += gbk::Sub(date, 6, 2);
    if (words) out += "日";
  }
  // 202403 with "-" has become "2024-03-" here, so the last separator is cut off.
  if (!words && out.size() >= separator.size() &&
      std::string_view(out).substr(out.size() - separator.size()) == separator)
    out.erase(out.size() - separator.size());
  return out;
}

}  // namespace formula
