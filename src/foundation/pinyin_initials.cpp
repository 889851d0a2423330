/*
 * Turns Chinese characters into the initials of their pinyin by way of their GBK codes.
 * GetPinyinInitials walks the UTF-8 text and hands each non-ASCII character to GetPinyinInitial,
 * which searches a short range table for first-level characters and indexes a long string for
 * second-level ones. A character without an initial comes back as itself, which the caller
 * recognises and drops.
 */
#include "foundation/pinyin_initials.h"

#include "foundation/gbk.h"

namespace {

// First-level characters (areas 16 to 55) are sorted by pinyin: the first area-position
// code of each initial.
struct FirstCode {
  int code;
  char letter;
};
// Must stay in ascending order of code: the lookup keeps the last entry not above the character's
// code.
constexpr FirstCode kFirstLevel[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'},
    {2594, 'H'}, {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'},
    {3730, 'P'}, {3858, 'Q'}, {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'},
    {4925, 'Y'}, {5249, 'Z'}};

// Second-level characters (areas 56 to 87) are sorted by radical, so they need a table.
constexpr char kSecondLevel[] =
#include "foundation/pinyin_table.inc"
    ;
// 32 areas of 94 positions make 3008; the subtracted one is the string's terminating null.
static_assert(sizeof kSecondLevel - 1 == 3008, "one initial per second-level position");

}  // namespace

std::string GetPinyinInitial(std::string_view ch) {
  if (ch.empty()) return {};
  std::size_t end = 0;
  const char32_t cp = gbk::DecodeUtf8(ch, end);
  const std::string self(ch.substr(0, end));
  const auto code = gbk::CodeOf(cp);
  if (!code) return self;
  const int lead = *code >> 8, trail = *code & 0xFF;
  if (lead < 0xA1 || trail < 0xA1) return self;
  // Two decimal digits each for area and position: code 0xD4A4 gives area 52, position 4, so 5204,
  // which lies between 4925 and 5249 and yields Y.
  const int areaPosition = (lead - 0xA0) * 100 + (trail - 0xA0);
  if (areaPosition >= 1601 && areaPosition <= 5589) {
    char letter = 'A';
    for (const FirstCode& f : kFirstLevel)
      if (f.code <= areaPosition) letter = f.letter;
    return std::string(1, letter);
  }
  // Counts from area 56, position 1 (0xD8A1 gives 0, 0xF7FE gives 3007). Codes between the two
  // levels come out negative and fall through to the character itself.
  const int index = (lead - 0xD8) * 94 + (trail - 0xA1);
  if (index >= 0 && index < 3008) return std::string(1, kSecondLevel[index]);
  return self;
}

std::string GetPinyinInitials(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = gbk::DecodeUtf8(text, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const std::string initial = GetPinyinInitial(text.substr(start, i - start));
    // A non-ASCII character returned as itself takes several bytes, so the size test drops it.
    if (initial.size() == 1 && initial[0] >= 'A' && initial[0] <= 'Z') out += initial;
  }
  return out;
}
