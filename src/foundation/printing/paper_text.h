#pragma once
// The paper box of the page set-up dialogs: a list of common papers ("2100 x 2970 A4纸")
// in whose edit field the user may also type a size of his own, in tenths of a
// millimetre, width first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvprint {

/// The entries of the paper box, in order.
[[nodiscard]] const std::vector<std::string>& PaperList();

/// The index of the first entry that begins with the text, or -1.
[[nodiscard]] int FindPaperEntry(std::string_view text);

/// The text the paper box shows for a size: the entry that begins with "%d x %d", else
/// "%d x %d 自定义".
[[nodiscard]] std::string PaperTextOf(int width, int length);

/// A size read from a typed paper text.
struct TypedPaper {
  int width = 0;
  std::optional<int> length;  // none when no digit follows the width
};

/// Reads a typed paper text: the width is the number at its start (leading blanks
/// skipped); the length the number after the width's digits and whatever non-digits
/// follow them ("2100x2970" and "2100 x 2970 A4纸" both read 2100 and 2970). None when the
/// text does not begin with a number written as "%d" would write it.
[[nodiscard]] std::optional<TypedPaper> ReadPaperText(std::string_view text);

}  // namespace qvprint
