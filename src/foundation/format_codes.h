#pragma once
// The format codes inside report cell texts, one table for everything that writes, reads,
// strips or draws them (the report model, the font dialog, the renderer).
//
// A code is the character ESC (27) followed by a code letter:
//   ESC A / ESC B   italic on / off          ESC G / ESC H   weight 700 / 400
//   ESC C / ESC D   underline on / off       ESC I           gap mark of distributed alignment
//   ESC E / ESC F   strike-out on / off
//   ESC O face FS   face name                ESC P n FS      height ("%d")
//   ESC Q n FS      colour ("%d", red in the low byte)
// FS is the character 28. Any other letter up to "I" is a code without effect; a letter
// after "I" other than O, P and Q is text (only the ESC goes), and so are O, P and Q
// without a closing FS.

#include <cstddef>
#include <string>
#include <string_view>

namespace fontcode {

inline constexpr char kEsc = 27;
inline constexpr char kFs = 28;

inline const std::string kFace = "\x1bO", kSize = "\x1bP", kColor = "\x1bQ";
inline const std::string kBold = "\x1bG", kNotBold = "\x1bH";
inline const std::string kItalic = "\x1b" "A", kNotItalic = "\x1b" "B";
inline const std::string kUnderline = "\x1b" "C", kNoUnderline = "\x1b" "D";
inline const std::string kStrike = "\x1b" "E", kNoStrike = "\x1b" "F";
inline const std::string kGap = "\x1b" "I";

/// What a code sets. The two codes of a switch (A and B, G and H, ...) are one kind.
enum class CodeKind { None, Italic, Underline, Strike, Bold, Gap, Face, Size, Color };

/// The kind of the code letter (None for a letter that is no code of this table).
CodeKind KindOf(char letter);

/// Bytes taken by the code that starts at text[pos] (text[pos] must be ESC): 2 for a
/// letter up to "I", the code and its value through FS for O, P and Q, the ESC alone
/// otherwise (a lone ESC at the end, an unknown letter, a value without FS). A code byte
/// outside ASCII is taken with its whole UTF-8 character.
std::size_t CodeLength(std::string_view text, std::size_t pos);

/// The value of a code of O, P or Q: the text between the letter and FS ("" otherwise).
std::string_view CodeValue(std::string_view code);

}  // namespace fontcode
