/*
 * Reads and rewrites single parts of a stored cell text, and measures or strips the format codes
 * in it. The reading functions walk the text once, stepping over a whole code at each escape
 * character and over a whole character elsewhere. PartOf and SplitParts return views into the
 * stored text, which must outlive them. Writing goes through WithPart, which builds the new text
 * apart from the old one; ReplacePart swaps it in only when something changed.
 */
#include "report/cell_parts.h"

#include <algorithm>
#include <vector>

#include "foundation/format_codes.h"
#include "foundation/gbk.h"

namespace qvbb {

using fontcode::kEsc;

// Walks codes and characters in order and stops at the first item past the wanted count. With a
// code, A, a code and B, asking for 1 ends right after A, while asking for 0 ends just before A.
int CodePrefixLength(std::string_view text, int& visible) {
  int want = visible;
  int found = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kEsc) {
      // Without the test for want > 0, a request for 0 characters would stop at the first code and
      // LeadingCodes would always be empty.
      if (want > 0 && found >= want) break;
      i += fontcode::CodeLength(text, i);
      continue;
    }
    if (found >= want) break;
    gbk::DecodeUtf8(text, i);
    ++found;
  }
  visible = found;
  return static_cast<int>(i);
}

int VisibleLength(std::string_view text) {
  int n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kEsc) {
      i += fontcode::CodeLength(text, i);
    } else {
      gbk::DecodeUtf8(text, i);
      ++n;
    }
  }
  return n;
}

