#include <cmath>

#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

// Place words by place p + 2 (p = -2 分 ... 0 元 ... 15 仟万亿); places 0, 4, 8 and 12
// keep their word even for a zero digit, so every group of four is named.
const char* const kPlaceWords[] = {"分", "角", "元", "拾", "佰", "仟", "万", "拾", "佰", "仟",
                                   "亿", "拾", "佰", "仟", "万", "拾", "佰", "仟"};
const char* const kCapitalDigits[] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

bool IsGroupPlace(int p) { return p == 0 || p == 4 || p == 8 || p == 12; }

}  // namespace

std::string AmountInWords(double amount) {
  const std::string sign = amount < -0.009 ? "负" : "";
  amount = std::fabs(amount);
  if (amount < 0.005) return "零元整";
  if (!(amount < 1e16)) return {};
  // Rounded the way the figures are shown, so the words on a voucher always agree with
  // the amount printed beside them (2.675 is stored just below the half, yet shows 2.68).
  std::string digits = RemoveChars(FormatString("%.2f", RoundTo(amount, 2)), ".");
  const int length = static_cast<int>(digits.size());
  if (length - 3 > 15) return {};  // rounded up to 1e16
  std::string words;
  for (int i = 0; i < length; ++i) {
    const int d = digits[static_cast<std::size_t>(i)] - '0';
    const int p = length - i - 3;
    const char* place = kPlaceWords[p + 2];
    if (d != 0) {
      if (i > 0 && digits[static_cast<std::size_t>(i) - 1] == '0' && !words.empty()) words += "零";
      words += kCapitalDigits[d];
      words += place;
    } else if (i > 0 && IsGroupPlace(p)) {
      words += place;
    }
  }
  words = ReplaceText(words, "亿万", "亿");
  if (digits.back() == '0') words += "整";
  return sign + words;
}
