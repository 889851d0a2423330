/*
 * Builds, trims, splits and tests texts without keeping state between calls, apart from one C
 * locale object. FormatString walks a printf format itself: ReadConversion parses each conversion,
 * and AppendConversion takes its argument and leaves numbers to snprintf but pads texts by GBK
 * length. The set functions split their set with CharsOf and compare whole UTF-8 characters, with
 * byte-wise shortcuts for ASCII. The tab-separated block functions normalise line ends first and
 * then use the general field functions.
 */
#include "foundation/text_helpers.h"

#include <locale.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/gbk.h"

namespace {

// The characters of a set, each as its own UTF-8 text.
std::vector<std::string_view> CharsOf(std::string_view set) {
  // The views point into the caller's set, so that text must outlive the result. The loop relies
  // on DecodeUtf8 moving i forward.
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < set.size();) {
    std::size_t start = i;
    gbk::DecodeUtf8(set, i);
    chars.push_back(set.substr(start, i - start));
  }
  return chars;
}

bool SetHolds(const std::vector<std::string_view>& chars, std::string_view ch) {
  for (std::string_view c : chars)
    if (c == ch) return true;
  return false;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The C locale, so that printf-style formatting never writes a decimal comma even when
// the user's locale has been made the program's locale.
locale_t CLocale() {
  // Made once and never freed, as a thread may have it in use at any time.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

std::string NormaliseLineEnds(std::string_view text) {
  std::string s = ReplaceText(text, "\r\n", "\n");
  s = ReplaceText(s, "\n\r", "\n");
  // What is left after the two pair replacements is a lone CR. Doing this step first would turn
  // each CR LF into two line ends.
  for (char& c : s)
    if (c == '\r') c = '\n';
  return s;
}

}  // namespace

namespace {

// One conversion of a printf format, as read by FormatOne.
struct Conversion {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  std::string length;  // "", "hh", "h", "l", "ll", "L", "z", "j", "t"
  char kind = 0;
};

// Digits past the limit are still consumed but no longer counted, so the number cannot overflow
// and p ends behind it: "1234567" gives 123456.
int ReadCount(const char*& p) {
  int n = 0;
  while (*p >= '0' && *p <= '9') {
    if (n < 100000) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

// Reads the conversion starting after "%" and takes its arguments ("*" widths and
// precisions first). Returns false for a conversion it does not know.
bool ReadConversion(const char*& p, va_list& args, Conversion& c) {
  while (*p && std::string_view("-+ #0").find(*p) != std::string_view::npos) c.flags += *p++;
  if (*p == '*') {
    ++p;
    // The argument order is fixed by printf: width, then precision, then the value. Taking them in
    // another order would misread all that follow.
    c.width = va_arg(args, int);
    if (c.width < 0) {  // a negative "*" width means left alignment
      c.flags += '-';
      // INT_MIN has no positive counterpart in an int, so negating it would overflow.
      c.width = c.width == INT_MIN ? INT_MAX : -c.width;
    }
  } else if (*p >= '0' && *p <= '9') {
    c.width = ReadCount(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      // A negative "*" precision stays negative, and SpecOf and AppendText both treat that as no
      // precision.
      c.precision = va_arg(args, int);
    } else {
      // A "." without digits reads as precision 0, as in printf.
      c.precision = ReadCount(p);
    }
  }
  while (*p && std::string_view("hlLzjt").find(*p) != std::string_view::npos) c.length += *p++;
  if (!*p) return false;
  c.kind = *p++;
  return true;
}

// Rebuilds the conversion with "*" already replaced by its number, so snprintf needs just the
// value: "%-*d" with width 5 becomes "%-5d".
std::string SpecOf(const Conversion& c) {
  std::string spec = "%" + c.flags;
  if (c.width >= 0) spec += std::to_string(c.width);
  if (c.precision >= 0) spec += "." + std::to_string(c.precision);
  return spec + c.length + c.kind;
}

// T must be the type that the length and kind of the conversion stand for, since snprintf trusts
// the spec. AppendConversion pairs the two.
template <typename T>
void AppendFormatted(std::string& out, const Conversion& c, T value) {
  const std::string spec = SpecOf(c);
  // The first call only measures. The second needs one byte more for the closing NUL, which the
  // last resize drops again.
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(n) + 1, spec.c_str(), value);
  out.resize(at + static_cast<std::size_t>(n));
}

// A text conversion: width and precision count GBK bytes, and a precision never cuts a
// character in half, so Chinese texts line up in fixed columns.
void AppendText(std::string& out, const Conversion& c, const char* text) {
  std::string s = text ? text : "(null)";
  if (c.precision >= 0) s = gbk::Cut(s, static_cast<std::size_t>(c.precision));
  const std::size_t len = gbk::Length(s);
  // Comparing before subtracting keeps the unsigned difference from wrapping when the text is
  // wider than its column. "年" is 2 GBK bytes, so width 6 gives 4 blanks.
  const std::size_t pad = c.width > 0 && static_cast<std::size_t>(c.width) > len
                              ? static_cast<std::size_t>(c.width) - len : 0;
  if (c.flags.find('-') != std::string::npos) {
    out += s;
    out.append(pad, ' ');
  } else {
    out.append(pad, ' ');
    out += s;
  }
}

// args is passed by reference so that each va_arg moves the caller's position too and the next
// conversion finds its own argument.
bool AppendConversion(std::string& out, const Conversion& c, va_list& args) {
  const std::string& l = c.length;
  switch (c.kind) {
    case 'd': case 'i':
      if (l == "ll" || l == "j") AppendFormatted(out, c, va_arg(args, long long));
      else if (l == "l" || l == "z" || l == "t") AppendFormatted(out, c, va_arg(args, long));
      else AppendFormatted(out, c, va_arg(args, int));
      return true;
    case 'u': case 'o': case 'x': case 'X':
      if (l == "ll" || l == "j") AppendFormatted(out, c, va_arg(args, unsigned long long));
      else if (l == "l" || l == "z" || l == "t") AppendFormatted(out, c, va_arg(args, unsigned long));
      else AppendFormatted(out, c, va_arg(args, unsigned int));
      return true;
    case 'c':
      AppendFormatted(out, c, va_arg(args, int));
      return true;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (l == "L") AppendFormatted(out, c, va_arg(args, long double));
      else AppendFormatted(out, c, va_arg(args, double));
      return true;
    case 's':
      AppendText(out, c, va_arg(args, const char*));
      return true;
    case 'p':
      AppendFormatted(out, c, va_arg(args, void*));
      return true;
    case '%':
      out += '%';
      return true;
    default:  // "%n" and unknown conversions write nothing and end the text
      return false;
  }
}

}  // namespace

std::string FormatString(const char* format, ...) {
  // uselocale changes the locale of the calling thread alone; the previous one is put back before
  // returning.
  locale_t previous = uselocale(CLocale());
  va_list args;
  va_start(args, format);
  std::string out;
  for (const char* p = format; *p;) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out += p;
      break;
    }
    out.append(p, static_cast<std::size_t>(percent - p));
    p = percent + 1;
    Conversion c;
    // After an unknown conversion the types of the remaining arguments are no longer known, so
    // formatting stops and the text built so far is returned.
    if (!ReadConversion(p, args, c) || !AppendConversion(out, c, args)) break;
  }
  va_end(args);
  uselocale(previous);
  return out;
}

