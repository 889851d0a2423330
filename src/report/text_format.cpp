/*
 * Edits text in which ESC codes for font, colour and style stand between the visible characters.
 * Positions count visible characters, and a range includes first but not last. The common method
 * is to replay codes into a FormatState and write back, through BuildFormatCodes, only the
 * difference between two states; that is how a piece can be cut or restyled while the text behind
 * it keeps its look. A mask is a string of codes that names the kinds of format an operation
 * touches.
 */
#include "report/text_format.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "foundation/format_codes.h"
#include "foundation/gbk.h"
#include "foundation/qv_tool.h"
#include "report/cell_parts.h"

namespace qvbb {

namespace {

using fontcode::CodeKind;
using fontcode::kEsc;
using fontcode::kFs;

unsigned KindBit(CodeKind k) { return 1u << static_cast<unsigned>(k); }

// Reads "%d" from the front of the value; false when it starts with no number.
bool ReadInt(std::string_view value, long& out) {
  // strtol needs a terminated string, which a view does not promise, hence the copy. Whatever
  // follows the digits is ignored: "12ab" reads as 12.
  std::string s(value);
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str()) return false;
  out = v;
  return true;
}

// Unknown letters leave the state as it is. The valued codes O, P and Q count only when the
// closing FS is there, so a value cut short changes nothing.
void ApplyCode(std::string_view code, FormatState& s) {
  if (code.size() < 2) return;
  switch (code[1]) {
    case 'A': s.font.italic = true; break;
    case 'B': s.font.italic = false; break;
    case 'C': s.font.underline = true; break;
    case 'D': s.font.underline = false; break;
    case 'E': s.font.strikeOut = true; break;
    case 'F': s.font.strikeOut = false; break;
    case 'G': s.font.weight = 700; break;
    case 'H': s.font.weight = 400; break;
    case 'O':
      if (code.back() == kFs) s.font.faceName = std::string(fontcode::CodeValue(code));
      break;
    case 'P': {
      long v = 0;
      if (code.back() == kFs && ReadInt(fontcode::CodeValue(code), v)) s.font.height = static_cast<int>(v);
      break;
    }
    case 'Q': {
      long v = 0;
      // The number may be negative, since BuildFormatCodes writes a colour as a signed 32-bit
      // decimal.
      if (code.back() == kFs && ReadInt(fontcode::CodeValue(code), v)) s.colour = static_cast<QvColor>(v);
      break;
    }
    default: break;
  }
}

// Calls onCode(code) for every code and onChar(index, bytes) for every visible character.
void Walk(std::string_view text, const std::function<bool(std::string_view)>& onCode,
          const std::function<bool(int, std::string_view)>& onChar) {
  // Either callback ends the walk by returning false. The views handed out point into text itself,
  // and InsertBreakMarks relies on that to work out byte offsets.
  std::size_t i = 0;
  int index = 0;
  while (i < text.size()) {
    if (text[i] == kEsc) {
      std::size_t n = fontcode::CodeLength(text, i);
      if (!onCode(text.substr(i, n))) return;
      i += n;
    } else {
      std::size_t next = i;
      gbk::DecodeUtf8(text, next);
      if (!onChar(index++, text.substr(i, next - i))) return;
      i = next;
    }
  }
}

// The codes of a mask: heads of two bytes, O, P and Q with a value when an FS follows
// before the next head.
template <class F>
void ForEachMaskCode(std::string_view mask, F f) {
  std::size_t i = 0;
  while (i < mask.size()) {
    if (mask[i] != kEsc || i + 1 >= mask.size()) {
      ++i;
      continue;
    }
    char letter = mask[i + 1];
    std::size_t n = 2;
    if (letter == 'O' || letter == 'P' || letter == 'Q') {
      std::size_t fs = mask.find(kFs, i + 2);
      std::size_t esc = mask.find(kEsc, i + 2);
      // An FS behind the next ESC belongs to a later code. ESC P 1 2 FS is taken as five bytes,
      // but in ESC P ESC Q 7 FS the P is a bare head of two.
      if (fs != std::string_view::npos && (esc == std::string_view::npos || fs < esc)) n = fs + 1 - i;
    }
    f(letter, mask.substr(i, n));
    i += n;
  }
}

unsigned MaskKinds(std::string_view mask) {
  unsigned kinds = 0;
  ForEachMaskCode(mask, [&](char letter, std::string_view) { kinds |= KindBit(fontcode::KindOf(letter)); });
  // Letters of no known kind share the None bit; left in, one of them in the mask would make every
  // other unknown code count as masked.
  return kinds & ~KindBit(CodeKind::None);
}

std::size_t SkipCodes(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] == kEsc) i += fontcode::CodeLength(text, i);
  return i;
}

