/*
 * Decides whether a text may go into a field of a given data type. CheckDataType splices the new
 * part into the present text at a GBK position, then picks a checker by the type's first word; an
 * unlisted type accepts the text. The checkers judge the spliced result, while the character
 * classes of STRING look at the new part alone. No state is kept between calls: a half surrogate
 * pair waits in the caller's variable.
 */
#include "foundation/data_type_check.h"

#include <cstdlib>

#include "foundation/code_text.h"
#include "foundation/dates.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {

bool IsSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimLeadingSpace(std::string_view s) {
  while (!s.empty() && IsSpaceByte(s.front())) s.remove_prefix(1);
  return s;
}

// std::string_view::substr throws when the start lies past the end, so a short type or date yields
// an empty view here.
std::string_view After(std::string_view s, std::size_t n) { return n < s.size() ? s.substr(n) : std::string_view(); }
std::string_view Piece(std::string_view s, std::size_t pos, std::size_t n = std::string_view::npos) {
  return pos < s.size() ? s.substr(pos, n) : std::string_view();
}

bool CheckNumber(std::string_view candidate, std::string_view type, int limit1, int limit2) {
  if (!IsNumberText(candidate, limit1, limit2)) return false;
  std::string_view rest = TrimLeadingSpace(After(type, 6));
  if (rest.empty()) return true;
  std::string low, high;
  std::size_t space = rest.find(' ');
  if (space != std::string_view::npos) {
    low = rest.substr(0, space);
    high = RemoveChars(rest.substr(space + 1), " ");
  } else {
    low = rest;
  }
  if (low == "-" && high == "+") return true;
  const double value = TextToDouble(candidate);
  const double lowValue = TextToDouble(low);
  const double highValue = TextToDouble(high);
  if (low != "-") {
    // A lower bound of 0 or more refuses a sign; a positive bound is left to the final
    // value, because "1" may still become "15".
    if (lowValue > -kZeroTolerance && (value < 0 || candidate.starts_with('-'))) return false;
    // More digits carry a negative value further from zero: with a lower bound of -10, "-11" can
    // be refused at once.
    if (lowValue < 0 && value < lowValue) return false;
  }
  if (high != "-" && !high.empty()) {
    // A negative upper bound refuses just positive values. With -5, "-1" passes, because "-15" may
    // follow.
    if (highValue < 0 && value > 0.000001) return false;
    if (highValue > 0 && value > highValue) return false;
  }
  return true;
}

bool CheckTime(std::string_view candidate, int limit1) {
  limit1 = std::abs(limit1);
  // The decimal digits of limit1 switch the parts on: 11 gives m and d, so "0315" has its month at
  // 0 and its day at 2.
  const bool y = (limit1 / 100) % 10 != 0, m = (limit1 / 10) % 10 != 0, d = limit1 % 10 != 0;
  if (!IsNumberText(candidate, 4 * y + 2 * m + 2 * d, 0)) return false;
  std::string_view year = Piece(candidate, 0, 4);
  std::string_view month = Piece(candidate, 4 * y, 2);
  std::string_view day = Piece(candidate, 4 * y + 2 * m);
  if (y && year < "1990") return false;
  if (m && (month < "01" || month > "12")) return false;
  if (d && (day < "01" || day > "31")) return false;
  if (m && d) {
    // Without a year, 2000 stands in as a leap year, so "0229" passes and "0230" does not.
    int days = DaysInMonth(y ? TextToInt(year) : 2000, TextToInt(month));
    int dayNumber = TextToInt(day);
    if (dayNumber < 1 || dayNumber > days) return false;
  }
  return true;
}

bool CheckClassNo(std::string candidate, std::string_view whole, int position, std::string_view type,
                  int limit1, int limit2) {
  // Measured before the filler "1" below is added, so the filler does not count towards the
  // length.
  if (limit2 > 0 && gbk::Length(candidate) > static_cast<std::size_t>(limit2)) return false;
  std::string separator = RemoveChars(After(type, 13), " ");
  // A separator just typed at the end is fine: the next level follows.
  if (position >= 0 && static_cast<std::size_t>(position) >= gbk::Length(whole)) candidate += "1";
  return IsValidCodeText(candidate, limit1, separator.empty() ? '-' : separator.front());
}

