/*
 * Caret arithmetic for text stored as UTF-8 while positions are counted in GBK. Each operation
 * converts positions to byte offsets, cuts or steps there, and converts back where it returns a
 * position. After the single character 中 the position is 2 but the offset is 3, so the two must
 * not be mixed.
 */
#include "docframe/grid_edit_text.h"

#include <algorithm>

#include "foundation/gbk.h"

namespace docframe {

namespace {
std::size_t Utf8At(std::string_view text, int pos) {
  return gbk::Utf8OffsetOfGbkPos(text, static_cast<std::size_t>(std::max(0, pos)));
}
int GbkAt(std::string_view text, std::size_t offset) {
  return static_cast<int>(gbk::GbkPosOfUtf8Offset(text, offset));
}
}  // namespace

int GbkLength(std::string_view text) { return static_cast<int>(gbk::Length(text)); }

int SnapToChar(std::string_view text, int pos) {
  if (pos <= 0) return 0;
  return GbkAt(text, Utf8At(text, pos));
}

bool IsCharBoundary(std::string_view text, int pos) {
  return pos >= 0 && pos <= GbkLength(text) && SnapToChar(text, pos) == pos;
}

int NextCharPos(std::string_view text, int pos) {
  std::size_t at = Utf8At(text, SnapToChar(text, pos));
  if (at >= text.size()) return GbkLength(text);
  (void)gbk::DecodeUtf8(text, at);
  return GbkAt(text, at);
}

// Steps back over UTF-8 continuation bytes to the lead byte: from the end of "a中" the offset goes
// 4, 3, 2, 1, which is position 1.
int PrevCharPos(std::string_view text, int pos) {
  std::size_t at = Utf8At(text, SnapToChar(text, pos));
  if (at == 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return GbkAt(text, at);
}

std::string InsertAtPos(std::string_view text, int pos, std::string_view insert) {
  const std::size_t at = Utf8At(text, pos);
  std::string out;
  out.reserve(text.size() + insert.size());
  out.append(text.substr(0, at)).append(insert).append(text.substr(at));
  return out;
}

std::string EraseBetween(std::string_view text, int from, int to) {
  const std::size_t a = Utf8At(text, std::min(from, to));
  const std::size_t b = Utf8At(text, std::max(from, to));
  std::string out(text.substr(0, a));
  out.append(text.substr(b));
  return out;
}

std::string TextBetween(std::string_view text, int from, int to) {
  const std::size_t a = Utf8At(text, std::min(from, to));
  const std::size_t b = Utf8At(text, std::max(from, to));
  return std::string(text.substr(a, b - a));
}

// Drops characters from the left until the text up to the caret fits. At 8 units per letter, width
// 24 and caret 5, start moves from 0 to 2. If nothing fits, it ends at the caret.
int VisibleStart(std::string_view text, int caret, int width, const std::function<int(const std::string&)>& measure) {
  caret = SnapToChar(text, caret);
  int start = 0;
  while (start < caret && measure(TextBetween(text, start, caret)) > width) start = NextCharPos(text, start);
  return start;
}

}  // namespace docframe