std::string StripCodes(std::string_view text) {
  if (text.find(kEsc) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kEsc) {
      i += fontcode::CodeLength(text, i);
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

std::string LeadingCodes(std::string_view text) {
  int none = 0;
  return std::string(text.substr(0, static_cast<std::size_t>(CodePrefixLength(text, none))));
}

std::string ApplyCodesOf(std::string_view source, std::string_view text) {
  return LeadingCodes(source) + std::string(text);
}

// Skips one separator per part before the wanted one. In "a\x01b", part 1 starts at offset 2 and
// gives "b"; part 2 finds no second separator and is reported missing. A negative part never
// enters the loop, so the check after it handles that case.
std::string_view PartOf(std::string_view stored, int part, bool* exists) {
  std::size_t start = 0;
  for (int k = 0; k < part; ++k) {
    std::size_t sep = stored.find(kPartSeparator, start);
    if (sep == std::string_view::npos || part < 0) {
      if (exists) *exists = false;
      return {};
    }
    start = sep + 1;
  }
  if (exists) *exists = part >= 0;
  if (part < 0) return {};
  std::size_t end = stored.find(kPartSeparator, start);
  return stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// An empty stored text still counts as one part, the empty part 0. Whatever follows a fourth
// separator is left out.
int SplitParts(std::string_view stored, std::string_view (&parts)[kPartCount]) {
  int count = 0;
  std::size_t start = 0;
  while (count < kPartCount) {
    const std::size_t end = stored.find(kPartSeparator, start);
    parts[count++] = stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (int k = count; k < kPartCount; ++k) parts[k] = {};
  return count;
}

std::string GetPartText(std::string_view stored, int part, bool keepCodes) {
  std::string_view part0 = PartOf(stored, 0);
  std::string_view wanted = PartOf(stored, part);
  if (keepCodes) {
    if (part == 0 || wanted.empty()) return std::string(part0);
    return LeadingCodes(part0) + std::string(wanted);
  }
  if (part > 0 && !wanted.empty()) return std::string(wanted);
  return StripCodes(part0);
}

std::string GetPlainPart(std::string_view stored, int part) {
  bool exists = false;
  std::string_view p = PartOf(stored, part, &exists);
  return exists ? StripCodes(p) : std::string();
}

namespace {

// Whether a report text shows anything: codes, commas and blanks do not count.
bool ShowsText(std::string_view part0) {
  std::size_t i = 0;
  while (i < part0.size()) {
    if (part0[i] == kEsc) {
      i += fontcode::CodeLength(part0, i);
      continue;
    }
    if (part0[i] != ',' && part0[i] != ' ') return true;
    ++i;
  }
  return false;
}

// The text without codes, copied only when it has some.
std::string_view WithoutCodes(std::string_view text, std::string& buffer) {
  if (text.find(kEsc) == std::string_view::npos) return text;
  buffer = StripCodes(text);
  return buffer;
}

// The separators of a stored text, found in one pass: how many, where the first few and
// the last are.
struct Separators {
  // Positions beyond these are not stored, so At searches for them again from the last one kept.
  static constexpr std::size_t kKept = 4;
  std::size_t count = 0;
  std::size_t first[kKept] = {};
  std::size_t last = std::string_view::npos;

  explicit Separators(std::string_view all) {
    for (std::size_t at = all.find(kPartSeparator); at != std::string_view::npos;
         at = all.find(kPartSeparator, at + 1)) {
      if (count < kKept) first[count] = at;
      last = at;
      ++count;
    }
  }
  // Where separator k (from 0, below count) is.
  [[nodiscard]] std::size_t At(std::string_view all, std::size_t k) const {
    if (k < kKept) return first[k];
    std::size_t at = first[kKept - 1];
    // For k = 5 this starts at separator 3 and searches twice, reaching 4 and then 5.
    for (std::size_t i = kKept - 1; i < k; ++i) at = all.find(kPartSeparator, at + 1);
    return at;
  }
};

}  // namespace

// Foretells WithPart's answer for part 3 without building a text. An empty value never changes
// anything, because WithPart finds it either missing or already equal.
bool SubTableValueWriteChanges(std::string_view part0, std::string_view value) {
  return !value.empty() && (value.find(kEsc) != std::string_view::npos || ShowsText(part0));
}

void ReplacePart(std::string& stored, const std::string& text, int part) {
  std::string replaced;
  if (WithPart(stored, text, part, replaced)) stored = std::move(replaced);
}

bool WithPart(const std::string& stored, std::string_view text, int part, std::string& out) {
  if (part < 0) return false;
  const std::string_view all = stored;
  const Separators separators(all);
  // One more than the separators, so an empty text has one part and part 0 always exists.
  const std::size_t have = separators.count + 1;  // the parts of the stored text
  std::size_t count = have;
  std::string_view t = text;
  if ((part == kPartReport || part == kPartSubTable) &&
      ShowsText(all.substr(0, separators.count > 0 ? separators.first[0] : all.size()))) {
    if (part == kPartSubTable) t = {};  // a cell that shows report text takes no sub-table value
    else if (count > 3) --count;        // writing the report text drops the last part
  }
  // Lives until the end of the function because t may be a view into it.
  std::string stripped;
  if (part != kPartReport) t = WithoutCodes(t, stripped);
  const auto index = static_cast<std::size_t>(part);
  std::string built;
  if (index >= have) {
    if (t.empty()) return false;  // an empty text into a missing part: nothing to write
    // Empty parts up to the new one.
    built.reserve(all.size() + (index - have + 1) + t.size());
    built.append(all);
    // Writing "b" as part 2 of "a" needs 2 - 1 + 1 = 2 separators and gives "a\x01\x01b".
    built.append(index - have + 1, kPartSeparator);
    built.append(t);
  } else {
    // The stored text with the part replaced, cut after part count - 1.
    const std::size_t begin = index == 0 ? 0 : separators.At(all, index - 1) + 1;
    const std::size_t end = index < separators.count ? separators.At(all, index) : all.size();
    // The shortcut holds only while no part is dropped; otherwise the same report text still has
    // to shorten the stored one.
    if (count == have && all.substr(begin, end - begin) == t) return false;  // it holds the text already
    // When the last part goes, the tail ends before the last separator. Writing "x" as part 0 of
    // "a\x01b\x01c\x01d" keeps offsets 1 to 4 and gives "x\x01b\x01c".
    const std::size_t last = count < have ? separators.last : all.size();
    const std::string_view after = end < last ? all.substr(end, last - end) : std::string_view();
    built.reserve(begin + t.size() + after.size());
    built.append(all.substr(0, begin));
    built.append(t);
    built.append(after);
  }
  // The only assignment to out, so each return of false above leaves it as it was.
  out = std::move(built);
  return true;
}

void OrderPair(int& a, int& b) {
  if (b < a) std::swap(a, b);
}

void ClampSelection(int& left, int& top, int& right, int& bottom, int columns, int rows) {
  auto clamp = [](int& v, int count) {
    // The upper limit comes first, so that an empty grid, whose limit is -1, still ends at 0.
    if (v > count - 1) v = count - 1;
    if (v < 0) v = 0;
  };
  clamp(left, columns);
  clamp(right, columns);
  clamp(top, rows);
  clamp(bottom, rows);
}

}  // namespace qvbb
