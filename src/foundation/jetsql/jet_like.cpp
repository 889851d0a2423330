#include "foundation/jetsql/jet_like.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/gbk.h"
#include "foundation/jetsql/jet_function_support.h"

namespace jetsql {
namespace {

inline char32_t FoldAscii(char32_t c) { return (c - U'A' < 26u) ? c + 32 : c; }

inline std::uint32_t SortKey(char32_t c) {
  if (c < 0x80) return c;
  auto code = gbk::CodeOf(c);
  return code ? *code : 0x10000u + static_cast<std::uint32_t>(c);
}

// Next character of a UTF-8 text; ASCII without a call.
inline char32_t NextChar(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  return gbk::DecodeUtf8(s, i);
}

}  // namespace

LikePattern::LikePattern(std::string_view p) {
  std::size_t i = 0;
  while (i < p.size()) {
    char32_t c = NextChar(p, i);
    Element e{};
    switch (c) {
      case U'*':
        if (!elements_.empty() && elements_.back().kind == Kind::Star) continue;
        e.kind = Kind::Star;
        break;
      case U'?':
        e.kind = Kind::Any;
        break;
      case U'#':
        e.kind = Kind::Digit;
        break;
      case U'[': {
        std::size_t close = p.find(']', i);
        if (close == std::string_view::npos) {  // unclosed: an ordinary character
          e.kind = Kind::Char;
          e.ch = c;
          break;
        }
        std::string_view list = p.substr(i, close - i);
        i = close + 1;
        e.kind = Kind::Set;
        std::size_t k = 0;
        if (!list.empty() && list[0] == '!') {
          e.negate = true;
          k = 1;
        }
        if (k == list.size() && !e.negate) continue;  // "[]" stands for nothing
        e.first = static_cast<std::uint32_t>(ranges_.size());
        while (k < list.size()) {
          char32_t lo = NextChar(list, k);
          char32_t hi = lo;
          if (k + 1 < list.size() && list[k] == '-') {
            ++k;
            hi = NextChar(list, k);
          }
          ranges_.push_back({SortKey(lo), SortKey(hi)});
        }
        e.last = static_cast<std::uint32_t>(ranges_.size());
        break;
      }
      default:
        e.kind = Kind::Char;
        e.ch = FoldAscii(c);
        break;
    }
    elements_.push_back(e);
  }
}

bool LikePattern::SetContains(const Element& e, char32_t c) const {
  std::uint32_t key = SortKey(c);
  std::uint32_t other = key;
  if (c - U'A' < 26u)
    other = key + 32;
  else if (c - U'a' < 26u)
    other = key - 32;
  for (std::uint32_t r = e.first; r < e.last; ++r) {
    const Range& range = ranges_[r];
    if ((key >= range.lo && key <= range.hi) || (other >= range.lo && other <= range.hi)) return true;
  }
  return false;
}

inline bool LikePattern::MatchesOne(const Element& e, char32_t c) const {
  switch (e.kind) {
    case Kind::Char:
      return FoldAscii(c) == e.ch;
    case Kind::Any:
      return true;
    case Kind::Digit:
      return c - U'0' < 10u;
    case Kind::Set:
      return SetContains(e, c) != e.negate;
    case Kind::Star:
      break;
  }
  return false;
}

bool LikePattern::Matches(std::string_view s) const {
  // Every element but * matches exactly one character, so the classic greedy walk that
  // backtracks to the last * is complete and linear for patterns with one *.
  const std::size_t n = elements_.size();
  std::size_t p = 0, i = 0;
  std::size_t starP = n, starI = 0;
  while (i < s.size()) {
    if (p < n && elements_[p].kind == Kind::Star) {
      starP = p++;
      starI = i;
      continue;
    }
    if (p < n) {
      std::size_t next = i;
      char32_t c = NextChar(s, next);
      if (MatchesOne(elements_[p], c)) {
        ++p;
        i = next;
        continue;
      }
    }
    if (starP == n) return false;
    p = starP + 1;
    NextChar(s, starI);
    i = starI;
  }
  while (p < n && elements_[p].kind == Kind::Star) ++p;
  return p == n;
}

namespace {

// The compiled patterns of this thread, by their text (at most kMostPatterns; then they
// start again). A pattern used to be kept with its statement (sqlite3_set_auxdata), but
// the engine finds those in one list a statement, an entry for each Like in it, walked at
// every call: a condition of a hundred Likes (the detail ledger of a hundred accounts)
// walked a hundred entries for each Like of each line, and took 45 s on 100,000 lines.
constexpr std::size_t kMostPatterns = 4096;

const LikePattern& CompiledPattern(std::string_view text) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  thread_local std::unordered_map<std::string, std::unique_ptr<LikePattern>, Hash, std::equal_to<>> patterns;
  if (const auto it = patterns.find(text); it != patterns.end()) return *it->second;
  if (patterns.size() >= kMostPatterns) patterns.clear();
  return *patterns.emplace(std::string(text), std::make_unique<LikePattern>(text)).first->second;
}

void LikeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (detail::IsNull(argv[0]) || detail::IsNull(argv[1])) return;
  detail::TextArg text(argv[0]);
  detail::TextArg pattern(argv[1]);
  sqlite3_result_int(ctx, CompiledPattern(pattern.view()).Matches(text.view()) ? 1 : 0);
}

}  // namespace

namespace detail {

int RegisterLike(sqlite3* db) {
  static const ScalarDef defs[] = {{"jet_like", 2, LikeFunction}};
  return RegisterScalars(db, defs, std::size(defs));
}

}  // namespace detail
}  // namespace jetsql
