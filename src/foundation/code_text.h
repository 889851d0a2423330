#pragma once
// Hierarchical code texts ("1-2-15"), wildcard patterns and spreadsheet column letters.

#include <string>
#include <string_view>

// True for a well-formed code whose levels are joined by the separator: digits and
// separators only, no leading, trailing or doubled separator, no level after the first
// beginning with "0", and at most maxSeparators separators (negative: no limit). The
// empty code is accepted.
bool IsValidCodeText(std::string_view code, int maxSeparators, char separator);

// Raises (up) or lowers the number at the end of the code by one within its digits
// ("A099" -> "A100"); false and the code unchanged when there is no such number or it
// would need another digit ("A999" up, "A000" down).
bool IncrementCodeTail(std::string& code, bool up);

// Case-sensitive match with a one-character and an any-run wildcard ("?" and "*" as
// callers pass them), first occurrence without backtracking: "*.txt" also matches
// "a.txt.bak". The one-character wildcard takes one whole character.
bool MatchPattern(std::string_view text, std::string_view pattern, char one = '?', char any = '*');

// "A" = 0, "Z" = 25, "AA" = 26.
int ColumnLettersToIndex(std::string_view letters);
// 0 = "A", 701 = "ZZ", 702 = "AAA"; empty for a negative index.
std::string ColumnIndexToLetters(int index);
// The column letters of |index|.
std::string ColumnIndexToLettersAbs(int index);
