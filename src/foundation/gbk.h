#pragma once
// The text model of the program: texts are UTF-8 everywhere inside, but every length,
// position and limit that concerns stored or exchanged data counts the bytes the text
// takes in GBK (code page 936). A character outside ASCII always takes two GBK bytes.
// Characters GBK cannot represent are refused at input, so every stored text can be
// written to the GBK file formats.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gbk {

// Number of GBK bytes the UTF-8 text takes (ASCII 1, any other character 2).
std::size_t Length(std::string_view utf8);

// The longest prefix of the text that takes at most maxBytes GBK bytes. A character
// that would only half fit is dropped, never split.
std::string Cut(std::string_view utf8, std::size_t maxBytes);

// Byte offset in the UTF-8 text of the character that starts at GBK byte position
// gbkPos (a position inside a two-byte character counts as that character). Positions
// past the end give utf8.size().
std::size_t Utf8OffsetOfGbkPos(std::string_view utf8, std::size_t gbkPos);
// GBK byte position of the character that starts at the UTF-8 byte offset.
std::size_t GbkPosOfUtf8Offset(std::string_view utf8, std::size_t utf8Offset);
// Character index (0-based) of a GBK byte position, and the reverse.
std::size_t CharIndexOfGbkPos(std::string_view utf8, std::size_t gbkPos);
std::size_t GbkPosOfCharIndex(std::string_view utf8, std::size_t charIndex);

// The part of the text between GBK byte positions [from, from+count); a character cut
// by either edge is left out (a half character never appears).
std::string Sub(std::string_view utf8, std::size_t from, std::size_t count = std::string::npos);

// Compares two UTF-8 texts by their GBK bytes (GB2312 level-1 characters come in pinyin
// order). Returns <0, 0, >0.
int Compare(std::string_view a, std::string_view b);

// UTF-8 -> GBK bytes. Characters GBK cannot represent become '?'.
std::string FromUtf8(std::string_view utf8);
// The same appended to out; true when the text IsRepresentable (no '?' stands for a
// character).
bool AppendGbk(std::string& out, std::string_view utf8);
// GBK bytes -> UTF-8. A lone lead byte at the end is dropped; invalid pairs become '?'.
std::string ToUtf8(std::string_view gbkBytes);

// True when every character of the UTF-8 text has a GBK code (and the text is valid UTF-8).
bool IsRepresentable(std::string_view utf8);

// The GBK code of one Unicode code point: 0..0x7F one byte, 0x8140..0xFEFE two bytes;
// std::nullopt when GBK has no such character.
std::optional<std::uint16_t> CodeOf(char32_t cp);
// The code point of a GBK two-byte code (lead<<8|trail) or one byte; 0 when unassigned.
char32_t CodePointOf(std::uint16_t code);

// Decodes one UTF-8 character at offset i; advances i. Invalid bytes (a character in
// more bytes than it needs among them) decode as U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace gbk