int Clamp(int v, int hi) { return std::clamp(v, 0, std::max(hi, 0)); }

// The bytes before the range, the end of the range and the start of what follows it
// (the codes right behind the range skipped).
struct Split {
  std::size_t beforeEnd, rangeEnd, restStart;
};

Split SplitAt(std::string_view text, int first, int last) {
  int f = first, l = last;
  Split s{};
  s.beforeEnd = static_cast<std::size_t>(CodePrefixLength(text, f));
  // The end is kept from falling before the start, so the lengths callers compute by subtraction
  // cannot wrap.
  s.rangeEnd = std::max(s.beforeEnd, static_cast<std::size_t>(CodePrefixLength(text, l)));
  // Callers leave out the codes skipped here and must write the format they led to anew in front
  // of the rest.
  s.restStart = SkipCodes(text, s.rangeEnd);
  return s;
}

}  // namespace

FormatState DefaultFormatState() {
  FormatState s;
  CQvTool().GetDefaultFont(s.font);
  s.colour = SystemWindowTextColor();
  return s;
}

// Equal states give an empty string. Weight is judged only as 700 or not, so a change from 400 to
// 500 writes nothing.
std::string BuildFormatCodes(const FormatState& from, const FormatState& to) {
  std::string codes;
  auto valued = [&](char letter, const std::string& value) {
    codes.push_back(kEsc);
    codes.push_back(letter);
    codes += value;
    codes.push_back(kFs);
  };
  if (from.colour != to.colour) valued('Q', std::to_string(static_cast<std::int32_t>(to.colour)));
  if (from.font.height != to.font.height) valued('P', std::to_string(to.font.height));
  if (from.font.faceName != to.font.faceName) valued('O', to.font.faceName);
  if (from.font.italic != to.font.italic) codes += to.font.italic ? fontcode::kItalic : fontcode::kNotItalic;
  if (from.font.underline != to.font.underline) codes += to.font.underline ? fontcode::kUnderline : fontcode::kNoUnderline;
  if (from.font.strikeOut != to.font.strikeOut) codes += to.font.strikeOut ? fontcode::kStrike : fontcode::kNoStrike;
  if (to.font.weight == 700 && from.font.weight != 700) codes += fontcode::kBold;
  else if (from.font.weight == 700 && to.font.weight != 700) codes += fontcode::kNotBold;
  return codes;
}

FormatState ParseFormatState(std::string_view text, int visibleCount, const FormatState* start) {
  FormatState s = start ? *start : DefaultFormatState();
  // The count is 1-based and the walk stops at that character, after the codes in front of it: 3
  // stops at index 2 and reads no later code. 0 acts as 1, and a shorter text is read to its end.
  int limit = std::max(visibleCount, 1);
  Walk(
      text, [&](std::string_view code) { ApplyCode(code, s); return true; },
      [&](int index, std::string_view) { return index + 1 < limit; });
  return s;
}

// Codes behind the last character count too, as the callers need when they are about to append to
// the text.
FormatState FormatStateAtEnd(std::string_view text, const FormatState* start) {
  FormatState s = start ? *start : DefaultFormatState();
  Walk(
      text, [&](std::string_view code) { ApplyCode(code, s); return true; }, [](int, std::string_view) { return true; });
  return s;
}

// Values come from the state, replacing those in the mask or filling bare heads. On/off codes are
// taken as the mask spells them without a look at the state: ESC A in the mask gives italic even
// when state.font.italic is false.
std::string FillFormatValues(const FormatState& state, std::string_view mask) {
  std::string out;
  ForEachMaskCode(mask, [&](char letter, std::string_view code) {
    out.push_back(kEsc);
    out.push_back(letter);
    if (letter == 'O' || letter == 'P' || letter == 'Q') {
      if (letter == 'O') out += state.font.faceName;
      else if (letter == 'P') out += std::to_string(state.font.height);
      else out += std::to_string(static_cast<std::int32_t>(state.colour));
      out.push_back(kFs);
    } else {
      out.append(code.substr(2));
    }
  });
  return out;
}

