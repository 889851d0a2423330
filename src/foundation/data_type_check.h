#pragma once
// The check of a typed or stored value against a data-type text, run on every
// keystroke and paste of a validating edit, on characters typed into grid cells, and on
// every field a table record writes. It shows nothing and changes nothing.
//
// Data-type texts ("NUMBER 0 100", "STRING DIGIT", "CLASSNOSTRING -", "MDBSTRING" ...):
//   "STRING" [allowed [forbidden]]  limit1 = largest length in GBK bytes (<= 0: none);
//                                   characters GBK cannot represent are always refused
//   "MDBSTRING"                     a text without "|", "[", "]" and "'"
//   "NUMBER" [low [high]]           number texts within the bounds ("-"/"+": no bound);
//                                   limit1 = integer digits (<= 0: no limit),
//                                   limit2 = decimals (0: no point, < 0: no limit)
//   "DOUBLE" ...                    as NUMBER after removing "," from the checked text
//   "TIMESTRING"                    date digits; limit1 111 yyyymmdd, 110 yyyymm,
//                                   100 yyyy, 11 mmdd
//   "CLASSNOSTRING" [separator]     hierarchical codes; limit1 = most separators
//                                   (< 0: no limit), limit2 = longest length in bytes
//   anything else                   every text
// Because partly typed values are checked too, a number check enforces only the limits
// that typing further characters cannot cure (a positive lower bound is not enforced).

#include <string>
#include <string_view>

// text: the inserted part (a typed character, a pasted text or the complete value);
// whole: the text it goes into (empty for a complete value); position: the GBK byte
// position of the insertion in whole.
bool CheckDataType(std::string_view text, std::string_view whole, int position,
                   std::string_view dataType, int limit1, int limit2);

// Character classes: a class text beginning with "NOT" (any character), "UPPERCHAR",
// "LOWERCHAR", "SPACE", "DIGIT", "ASCII", "CHAR_DIGIT", "CHAR" names the one-byte
// characters it holds; any other class text is a set of characters. A non-ASCII
// character belongs to a class only when the class text contains it (or the class is
// "NOT..."). ch is one character.
bool IsCharInClass(std::string_view cls, std::string_view ch);
// 1 when every character of the text belongs to the class (also for the empty text),
// -1 when none does, 0 otherwise.
int ClassifyTextChars(std::string_view cls, std::string_view text);

// The text a typed character code (a Unicode code unit or code point) inserts: empty for
// control characters; a high surrogate is kept in pending until its low surrogate comes,
// so a character outside the basic plane arrives whole and never half.
std::string FilterEditChar(char32_t& pending, char32_t code);