std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement) {
  // An empty search would be found at every position without moving on, so the loop would never
  // end.
  if (search.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(search, from)) != std::string_view::npos;
       from = at + search.size()) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
  }
  out.append(text.substr(from));
  return out;
}

std::string TrimTrailingChars(std::string_view text, std::string_view set) {
  // One pass over the set, unlike TrimChars: "a/\" with the set "/\" gives "a/", because "/" had
  // its turn before "\" was removed. The test for an empty character prevents an endless loop,
  // since every text ends with the empty one.
  for (std::string_view ch : CharsOf(set))
    while (!ch.empty() && text.ends_with(ch)) text.remove_suffix(ch.size());
  return std::string(text);
}

std::string TrimChars(std::string_view text, std::string_view set) {
  // The shortcut holds for any UTF-8 text, as ASCII bytes do not occur inside a multibyte
  // character.
  if (IsAscii(set)) {  // each character one byte: the same as comparing character by character
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(set) - first + 1));
  }
  const auto chars = CharsOf(set);
  // After each removal the set is tried again from its start, so mixed runs go in any order. The
  // loop ends when no set character matches or the text is used up.
  for (bool again = true; again && !text.empty();) {
    again = false;
    for (std::string_view ch : chars) {
      if (text.starts_with(ch)) {
        text.remove_prefix(ch.size());
        again = true;
        break;
      }
    }
  }
  for (bool again = true; again && !text.empty();) {
    again = false;
    for (std::string_view ch : chars) {
      if (text.ends_with(ch)) {
        text.remove_suffix(ch.size());
        again = true;
        break;
      }
    }
  }
  return std::string(text);
}

std::string RemoveChars(std::string_view text, std::string_view set) {
  // With both texts ASCII every byte is a character, so nothing needs decoding.
  if (IsAscii(set) && IsAscii(text)) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
      if (set.find(c) == std::string_view::npos) out.push_back(c);
    return out;
  }
  const auto chars = CharsOf(set);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    gbk::DecodeUtf8(text, i);
    std::string_view ch = text.substr(start, i - start);
    if (!SetHolds(chars, ch)) out.append(ch);
  }
  return out;
}

