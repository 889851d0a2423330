/*
 * Converts between UTF-8 and GBK and translates positions in UTF-8 text into GBK byte positions,
 * with one byte for an ASCII character and two for any other. The position functions walk the text
 * with DecodeUtf8, which moves the index on at every call, even over malformed bytes, so their
 * loops end. CodeOf and CodePointOf read a table built at its first use and constant afterwards;
 * the conversions, Compare and IsRepresentable get their codes through them.
 */
#include "foundation/gbk.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace gbk {
namespace {

// Both directions of the GBK table, built once from the C library's converter.
struct Tables {
  std::vector<std::uint16_t> toGbk;     // code point (BMP) -> code, 0 = none
  std::vector<char32_t> fromGbk;        // code -> code point, 0 = none
  // All slots start as "none", so if the converter cannot be opened ASCII still works and other
  // characters count as unrepresentable.
  Tables() : toGbk(0x10000, 0), fromGbk(0x10000, 0) {
    for (char32_t c = 0; c < 0x80; ++c) {
      toGbk[c] = static_cast<std::uint16_t>(c);
      fromGbk[c] = c;
    }
    // Naming the byte order keeps a byte order mark out of the output, so one character is exactly
    // four bytes.
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char out[8];
        char* pin = in;
        char* pout = out;
        size_t inLeft = 2, outLeft = sizeof out;
        // Puts the converter back into its initial state, so a pair that failed leaves nothing
        // behind for the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == static_cast<size_t>(-1)) continue;
        // A pair that yields anything but one code point has no place in a table of single
        // characters.
        if (sizeof out - outLeft != 4) continue;
        char32_t cp = static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8) |
                      (static_cast<unsigned char>(out[2]) << 16) |
                      (static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24);
        std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
        fromGbk[code] = cp;
        // Pairs are visited in ascending order, so where several codes give one character the
        // lowest is kept for writing, while each still reads back through fromGbk.
        if (cp < 0x10000 && cp >= 0x80 && toGbk[cp] == 0) toGbk[cp] = code;
      }
    }
    iconv_close(cd);
  }
};

const Tables& T() {
  // The language runs this initialisation once even when several threads arrive together.
  static const Tables t;
  return t;
}

// Decided by the code point alone, without the table: a character that GBK lacks counts two as
// well.
inline std::size_t CharBytes(char32_t cp) { return cp < 0x80 ? 1 : 2; }

}  // namespace

// Needs i < s.size(). Malformed input gives 0xFFFD and moves i by one byte, so decoding resumes at
// the next byte; a real U+FFFD takes three bytes, and callers tell the two apart by that step.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    n = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The last byte needed is s[i + n]; a character cut off by the end of the text is malformed.
  if (i + n >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each following byte adds six bits: E4 B8 AD starts with 4, becomes 0x138 and then 0x4E2D.
    cp = (cp << 6) | (d & 0x3F);
  }
  // A character in more bytes than it needs ("\xC1\x81" for "A") is no UTF-8: taken
  // for its character it would pass every check of that character, and it would count
  // one GBK byte where Length counts two.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n]) {
    ++i;
    return 0xFFFD;
  }
  i += n + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // The euro sign, 0x20AC, splits into 2, 2 and 0x2C and is written as E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Counts without decoding: following bytes add nothing, so for well-formed text the result is the
// sum of CharBytes over its characters.
std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
      ++n;
    else if ((c & 0xC0) != 0x80)
      n += 2;  // a lead byte starts one non-ASCII character
  }
  return n;
}

std::string Cut(std::string_view s, std::size_t maxBytes) {
  std::size_t i = 0, bytes = 0;
  while (i < s.size()) {
    std::size_t start = i;
    char32_t cp = DecodeUtf8(s, i);
    std::size_t w = CharBytes(cp);
    // A character that does not fit whole is left out: "a中" cut to 2 gives "a", as 1 + 2 exceeds
    // 2.
    if (bytes + w > maxBytes) return std::string(s.substr(0, start));
    bytes += w;
  }
  return std::string(s);
}

std::size_t Utf8OffsetOfGbkPos(std::string_view s, std::size_t gbkPos) {
  std::size_t i = 0, bytes = 0;
  while (i < s.size()) {
    std::size_t start = i;
    char32_t cp = DecodeUtf8(s, i);
    std::size_t w = CharBytes(cp);
    // A position on the second byte of a character gives that character's start: in "a中b"
    // positions 1 and 2 both give offset 1, and 3 gives 4.
    if (gbkPos < bytes + w) return start;
    bytes += w;
  }
  return s.size();
}

std::size_t GbkPosOfUtf8Offset(std::string_view s, std::size_t off) {
  // An offset past the end counts the whole text. One inside a character counts that character in
  // full, as its lead byte is already included.
  return Length(s.substr(0, std::min(off, s.size())));
}

std::size_t CharIndexOfGbkPos(std::string_view s, std::size_t gbkPos) {
  std::size_t i = 0, bytes = 0, idx = 0;
  while (i < s.size()) {
    char32_t cp = DecodeUtf8(s, i);
    std::size_t w = CharBytes(cp);
    // Both bytes of a wide character give the same index; a position past the end gives the number
    // of characters.
    if (gbkPos < bytes + w) return idx;
    bytes += w;
    ++idx;
  }
  return idx;
}