// Kinds are compared, not letters or values, so any code of the same kind in the mask is a match.
bool MaskHasCode(std::string_view mask, std::string_view head) {
  if (head.size() < 2 || head[0] != kEsc) return false;
  CodeKind kind = fontcode::KindOf(head[1]);
  return kind != CodeKind::None && (MaskKinds(mask) & KindBit(kind)) != 0;
}

std::string RemoveMaskedCodes(std::string_view text, std::string_view mask) {
  unsigned kinds = MaskKinds(mask);
  std::string out;
  out.reserve(text.size());
  Walk(
      text,
      [&](std::string_view code) {
        if (code.size() < 2 || !(kinds & KindBit(fontcode::KindOf(code[1])))) out += code;
        return true;
      },
      [&](int, std::string_view ch) { out += ch; return true; });
  return out;
}

// Adds bare heads without values, one for each kind the mask lacks: codes for heights 12 and 20
// together add a single ESC P.
void AddCodeKinds(std::string& mask, std::string_view codes) {
  unsigned kinds = MaskKinds(mask);
  Walk(
      codes,
      [&](std::string_view code) {
        if (code.size() < 2) return true;
        CodeKind kind = fontcode::KindOf(code[1]);
        if (kind != CodeKind::None && !(kinds & KindBit(kind))) {
          mask.push_back(kEsc);
          mask.push_back(code[1]);
          kinds |= KindBit(kind);
        }
        return true;
      },
      [](int, std::string_view) { return true; });
}

std::string TidyFormatCodes(std::string_view text) {
  FormatState s = DefaultFormatState();
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != kEsc) {
      out.push_back(text[i++]);
      continue;
    }
    FormatState before = s;
    // The whole run before a character is folded into one change of state. Italic switched on and
    // off again within it compares equal and leaves nothing if italic was off before; codes
    // ApplyCode does not know vanish with the run.
    while (i < text.size() && text[i] == kEsc) {
      std::size_t n = fontcode::CodeLength(text, i);
      ApplyCode(text.substr(i, n), s);
      i += n;
    }
    if (i >= text.size()) break;  // codes at the very end change nothing visible
    out += BuildFormatCodes(before, s);
  }
  return out;
}

void InsertAtCaret(std::string& text, std::string_view insertion, int& caret) {
  int at = std::max(caret, 0);
  std::size_t pos = static_cast<std::size_t>(CodePrefixLength(text, at));
  text.insert(pos, insertion);
  // The caret counts visible characters, so codes in the insertion do not move it.
  caret = at + VisibleLength(insertion);
}

void DeleteAtCaret(std::string& text, int& caret, int count) {
  int length = VisibleLength(text);
  int at = Clamp(caret, length);
  int from = at, to = at;
  // A positive count deletes behind the caret, a negative one before it: caret 5 with -2 in a text
  // of 8 characters removes those at 3 and 4.
  if (count > 0) to = std::min(length, at + count);
  else if (count < 0) from = std::max(0, at + count);
  if (from == to) return;
  std::string out;
  out.reserve(text.size());
  // Codes inside the deleted range stay for now, because they may also set the format of the
  // characters behind it; TidyFormatCodes later reduces them.
  Walk(
      text, [&](std::string_view code) { out += code; return true; },
      [&](int index, std::string_view ch) {
        if (index < from || index >= to) out += ch;
        return true;
      });
  caret = from;
  // With no visible character left behind the caret, the text is cut to the prefix that holds the
  // remaining ones.
  if (caret >= length - (to - from)) {
    int end = caret;
    out.resize(static_cast<std::size_t>(CodePrefixLength(out, end)));
  }
  text = TidyFormatCodes(out);
}

std::string CutTextRange(std::string& text, int first, int last) {
  OrderPair(first, last);
  int length = VisibleLength(text);
  first = Clamp(first, length);
  last = Clamp(last, length);
  Split sp = SplitAt(text, first, last);
  std::string cut = StripCodes(std::string_view(text).substr(sp.beforeEnd, sp.rangeEnd - sp.beforeEnd));
  std::string result = text.substr(0, sp.beforeEnd);
  if (sp.restStart < text.size()) {
    // Character number last + 1, counted from 1, is the first one behind the range: cutting 1 to 3
    // from "abcd" returns "bc" and reads the format at "d". Codes cut away with the range may have
    // set that format, so the difference is written again.
    FormatState after = ParseFormatState(text, last + 1);
    result += BuildFormatCodes(FormatStateAtEnd(result), after);
    result.append(text, sp.restStart, std::string::npos);
  }
  text = std::move(result);
  return cut;
}