bool TrimText(std::string& text, int mode) {
  std::size_t first = 0;
  while (first < text.size() && IsSpaceByte(text[first])) ++first;
  // Taken before the switch changes the text, so the answer describes the text as it came in.
  bool blank = first == text.size();
  switch (mode) {
    case 1:
      text.erase(0, first);
      break;
    case 2: {
      std::size_t end = text.size();
      while (end > 0 && IsSpaceByte(text[end - 1])) --end;
      text.erase(end);
      break;
    }
    case 3:
      // Spaces inside the text go too, while tabs and line ends stay.
      std::erase(text, ' ');
      break;
    default:
      break;
  }
  return blank;
}

std::string CutAtBlank(std::string_view text) {
  // With no blank found the position is npos, and substr then returns the whole text.
  return std::string(text.substr(0, text.find_first_of(" \t\r\n")));
}

std::string TextBeforeLast(std::string_view text, char ch) {
  std::size_t at = text.rfind(ch);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string CutDbcsText(std::string_view gbkBytes) {
  std::size_t i = 0;
  while (i < gbkBytes.size()) {
    if (static_cast<unsigned char>(gbkBytes[i]) >= 0x80) {
      // A lead byte in last place has no partner: C4 EA C4 is cut to C4 EA. A complete pair is
      // skipped as one, whatever its second byte is.
      if (i + 1 == gbkBytes.size()) return std::string(gbkBytes.substr(0, i));
      i += 2;
    } else {
      ++i;
    }
  }
  return std::string(gbkBytes);
}

// The walk has to begin at the start, because a trail byte can have the value of a lead byte or of
// an ASCII character. In 41 C4 EA position 2 is reached from the lead at 1 and gives 2.
int GetDbcsByteKind(std::string_view gbkBytes, int pos) {
  if (pos < 0 || static_cast<std::size_t>(pos) >= gbkBytes.size()) return -1;
  std::size_t i = 0;
  for (;;) {
    bool lead = static_cast<unsigned char>(gbkBytes[i]) >= 0x80;
    if (i == static_cast<std::size_t>(pos)) return lead ? 1 : 0;
    if (lead && i + 1 == static_cast<std::size_t>(pos)) return 2;
    i += lead ? 2 : 1;
  }
}

bool IsInList(int key, std::initializer_list<int> list) {
  for (int v : list)
    if (v == key) return true;
  return false;
}

bool IsStringInList(std::string_view text, std::initializer_list<std::string_view> list) {
  for (std::string_view v : list)
    if (v == text) return true;
  return false;
}

bool IsAllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsAllLetters(std::string_view text) {
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Folding ASCII never changes the length, so texts of different size cannot be equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsAllInSet(std::string_view text, std::string_view set) {
  // An empty text passes with any set; an empty set refuses any text that is not empty.
  const auto chars = CharsOf(set);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    gbk::DecodeUtf8(text, i);
    if (!SetHolds(chars, text.substr(start, i - start))) return false;
  }
  return true;
}

// Counts one more than the separators outside quotes, so an empty text has one field. With "," and
// a double quote, a,"b,c",d has 3. After an unclosed quote no further separator counts.
int CountTextFields(std::string_view text, char separator, char quote) {
  int count = 1;
  bool inQuotes = false;
  for (char c : text) {
    if (quote != 0 && c == quote)
      inQuotes = !inQuotes;
    else if (c == separator && !inQuotes)
      ++count;
  }
  return count;
}

// Uses the same quote rule as CountTextFields, so indexes from 0 to its count less one are valid.
// A negative index reads field 0; one past the end gives an empty text, which looks the same as an
// empty field.
std::string GetTextField(std::string_view text, int index, char separator, char quote) {
  if (index < 0) index = 0;
  int field = 0;
  bool inQuotes = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0 && c == quote) {
      inQuotes = !inQuotes;
    } else if (c == separator && !inQuotes) {
      if (field == index) return std::string(text.substr(start, i - start));
      ++field;
      start = i + 1;
    }
  }
  // The last field has no separator behind it, so the loop cannot return it.
  return field == index ? std::string(text.substr(start)) : std::string();
}

// "a\tb\r\nc\td\r\n" gives 2 rows and 2 columns. Later lines may have more or fewer cells than the
// first, as they are not looked at.
void CountTextRowsCols(std::string_view text, int& rows, int& cols) {
  std::string s = NormaliseLineEnds(text);
  rows = 0;
  for (char c : s)
    if (c == '\n') ++rows;
  if (rows < 1) rows = 1;
  cols = CountTextFields(GetTextField(s, 0, '\n'), '\t');
}

// Each call normalises the whole text again, so reading a large block cell by cell costs a full
// pass per cell. A row or column that does not exist gives an empty text.
std::string GetTextCell(std::string_view text, int row, int col) {
  return GetTextField(GetTextField(NormaliseLineEnds(text), row, '\n'), col, '\t');
}

void FillStringArray(CQvStringArray& array, const std::string& text) {
  // Overwrites the elements the array already has; its size stays the same.
  for (std::string& s : array) s = text;
}
