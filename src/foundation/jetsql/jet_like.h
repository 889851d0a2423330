#pragma once
// Jet's Like patterns: * any run of characters, ? one character (a Chinese character
// counts as one), # one digit, [list] / [!list] one character in / not in the list,
// with ranges such as [a-z]. ASCII letters match without regard to case; there is no
// escape character (a backslash is an ordinary character; [*] matches a star). An
// unclosed "[" is an ordinary character.

#include <cstdint>
#include <string_view>
#include <vector>

namespace jetsql {

class LikePattern {
 public:
  explicit LikePattern(std::string_view pattern);
  // True when the whole UTF-8 text matches.
  bool Matches(std::string_view text) const;

 private:
  enum class Kind : std::uint8_t { Star, Any, Digit, Char, Set };
  struct Element {
    Kind kind;
    bool negate = false;
    char32_t ch = 0;         // Char: the character, ASCII letters in lower case
    std::uint32_t first = 0; // Set: ranges_[first, last)
    std::uint32_t last = 0;
  };
  struct Range {
    std::uint32_t lo, hi;  // sort keys (ASCII code, or the GBK code of other characters)
  };
  bool SetContains(const Element& e, char32_t c) const;
  bool MatchesOne(const Element& e, char32_t c) const;

  std::vector<Element> elements_;
  std::vector<Range> ranges_;
};

}  // namespace jetsql
