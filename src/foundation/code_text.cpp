/*
 * Validates and steps hierarchical codes, matches wildcard patterns and converts between
 * spreadsheet column letters and zero-based indexes. The functions share no state and depend only
 * on their arguments. Code digits and column letters are handled as ASCII bytes, while the
 * one-character wildcard decodes UTF-8.
 */
#include "foundation/code_text.h"

#include <climits>
#include <cstdint>

#include "foundation/gbk.h"

bool IsValidCodeText(std::string_view code, int maxSeparators, char separator) {
  if (code.empty()) return true;
  const char doubled[2] = {separator, separator};
  const char zeroLevel[2] = {separator, '0'};
  if (code.front() == separator || code.back() == separator) return false;
  if (code.find(std::string_view(doubled, 2), 1) != std::string_view::npos) return false;
  // Refuses "1-0" and "1-05", but a zero at the start of the first level, as in "01-2", passes.
  if (code.find(std::string_view(zeroLevel, 2), 1) != std::string_view::npos) return false;
  int separators = 0;
  for (char c : code) {
    if (c == separator)
      ++separators;
    else if (c < '0' || c > '9')
      return false;
  }
  return maxSeparators < 0 || separators <= maxSeparators;
}

bool IncrementCodeTail(std::string& code, bool up) {
  std::size_t start = code.size();
  while (start > 0 && code[start - 1] >= '0' && code[start - 1] <= '9') --start;
  if (start == code.size()) return false;
  // Works on a copy, so a carry that runs out of digits leaves the caller's code intact. Lowering
  // "B1200" turns both zeros into 9 and the 2 into 1, giving "B1199".
  std::string next = code;
  for (std::size_t i = next.size(); i-- > start;) {
    if (up) {
      if (next[i] != '9') {
        ++next[i];
        code = next;
        return true;
      }
      next[i] = '0';
    } else {
      if (next[i] != '0') {
        --next[i];
        code = next;
        return true;
      }
      next[i] = '9';
    }
  }
  return false;  // carried or borrowed out of the first digit
}

bool MatchPattern(std::string_view text, std::string_view pattern, char one, char any) {
  const char wild[3] = {one, any, '\0'};
  bool floating = false;
  while (!pattern.empty()) {
    if (pattern.front() == one) {
      pattern.remove_prefix(1);
      if (text.empty()) return false;
      std::size_t i = 0;
      gbk::DecodeUtf8(text, i);
      text.remove_prefix(i);
    } else if (pattern.front() == any) {
      pattern.remove_prefix(1);
      // Stays set for the rest of the pattern: later segments may start anywhere, and leftover
      // text is accepted at the end.
      floating = true;
    }
    std::size_t end = pattern.find_first_of(std::string_view(wild, 2));
    std::string_view segment = pattern.substr(0, end);
    pattern.remove_prefix(segment.size());
    if (segment.empty()) continue;
    std::size_t at = text.find(segment);
    if (at == std::string_view::npos || (!floating && at != 0)) return false;
    text.remove_prefix(at + segment.size());
  }
  return floating || text.empty();
}

int ColumnLettersToIndex(std::string_view letters) {
  std::int64_t index = 0;
  for (char ch : letters) {
    unsigned c = static_cast<unsigned char>(ch);
    std::int64_t v = (c >= 'A' && c < 0x80) ? (c - 'A') % 26 : 0;
    // Letters count from 1 in base 26: "AB" goes 1, then 1*26+2 = 28, and the final subtraction
    // gives 27. Empty input therefore gives -1.
    index = index * 26 + v + 1;
    if (index > INT_MAX) return INT_MAX;  // far beyond any sheet
  }
  return static_cast<int>(index - 1);
}

std::string ColumnIndexToLetters(int index) {
  if (index < 0) return {};
  std::string letters(1, static_cast<char>('A' + index % 26));
  while (index / 26 >= 1) {
    // The subtraction is needed because no letter stands for zero: 702 gives "A" and becomes 26,
    // then "A" and 0, then "A", so "AAA".
    index = index / 26 - 1;
    letters.insert(letters.begin(), static_cast<char>('A' + index % 26));
  }
  return letters;
}

std::string ColumnIndexToLettersAbs(int index) {
  // INT_MIN has no positive counterpart in int, so negating it would overflow.
  return ColumnIndexToLetters(index == INT_MIN ? INT_MAX : (index < 0 ? -index : index));
}
