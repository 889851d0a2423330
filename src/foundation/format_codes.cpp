/*
 * Sorts format codes by their letter and measures them, so that a caller can step over a code or
 * pass exactly its bytes to CodeValue.
 */
#include "foundation/format_codes.h"

#include "foundation/gbk.h"

namespace fontcode {

CodeKind KindOf(char letter) {
  switch (letter) {
    case 'A': case 'B': return CodeKind::Italic;
    case 'C': case 'D': return CodeKind::Underline;
    case 'E': case 'F': return CodeKind::Strike;
    case 'G': case 'H': return CodeKind::Bold;
    case 'I': return CodeKind::Gap;
    case 'O': return CodeKind::Face;
    case 'P': return CodeKind::Size;
    case 'Q': return CodeKind::Color;
    default: return CodeKind::None;
  }
}

std::size_t CodeLength(std::string_view text, std::size_t pos) {
  if (pos + 1 >= text.size()) return text.size() - pos;  // a lone ESC at the end
  unsigned char code = static_cast<unsigned char>(text[pos + 1]);
  if (code >= 0x80) {
    std::size_t i = pos + 1;
    gbk::DecodeUtf8(text, i);
    return i - pos;
  }
  // Digits, spaces and control characters also lie below "I" and go with the ESC.
  if (code <= 'I') return 2;
  if (code == 'O' || code == 'P' || code == 'Q') {
    std::size_t fs = text.find(kFs, pos + 1);
    // ESC P 1 2 FS at 0 has its FS at 4: length 5, from which CodeValue takes "12".
    return fs == std::string_view::npos ? 1 : fs + 1 - pos;
  }
  return 1;
}

std::string_view CodeValue(std::string_view code) {
  if (code.size() < 3 || code.back() != kFs) return {};
  return code.substr(2, code.size() - 3);
}

}  // namespace fontcode
