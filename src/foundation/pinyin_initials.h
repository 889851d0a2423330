#pragma once
// Pinyin initials of Chinese names, so a row can be found by typing the initials of its
// name ("预算" gives "YS"). Covers the GB2312 characters: the first level by its pinyin
// order, the second level by a generated table.

#include <string>
#include <string_view>

// The upper-case initial of one character (the first of ch), or the character itself
// when it has none (ASCII, symbols, characters outside GB2312).
std::string GetPinyinInitial(std::string_view ch);

// The text with every Chinese character replaced by its initial; ASCII stays, and
// characters without an initial (symbols, full-width letters and digits) are dropped.
std::string GetPinyinInitials(std::string_view text);
