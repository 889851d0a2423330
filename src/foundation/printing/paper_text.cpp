/*
 * Converts between the text of the paper box and a width and length. PaperTextOf writes a size in
 * the form the list entries start with and lets FindPaperEntry look for a match, while
 * ReadPaperText parses typed text without consulting the list.
 */
#include "foundation/printing/paper_text.h"

#include <cctype>
#include <charconv>

#include "foundation/text_helpers.h"

namespace qvprint {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::vector<std::string>& PaperList() {
  static const std::vector<std::string> list = {
      "3556 x 2794 宽行打印纸", "2100 x 2970 A4纸", "2970 x 4200 A3纸", "1480 x 2100 A5纸",
      "1820 x 2570 B5纸",       "2600 x 3680 8开",  "1840 x 2600 16开", "1400 x 2030 大32开"};
  return list;
}

// The first match wins, so the order of the list matters; "2100" finds index 1 and an empty text
// matches index 0.
int FindPaperEntry(std::string_view text) {
  const auto& list = PaperList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (std::string_view(list[i]).starts_with(text)) return static_cast<int>(i);
  return -1;
}

std::string PaperTextOf(int width, int length) {
  const std::string size = FormatString("%d x %d", width, length);
  const int entry = FindPaperEntry(size);
  return entry >= 0 ? PaperList()[static_cast<std::size_t>(entry)] : size + " 自定义";
}

std::optional<TypedPaper> ReadPaperText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  text.remove_prefix(i);
  TypedPaper paper;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), paper.width);
  // Writing the number back and comparing refuses forms such as "007" that from_chars accepts. A
  // width too large for int already fails through ec.
  if (ec != std::errc() || !text.starts_with(std::to_string(paper.width))) return std::nullopt;
  std::size_t pos = static_cast<std::size_t>(end - text.data());
  while (pos < text.size() && !IsDigit(text[pos])) ++pos;
  int length = 0;
  // A length that overflows int is left unset, like a missing one, and the width is still
  // returned.
  if (pos < text.size() && std::from_chars(text.data() + pos, text.data() + text.size(), length).ec == std::errc())
    paper.length = length;
  return paper;
}

}  // namespace qvprint
