#pragma once
// Caret arithmetic of the grid's in-place editing. Cell texts are UTF-8; the caret is a
// GBK byte offset (ASCII one byte, every other character two) that always stands on a
// character boundary, so a two-byte character is inserted, stepped over and removed whole.

#include <functional>
#include <string>
#include <string_view>

namespace docframe {

/// The text's length in GBK bytes.
[[nodiscard]] int GbkLength(std::string_view text);
/// pos limited to 0..length and moved back onto the start of the character it falls in.
[[nodiscard]] int SnapToChar(std::string_view text, int pos);
/// True when pos is 0..length and no character straddles it.
[[nodiscard]] bool IsCharBoundary(std::string_view text, int pos);
/// The offset after the character at pos (pos itself at the end).
[[nodiscard]] int NextCharPos(std::string_view text, int pos);
/// The offset of the character before pos (0 at the start).
[[nodiscard]] int PrevCharPos(std::string_view text, int pos);
/// insert placed at the GBK offset pos (snapped onto a character start).
[[nodiscard]] std::string InsertAtPos(std::string_view text, int pos, std::string_view insert);
/// The text without the characters between the two offsets (either order).
[[nodiscard]] std::string EraseBetween(std::string_view text, int from, int to);
/// The characters between the two offsets (either order).
[[nodiscard]] std::string TextBetween(std::string_view text, int from, int to);

/// The first offset of the text shown in a cell width units wide so that the caret is
/// in view: characters are dropped from the front until the part up to the caret fits.
/// measure gives a text's width.
[[nodiscard]] int VisibleStart(std::string_view text, int caret, int width,
                               const std::function<int(const std::string&)>& measure);

}  // namespace docframe
