// The text helpers of indicator documents: normalising, splitting into stored parts and
// the stored form of line breaks.

#include "foundation/gbk.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_record.h"

namespace qvind {

std::string NormalizeText(const std::string& text, bool indent) {
  const std::string pad = indent ? "    " : "";
  std::string rest = TrimChars(RemoveChars(text, "\t"), " ");
  std::string result;
  // A line ends at LF (a CR before it belongs to the break); each line is trimmed.
  for (std::size_t lf = rest.find('\n'); lf != std::string::npos; lf = rest.find('\n')) {
    std::size_t end = lf;
    if (end > 0 && rest[end - 1] == '\r') --end;
    result += pad + TrimTrailingChars(rest.substr(0, end), " ") + rest.substr(end, lf + 1 - end);
    rest = TrimChars(rest.substr(lf + 1), " ");
  }
  result += pad + rest;
  if (indent) result.erase(0, std::min<std::size_t>(4, result.size()));
  return result;
}

void SplitText(const std::string& text, std::size_t width, std::string pieces[5]) {
  std::string rest = NormalizeText(text, false);
  for (int i = 0; i < 5; ++i) {
    pieces[i] = gbk::Cut(rest, width);
    rest.erase(0, pieces[i].size());
  }
}

std::string EncodeLineBreaks(const std::string& text, bool encode) {
  std::string out = text;
  for (char& c : out) {
    if (encode) {
      if (c == '\n') c = kStoredLineFeed;
      else if (c == '\r') c = kStoredReturn;
    } else {
      if (c == kStoredLineFeed) c = '\n';
      else if (c == kStoredReturn) c = '\r';
    }
  }
  return out;
}

bool IsStorableText(const std::string& text) {
  return text.find(kStoredLineFeed) == std::string::npos && text.find(kStoredReturn) == std::string::npos;
}

}  // namespace qvind