std::size_t GbkPosOfCharIndex(std::string_view s, std::size_t charIndex) {
  std::size_t i = 0, bytes = 0, idx = 0;
  while (i < s.size() && idx < charIndex) {
    bytes += CharBytes(DecodeUtf8(s, i));
    ++idx;
  }
  return bytes;
}

std::string Sub(std::string_view s, std::size_t from, std::size_t count) {
  std::string out;
  std::size_t end = count == std::string::npos ? std::string::npos : from + count;
  std::size_t i = 0, bytes = 0;
  while (i < s.size()) {
    std::size_t start = i;
    char32_t cp = DecodeUtf8(s, i);
    std::size_t w = CharBytes(cp);
    if (bytes >= end) break;
    // Only characters wholly inside the range are taken: from "a中b", 2 bytes from position 2 give
    // just "b", because "中" begins at 1.
    if (bytes >= from && bytes + w <= end) out.append(s.substr(start, i - start));
    bytes += w;
  }
  return out;
}

std::optional<std::uint16_t> CodeOf(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint16_t>(cp);
  if (cp >= 0x10000) return std::nullopt;
  std::uint16_t c = T().toGbk[cp];
  // 0 can stand for "none" because the NUL character has already been answered as ASCII above.
  if (c == 0) return std::nullopt;
  return c;
}

char32_t CodePointOf(std::uint16_t code) {
  // Gives 0 for a code without a character; 0x80 is such a code, as the table's lead bytes begin
  // at 0x81.
  if (code < 0x80) return code;
  return T().fromGbk[code];
}

int Compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  // Unrepresentable characters sort after every GBK code, by code point.
  auto key = [](char32_t cp, unsigned& k1, unsigned& k2) {
    auto c = CodeOf(cp);
    if (!c) {
      // Lies above every lead byte, the largest of which is 0xFE.
      k1 = 0x10000 + static_cast<unsigned>(cp);
      k2 = 0;
      return;
    }
    if (*c < 0x80) {
      k1 = *c;
      k2 = 0;
    } else {
      // The code 0xB0A1 gives the keys 0xB0 and 0xA2, so order follows the lead byte first and
      // then the second byte.
      k1 = *c >> 8;
      k2 = (*c & 0xFF) + 1;  // second byte; +1 so it ranks above "no second byte"
    }
  };
  while (i < a.size() && j < b.size()) {
    unsigned ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    // Two ASCII bytes are their own codes and need neither decoding nor the table.
    if (ca < 0x80 && cb < 0x80) {
      if (ca != cb) return ca < cb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    unsigned a1, a2, b1, b2;
    key(DecodeUtf8(a, i), a1, a2);
    key(DecodeUtf8(b, j), b1, b2);
    if (a1 != b1) return a1 < b1 ? -1 : 1;
    if (a2 != b2) {
      // A one-byte character against the same lead byte: byte order compares the
      // trail byte with the next character's first byte; that cannot happen since
      // lead bytes are >= 0x81 and one-byte characters are < 0x80.
      return a2 < b2 ? -1 : 1;
    }
  }
  // One text is the beginning of the other here, and the shorter sorts first.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string FromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  (void)AppendGbk(out, s);
  return out;
}

// Writes the whole text in any case. The result is false when a byte was malformed or a character
// had no code, which leaves a question mark in its place.
bool AppendGbk(std::string& out, std::string_view s) {
  bool whole = true;
  std::size_t i = 0;
  while (i < s.size()) {
    // A run of ASCII goes over as it is.
    std::size_t ascii = i;
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      out.append(s.data() + i, ascii - i);
      i = ascii;
      continue;
    }
    const std::size_t before = i;
    const char32_t cp = DecodeUtf8(s, i);
    if (cp == 0xFFFD && i == before + 1) whole = false;  // a byte that starts no character
    auto c = CodeOf(cp);
    if (!c) {
      whole = false;
      out.push_back('?');
    } else if (*c < 0x80) {
      out.push_back(static_cast<char>(*c));
    } else {
      out.push_back(static_cast<char>(*c >> 8));
      out.push_back(static_cast<char>(*c & 0xFF));
    }
  }
  return whole;
}

std::string ToUtf8(std::string_view g) {
  std::string out;
  // A two-byte character such as "中" takes three bytes in UTF-8; this only saves reallocations.
  out.reserve(g.size() * 3 / 2);
  for (std::size_t i = 0; i < g.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(g[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (i + 1 >= g.size()) break;  // a lone lead byte at the end is half a character
    std::uint16_t code = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(g[i + 1]));
    char32_t cp = CodePointOf(code);
    if (cp == 0) {
      if (c == 0x80) {  // code page 936 has the euro sign as one byte
        AppendUtf8(out, 0x20AC);
        // Only the one byte is used up, so the byte after it is read as a character of its own.
        continue;
      }
      out.push_back('?');
    } else {
      AppendUtf8(out, cp);
    }
    // Steps over the second byte, also for an unknown pair, which thus gives one question mark and
    // not two.
    ++i;
  }
  return out;
}

// Gives the same answer as AppendGbk's result, but writes nothing and stops at the first character
// that fails.
bool IsRepresentable(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t before = i;
    char32_t cp = DecodeUtf8(s, i);
    if (cp == 0xFFFD && i == before + 1) return false;
    if (!CodeOf(cp)) return false;
  }
  return true;
}

}  // namespace gbk
