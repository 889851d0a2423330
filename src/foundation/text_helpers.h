#pragma once
// Stateless helpers to build, trim, split and test texts. Texts are UTF-8; every length,
// position and count is in GBK bytes (see gbk.h). Separators, quotes and sets are
// ASCII characters in practice, but sets may hold any characters: they are compared
// character by character, so a multibyte character is never split.

#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/qv_string_array.h"

// printf-style formatting into a text. Numbers are always printed in the C locale.
// Width and precision of "%s" count GBK bytes, as the fixed columns of printed and
// exported texts do ("%-6s|" of "年" gives "年    |"), and a precision never cuts a
// character in half. "%n" is not supported.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every occurrence of search replaced, left to right, without rescanning the replacement
// ("aaa" with "aa" -> "b" gives "ba"). An empty search text leaves the text unchanged.
std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement);

// Trailing characters of the set removed, the set worked through in its order: while
// the text ends with the current set character it is removed, then the next one is
// taken and an earlier one never again ("C:\a\" with "/\\" gives "C:\a").
std::string TrimTrailingChars(std::string_view text, std::string_view set);
// Leading and trailing characters that belong to the set removed.
std::string TrimChars(std::string_view text, std::string_view set);
// Every character of the set removed wherever it stands.
std::string RemoveChars(std::string_view text, std::string_view set);

// The blank set the number parsers trim with.
inline constexpr std::string_view kBlankSet = " \n\t\r\n";

// mode 1: leading whitespace removed; 2: trailing whitespace removed; 3: every space
// (0x20) removed; other modes leave the text. True when the text without its leading
// whitespace is empty, whatever the mode.
bool TrimText(std::string& text, int mode);

// The text up to its first space, tab, CR or LF.
std::string CutAtBlank(std::string_view text);
// The text before the last occurrence of ch; empty when ch does not occur.
std::string TextBeforeLast(std::string_view text, char ch);

// Helpers over GBK bytes, used where texts cross a file boundary in GBK.
// The GBK bytes without a trailing lead byte whose trail byte is missing.
std::string CutDbcsText(std::string_view gbkBytes);
// 0 one-byte character, 1 lead byte, 2 trail byte, -1 outside the text.
int GetDbcsByteKind(std::string_view gbkBytes, int pos);

bool IsInList(int key, std::initializer_list<int> list);
bool IsStringInList(std::string_view text, std::initializer_list<std::string_view> list);
bool IsAllDigits(std::string_view text);   // true for the empty text
bool IsAllLetters(std::string_view text);  // ASCII letters; true for the empty text
bool IsAllInSet(std::string_view text, std::string_view set);
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }

// ASCII letters folded to lower case; every other byte (GBK characters included) kept.
std::string FoldAscii(std::string_view text);
// Equal when ASCII letters are compared without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Fields of a separated text, numbered from 0. A quote character (0 for none) toggles
// "inside quotes"; separators count only outside quotes; quotes stay in the field.
int CountTextFields(std::string_view text, char separator, char quote = 0);
std::string GetTextField(std::string_view text, int index, char separator, char quote = 0);

// Tab-separated blocks (clipboard cells). Line ends are normalised to LF first; the row
// count is the number of LFs (at least 1), the column count that of the first line.
void CountTextRowsCols(std::string_view text, int& rows, int& cols);
std::string GetTextCell(std::string_view text, int row, int col);

void FillStringArray(CQvStringArray& array, const std::string& text);
