#include "foundation/jetsql/jet_collation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/gbk.h"
#include "foundation/jetsql/jet_function_support.h"

namespace jetsql {
namespace {

inline unsigned FoldAscii(unsigned c) { return (c - 'A' < 26u) ? c + 32 : c; }

inline std::size_t Utf8SequenceLength(unsigned lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Sort key of a non-ASCII character: its two-byte GBK code, which compares like the
// byte pair; characters without a GBK code come after all of them, by code point.
inline unsigned GbkKey(char32_t cp) {
  if (cp < 0x80) return 0x10000u + 0xFFFDu;  // an over-long sequence counts as invalid
  auto code = gbk::CodeOf(cp);
  return code ? *code : 0x10000u + static_cast<unsigned>(cp);
}

int Collate(void*, int n1, const void* p1, int n2, const void* p2) {
  return CompareJetText(std::string_view(static_cast<const char*>(p1), static_cast<std::size_t>(n1)),
                        std::string_view(static_cast<const char*>(p2), static_cast<std::size_t>(n2)));
}

}  // namespace

// How many leading bytes a and b (n bytes each at least) have alike; whether one of them
// is above ASCII goes into *high.
inline std::size_t BytesAlike(const unsigned char* a, const unsigned char* b, std::size_t n, bool* high) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t k = 0;
  std::uint64_t seen = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      std::uint64_t x = 0, y = 0;
      std::memcpy(&x, a + k, 8);
      std::memcpy(&y, b + k, 8);
      if (x != y) {
        const std::size_t alike = static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        seen |= x & ((std::uint64_t{1} << (8 * alike)) - 1);
        *high = *high || (seen & kHighBits) != 0;
        return k + alike;
      }
      seen |= x;
    }
  }
  for (; k < n && a[k] == b[k]; ++k) seen |= a[k];
  *high = *high || (seen & kHighBits) != 0;
  return k;
}

int CompareJetText(std::string_view a, std::string_view b, bool foldCase) {
  std::size_t na = a.size(), nb = b.size();
  while (na > 0 && a[na - 1] == ' ') --na;
  while (nb > 0 && b[nb - 1] == ' ') --nb;
  a = a.substr(0, na);
  b = b.substr(0, nb);
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.data());
  // ASCII texts, the codes and dates an index mostly holds, are compared a word of bytes
  // at a time up to their first bytes that differ, and further only for a difference of
  // case. A text with any other character in the part alike is compared character by
  // character from its start.
  const std::size_t shorter = std::min(na, nb);
  std::size_t i = 0;
  bool high = false;
  for (;;) {
    i += BytesAlike(pa + i, pb + i, shorter - i, &high);
    if (high) break;
    if (i == shorter) return na == nb ? 0 : (na < nb ? -1 : 1);
    unsigned ca = pa[i], cb = pb[i];
    if ((ca | cb) >= 0x80) break;
    if (foldCase) {
      ca = FoldAscii(ca);
      cb = FoldAscii(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
  }
  // Up to i both hold the same ASCII bytes, which the walk below would pass one by one;
  // with a byte above ASCII among them it starts over from the beginning.
  if (high) i = 0;
  std::size_t j = i;
  while (i < na && j < nb) {
    unsigned ca = pa[i], cb = pb[j];
    if ((ca | cb) < 0x80) {
      if (ca != cb) {
        if (foldCase) {
          ca = FoldAscii(ca);
          cb = FoldAscii(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
      }
      ++i;
      ++j;
      continue;
    }
    // One-byte characters come before every two-byte character, as in GBK byte order.
    if (ca < 0x80) return -1;
    if (cb < 0x80) return 1;
    std::size_t la = Utf8SequenceLength(ca), lb = Utf8SequenceLength(cb);
    if (la == lb && i + la <= na && j + lb <= nb && std::memcmp(pa + i, pb + j, la) == 0) {
      i += la;
      j += lb;
      continue;
    }
    unsigned ka = GbkKey(gbk::DecodeUtf8(a, i));
    unsigned kb = GbkKey(gbk::DecodeUtf8(b, j));
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

namespace detail {

int RegisterCollation(sqlite3* db) {
  return sqlite3_create_collation_v2(db, "JETTEXT", SQLITE_UTF8, nullptr, Collate, nullptr);
}

}  // namespace detail
}  // namespace jetsql