bool CheckString(std::string_view text, std::string_view candidate, std::string_view type, int limit1) {
  if (limit1 > 0 && gbk::Length(candidate) > static_cast<std::size_t>(limit1)) return false;
  // Every stored text must stay writable to the GBK file formats.
  if (!gbk::IsRepresentable(candidate)) return false;
  std::string_view rest = TrimLeadingSpace(After(type, 6));
  if (rest.empty()) return true;
  std::size_t space = rest.find(' ');
  std::string_view allowed = rest.substr(0, space);
  std::string_view forbidden = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  // An empty forbidden set matches no character and so gives -1. Characters already in the field
  // are not tested, so an old one outside the class does not block typing.
  return ClassifyTextChars(allowed, text) == 1 && ClassifyTextChars(forbidden, text) == -1;
}

}  // namespace

bool CheckDataType(std::string_view textIn, std::string_view whole, int position,
                   std::string_view typeIn, int limit1, int limit2) {
  std::string text(textIn);
  std::string type(TrimLeadingSpace(typeIn));
  if (type.starts_with("DOUBLE")) {
    type = "NUMBER" + type.substr(6);
    text = RemoveChars(text, ",");
  }
  // ClassifyTextChars gives 1 for an empty text, which CheckString would take as a forbidden
  // character, so an empty insertion is accepted before that.
  if (text.empty()) return true;
  if (type == "MDBSTRING") type = "STRING NOT |[]'";
  if (type.empty()) return true;
  // GBK and UTF-8 offsets differ: in "年1", position 2 is UTF-8 offset 3. Cutting at 2 would split
  // the character.
  const std::size_t at = position <= 0 ? 0 : gbk::Utf8OffsetOfGbkPos(whole, static_cast<std::size_t>(position));
  std::string candidate(whole.substr(0, at));
  candidate += text;
  candidate += whole.substr(at);
  if (type.starts_with("NUMBER")) return CheckNumber(candidate, type, limit1, limit2);
  if (type.starts_with("TIMESTRING")) return CheckTime(candidate, limit1);
  if (type.starts_with("CLASSNOSTRING")) return CheckClassNo(candidate, whole, position, type, limit1, limit2);
  if (type.starts_with("STRING")) return CheckString(text, candidate, type, limit1);
  return true;
}

bool IsCharInClass(std::string_view cls, std::string_view ch) {
  if (cls.starts_with("NOT")) return true;
  // A multi-byte character is looked up as a whole, before the named classes, so "CHAR" does not
  // hold a Chinese character.
  if (ch.size() != 1 || static_cast<unsigned char>(ch[0]) >= 0x80)
    return !ch.empty() && cls.find(ch) != std::string_view::npos;
  const char c = ch[0];
  const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
  if (cls.starts_with("UPPERCHAR")) return upper;
  if (cls.starts_with("LOWERCHAR")) return lower;
  if (cls.starts_with("SPACE")) return IsSpaceByte(c);
  if (cls.starts_with("DIGIT")) return digit;
  if (cls.starts_with("ASCII")) return true;
  // Must come before "CHAR", which is a prefix of it; otherwise digits would be refused.
  if (cls.starts_with("CHAR_DIGIT")) return upper || lower || digit;
  if (cls.starts_with("CHAR")) return upper || lower;
  return cls.find(c) != std::string_view::npos;
}

int ClassifyTextChars(std::string_view cls, std::string_view text) {
  long long sum = 0, length = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t cp = gbk::DecodeUtf8(text, i);
    long long bytes = cp < 0x80 ? 1 : 2;
    length += bytes;
    // Each character adds or subtracts its width, so only unmixed texts reach plus or minus the
    // length: "a1" against DIGIT gives 0 of 2.
    sum += IsCharInClass(cls, text.substr(start, i - start)) ? bytes : -bytes;
  }
  return sum == length ? 1 : (sum == -length ? -1 : 0);
}

std::string FilterEditChar(char32_t& pending, char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF) return {};
  if (code >= 0xD800 && code <= 0xDBFF) {
    pending = code;
    return {};
  }
  std::string out;
  if (code >= 0xDC00 && code <= 0xDFFF) {
    // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A low surrogate without a waiting
    // high one inserts nothing.
    if (pending != 0) gbk::AppendUtf8(out, 0x10000 + ((pending - 0xD800) << 10) + (code - 0xDC00));
    pending = 0;
    return out;
  }
  pending = 0;
  gbk::AppendUtf8(out, code);
  return out;
}