std::string ApplyFormatToText(std::string_view text, int first, int last, const FormatState& state,
                              std::string_view mask) {
  OrderPair(first, last);
  int length = VisibleLength(text);
  first = Clamp(first, length);
  last = Clamp(last, length);
  Split sp = SplitAt(text, first, last);
  std::string result(text.substr(0, sp.beforeEnd));
  // The new codes stand in front of the range, and codes of the same kinds inside it must go, or
  // they would override the new format partway through.
  result += FillFormatValues(state, mask);
  result += RemoveMaskedCodes(text.substr(sp.beforeEnd, sp.rangeEnd - sp.beforeEnd), mask);
  if (sp.restStart < text.size()) {
    FormatState after = ParseFormatState(text, last + 1);
    // Brings the text behind the range back to the format it had, undoing what the new codes would
    // otherwise carry on into it.
    result += BuildFormatCodes(FormatStateAtEnd(result), after);
    result.append(text.substr(sp.restStart));
  }
  // The leading codes: the fewest that give the first character its format.
  FormatState lead = ParseFormatState(result, 0);
  std::size_t leadLength = SkipCodes(result, 0);
  // In a text without characters lead takes in all the codes, so the chosen format survives as
  // codes alone.
  return BuildFormatCodes(DefaultFormatState(), lead) + result.substr(leadLength);
}

void CollectFormatDifferences(std::string_view text, int first, int last, const FormatState& base, std::string& mask) {
  OrderPair(first, last);
  // The codes that format the first character may stand far in front of the range, so its state is
  // compared separately. This happens even when first equals last.
  AddCodeKinds(mask, BuildFormatCodes(base, ParseFormatState(text, first + 1)));
  FormatState s = DefaultFormatState();
  bool inGroup = false;
  Walk(
      text,
      [&](std::string_view code) {
        ApplyCode(code, s);
        inGroup = true;
        return true;
      },
      [&](int index, std::string_view) {
        // The state changes only at codes, so a character with none directly before it looks like
        // its neighbour and needs no comparison. Clearing inGroup at each character keeps groups
        // before the range from counting.
        if (inGroup && index > first && index < last) AddCodeKinds(mask, BuildFormatCodes(base, s));
        inGroup = false;
        return index < last;
      });
}

// Replaces each inner run of blanks with one mark and sets marks on both sides of every non-ASCII
// character, never two in a row: "ab 中文 c" becomes ab, 中, 文, c with 3 marks between them. Leading
// and trailing blanks are dropped without a mark.
int InsertBreakMarks(std::string& text) {
  // The end of the last character that is not a blank: nothing after it gets a mark.
  std::size_t lastText = 0;
  Walk(
      text, [](std::string_view) { return true; },
      [&](int, std::string_view ch) {
        // ch is a view into text, so the pointer difference is the byte offset just behind this
        // character.
        if (ch != " ") lastText = static_cast<std::size_t>(ch.data() + ch.size() - text.data());
        return true;
      });
  enum class Out { Nothing, Character, Mark };
  Out previous = Out::Nothing;
  int marks = 0;
  std::string out;
  auto mark = [&] {
    out += fontcode::kGap;
    ++marks;
    previous = Out::Mark;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == kEsc) {
      std::size_t n = fontcode::CodeLength(text, i);
      // Codes are copied without touching previous, so one standing between two blanks does not
      // cause a second mark.
      out.append(text, i, n);
      i += n;
      continue;
    }
    if (text[i] == ' ') {
      while (i < text.size() && text[i] == ' ') ++i;
      if (previous == Out::Character && i < lastText) mark();
      continue;
    }
    std::size_t next = i;
    char32_t cp = gbk::DecodeUtf8(text, next);
    if (cp < 0x80) {
      out.append(text, i, next - i);
      previous = Out::Character;
    } else {
      // After a blank or another non-ASCII character the mark is already there and previous is
      // Mark, which prevents a double one.
      if (previous == Out::Character) mark();
      out.append(text, i, next - i);
      previous = Out::Character;
      if (next < lastText) mark();
    }
    i = next;
  }
  text = std::move(out);
  return marks;
}

}  // namespace qvbb
