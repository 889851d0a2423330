#pragma once
// Text comparison with Jet's meaning: trailing blanks do not count, and apart from
// (optionally) the case of ASCII letters texts order by their GBK bytes, which puts
// common Chinese characters in pinyin order. Used by the JETTEXT collation and StrComp.

#include <string_view>

namespace jetsql {

// <0, 0, >0. With foldCase, ASCII letters compare without regard to case (JETTEXT);
// without it the comparison is binary on the GBK bytes (StrComp with compare 0).
int CompareJetText(std::string_view a, std::string_view b, bool foldCase = true);

}  // namespace jetsql
