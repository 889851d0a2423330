// Line breaking, pagination and the page plan of printed indicator documents.

#include "indicators/indicator_page_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/draw/painter.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_numbering.h"
#include "indicators/indicator_record.h"

namespace {

using qvind::PrintFont;

// The byte length of the UTF-8 character starting at text[i].
std::size_t CharLength(const std::string& text, std::size_t i) {
  // The lead byte tells the length; a stray continuation byte counts as one character, so loops
  // always move on. The limit keeps a character cut off at the end of the text from reaching past
  // it.
  const auto c = static_cast<unsigned char>(text[i]);
  const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, text.size() - i);
}

// The start of the last UTF-8 character of a non-empty text.
std::size_t LastCharStart(const std::string& text) {
  // The text must not be empty, or size() - 1 would wrap round.
  std::size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

std::size_t CharCount(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) ++n;
  return n;
}

bool IsDigitOrPeriod(char c) { return (c >= '0' && c <= '9') || c == '.'; }

bool IsWholeNumber(const std::string& line) {
  // A lone sign or period is ruled out before IsNumberText is asked.
  return !line.empty() && line != "-" && line != "." && line != "-." && IsNumberText(line, 0, -1);
}

// Sets `at` to the byte where the bracket begins, and only when it returns true.
bool EndsWithOpenBracket(const std::string& line, std::size_t& at) {
  for (int kind = 0; kind < 12; ++kind) {
    const std::string b = qvind::OpenBracket(kind);
    if (!b.empty() && line.size() >= b.size() && line.compare(line.size() - b.size(), b.size(), b) == 0) {
      at = line.size() - b.size();
      return true;
    }
  }
  return false;
}

bool StartsWithClosingMark(const std::string& rest) {
  static const char* const kMarks[] = {",", "，", ";", "；", "!", "！", "?", "？", ":", "：", "。"};
  for (const char* m : kMarks)
    if (rest.rfind(m, 0) == 0) return true;
  for (int kind = 0; kind <= 10; ++kind) {
    const std::string b = qvind::CloseBracket(kind);
    if (!b.empty() && rest.rfind(b, 0) == 0) return true;
  }
  return false;
}

int Clamp(double v) {
  // NaN is the one value unequal to itself; it becomes 0. The limits below are applied before the
  // cast, since casting a double outside the int range is undefined.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Lines of a text cut at LF; a CR before the LF belongs to the break.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  // No text gives no line at all, whereas a text ending in LF gives an empty last line.
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return lines;
}

// Font heights may be negative, so the size is taken without its sign, widened first because the
// lowest int has no positive counterpart.
long long Height(const CIndicatorPrintSettings& s, PrintFont f) { return std::abs(static_cast<long long>(s.Font(f).height)); }

}  // namespace

namespace qvind {

// With the issuer at the end, five lines split into unit, two body lines, issuer and date. A
// single line fills only the unit; PlanDocument uses lineCount to turn down texts that are too
// short.
DocumentParts SplitDocumentText(const std::string& text, bool unitAtEnd) {
  DocumentParts parts;
  const std::vector<std::string> lines = TextLines(text);
  parts.lineCount = static_cast<int>(lines.size());
  if (lines.empty()) return parts;
  // The unit and closing lines stand alone on the page: a stored text's indent is not theirs.
  parts.unit = TrimChars(lines.front(), " ");
  if (lines.size() < 2) return parts;
  parts.date = TrimChars(lines.back(), " ");
  std::size_t bodyEnd = lines.size() - 1;
  if (unitAtEnd && lines.size() >= 3) {
    parts.issuer = TrimChars(lines[lines.size() - 2], " ");
    bodyEnd = lines.size() - 2;
  }
  // The separator goes in from the second body line on, so the body has no break at either end;
  // BreakLines cuts it at the same places again.
  for (std::size_t i = 1; i < bodyEnd; ++i) parts.body += (i > 1 ? "\r\n" : "") + lines[i];
  return parts;
}

// Text only moves from the end of the line to the head of the rest, never back, so the corrected
// line still fits its width.
void AdjustLineBreak(std::string& line, std::string& rest) {
  // A line that is all one number cannot be kept together by moving digits, so it stays as cut.
  if (IsWholeNumber(line)) return;
  // Keeps a number in one piece: "Sum 12" followed by "34.5" becomes "Sum " followed by "1234.5".
  if (!rest.empty() && IsDigitOrPeriod(rest[0])) {
    std::size_t start = line.size();
    while (start > 0 && IsDigitOrPeriod(line[start - 1])) --start;
    // A line of nothing but digits and periods keeps them: the line must not become empty.
    if (start > 0 && start < line.size()) {
      rest.insert(0, line.substr(start));
      line.erase(start);
    }
  }
  // Repeats because one move can call for another: with "ab。" before "）x" first "。" and then "b"
  // move down, leaving "a". Each round shortens the line, and a single character is never moved,
  // so the loop ends with a line that is not empty.
  for (;;) {
    if (CharCount(line) < 2) return;
    std::size_t at = 0;
    if (EndsWithOpenBracket(line, at) && at > 0) {
      rest.insert(0, line.substr(at));
      line.erase(at);
      continue;
    }
    if (gbk::Length(rest) > 1 && StartsWithClosingMark(rest)) {
      const std::size_t last = LastCharStart(line);
      rest.insert(0, line.substr(last));
      line.erase(last);
      continue;
    }
    return;
  }
}

// Appends to `lines` and returns how many were added. Only the first paragraph gets the four
// blanks put in front here.
int BreakLines(const qvdraw::TextMeasure& measure, const QvLogFont& font, int width, bool indent,
               const std::string& text, std::vector<std::string>& lines) {
  const std::size_t before = lines.size();
  const std::string all = indent ? "    " + NormalizeText(text, true) : text;
  for (const std::string& paragraph : TextLines(all)) {
    // An empty paragraph is kept as a blank line, as the loop below would produce nothing for it.
    if (paragraph.empty()) {
      lines.emplace_back();
      continue;
    }
    const std::string_view view(paragraph);
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
      // The longest piece from pos that fits, at least one character. Widths grow with
      // the piece, so the piece is found by doubling and then halving its length.
      std::vector<std::size_t> ends{pos + CharLength(paragraph, pos)};  // ends[k-1]: end of k characters
      // Extends the table of character ends only as far as asked. A k beyond the paragraph gives
      // the paragraph's end; k must be at least 1.
      auto endOf = [&](std::size_t k) {
        while (ends.size() < k && ends.back() < paragraph.size())
          ends.push_back(ends.back() + CharLength(paragraph, ends.back()));
        return ends[std::min(k, ends.size()) - 1];
      };
      auto fits = [&](std::size_t k) {
        return measure.TextExtent(font, view.substr(pos, endOf(k) - pos)).width <= width;
      };
      // One character is taken without being measured, so even a width of 0 makes progress.
      std::size_t lo = 1;  // taken
      std::size_t hi = 0;  // too wide (0: not found yet)
      // If 11 characters fit, 2, 4 and 8 are taken and 16 is too wide; halving then tries 12, 10
      // and 11 and stops at 11.
      for (std::size_t k = 2;; k *= 2) {
        endOf(k);
        const std::size_t available = ends.size();
        // The last step is cut to the characters there are. If they all fit, hi stays 0 and the
        // halving loop is skipped.
        if (k > available) k = available;
        if (k <= lo) break;  // the paragraph's end
        if (!fits(k)) {
          hi = k;
          break;
        }
        lo = k;
      }
      while (hi > lo + 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid;
      }
      const std::size_t end = endOf(lo);
      std::string line = paragraph.substr(pos, end - pos);
      // The last piece of a paragraph has no rest, so nothing can be moved down from it.
      if (end < paragraph.size()) {
        // The correction looks only at the start of the rest and whether it is longer
        // than one byte: a few characters of it are enough.
        std::size_t headEnd = end;
        while (headEnd < paragraph.size() && headEnd - end < 8) headEnd += CharLength(paragraph, headEnd);
        std::string head = paragraph.substr(end, headEnd - end);
        AdjustLineBreak(line, head);
      }
      lines.push_back(line);
      // Advances by the corrected length, so characters moved into `head` are read again for the
      // next line; `head` itself is thrown away.
      pos += line.size();
    }
  }
  return static_cast<int>(lines.size() - before);
}

// Works on a copy, and its result must not be passed in again, or it would be scaled twice.
// Horizontal sizes follow dpiX and vertical ones dpiY, as the two may differ. At 300 dpi a paper
// width of 2100 becomes 2480, the fraction cut off.
CIndicatorPrintSettings ToPrinterDots(const CIndicatorPrintSettings& s, int dpiX, int dpiY) {
  CIndicatorPrintSettings d = s;
  const double ax = dpiX * 0.003937824;
  const double ay = dpiY * 0.003937824;
  d.paperWidth = Clamp(s.paperWidth * ax);
  d.margins[CIndicatorPrintSettings::kLeft] = Clamp(s.margins[CIndicatorPrintSettings::kLeft] * ax);
  d.margins[CIndicatorPrintSettings::kRight] = Clamp(s.margins[CIndicatorPrintSettings::kRight] * ax);
  d.paperLength = Clamp(s.paperLength * ay);
  d.margins[CIndicatorPrintSettings::kTop] = Clamp(s.margins[CIndicatorPrintSettings::kTop] * ay);
  d.margins[CIndicatorPrintSettings::kBottom] = Clamp(s.margins[CIndicatorPrintSettings::kBottom] * ay);
  d.numberLine = Clamp(s.numberLine * ay);
  d.titleLine = Clamp(s.titleLine * ay);
  // The sign of the height is kept: -12 at 300 dpi becomes -36.
  for (QvLogFont& f : d.fonts) f.height = Clamp(static_cast<double>(f.height) * dpiY * 0.01);
  return d;
}

// Expects settings already in the units of `measure`, since widths from both are compared
// directly. The steps depend on each other: lines are collected, then placed from top to bottom,
// and the notes need the y and page where that ended.
PagePlan PlanDocument(const CIndicatorPrintSettings& s, const DocumentPrintInput& input,
                      const qvdraw::TextMeasure& measure) {
  PagePlan plan;
  const bool unitAtEnd = s.unitAtEnd != 0;
  const DocumentParts parts = SplitDocumentText(input.text, unitAtEnd);
  // A text without all its fixed lines yields a plan with no texts or rules.
  if (parts.lineCount < (unitAtEnd ? 3 : 2)) return plan;

  const long long left = s.margins[CIndicatorPrintSettings::kLeft];
  const long long right = static_cast<long long>(s.paperWidth) - s.margins[CIndicatorPrintSettings::kRight];
  const long long top = s.margins[CIndicatorPrintSettings::kTop];
  // Kept within the int range, so that no sum of lines can overflow.
  const long long gap = Clamp(Height(s, PrintFont::Unit) * s.lineSpacing);
  const long long bottom = static_cast<long long>(s.paperLength) - s.margins[CIndicatorPrintSettings::kBottom];
  // Margins wider than the paper give width 0 rather than a negative one; the body then breaks
  // into single characters.
  const int width = static_cast<int>(std::clamp(right - left, 0LL, static_cast<long long>(INT_MAX)));
  // Positions are computed as long long and brought into the int range only when an entry is
  // stored.
  auto text = [&](int page, PrintFont f, long long y, qvdraw::Align align, const std::string& t) {
    plan.texts.push_back({page, static_cast<int>(f), Clamp(static_cast<double>(y)), Clamp(static_cast<double>(left)),
                          Clamp(static_cast<double>(right)), align, t});
  };

  // Page 1: the document number and the signer on the number line.
  if (!input.number.empty()) {
    const qvdraw::Align a = s.numberAlignment == 0   ? qvdraw::Align::Left
                            : s.numberAlignment == 2 ? qvdraw::Align::Right
                                                     : qvdraw::Align::Centre;
    text(1, PrintFont::Number, s.numberLine, a, input.number);
  }
  // Without a signer the label is followed by six blanks, which move it left of the margin and
  // leave room for a name.
  if (s.signerLine != 0)
    text(1, PrintFont::Number, s.numberLine, qvdraw::Align::Right,
         input.signer.empty() ? FormatString("签发：%-6s", "") : "签发：" + input.signer);

  // The blocks in their order, each line with its font and alignment.
  struct Line {
    PrintFont font;
    qvdraw::Align align;
    std::string text;
  };
  std::vector<Line> lines;
  for (const std::string& t : TextLines(input.title)) lines.push_back({PrintFont::Title, qvdraw::Align::Centre, t});
  for (int i = 0; i < std::clamp(s.blankLinesBeforeUnit, 0, 5); ++i)
    lines.push_back({PrintFont::Unit, qvdraw::Align::Left, std::string()});
  lines.push_back({PrintFont::Unit, qvdraw::Align::Left, parts.unit});
  std::vector<std::string> body;
  // The indent would turn an empty body into a line of blanks, so it is left out here.
  if (!parts.body.empty()) BreakLines(measure, s.Font(PrintFont::Body), width, true, parts.body, body);
  for (const std::string& t : body) lines.push_back({PrintFont::Body, qvdraw::Align::Left, t});
  if (unitAtEnd) {
    std::string issuer = parts.issuer;
    std::string date = parts.date;
    // Both lines are set flush right, so the shorter one gets half the difference as trailing
    // blanks to stand roughly centred on the other. An issuer of length 10 over a date of 16 gets
    // 3 blanks. GBK length counts a Chinese character as two, near its printed width.
    const std::size_t a = gbk::Length(issuer);
    const std::size_t b = gbk::Length(date);
    if (a < b) issuer += std::string((b - a) / 2, ' ');
    else if (b < a) date += std::string((a - b) / 2, ' ');
    lines.push_back({PrintFont::Closing, qvdraw::Align::Right, issuer});
    lines.push_back({PrintFont::Closing, qvdraw::Align::Right, date});
  } else {
    lines.push_back({PrintFont::Closing, qvdraw::Align::Right, parts.date});
  }

  // The first page starts at the title line, later pages at the top margin.
  long long y = s.titleLine;
  int page = 1;
  for (const Line& line : lines) {
    const long long h = Height(s, line.font);
    text(page, line.font, y, line.align, line.text);
    y += h + gap;
    // Tests whether another line of this height would still end above the bottom margin. With
    // bottom 1000 and height 40 a next y of 960 just fits, and 961 starts a new page.
    if (bottom < h + y) {
      y = top;
      ++page;
    }
  }

  // The note block at the foot of the last page.
  std::vector<std::string> notes;
  // An empty copyTo gives no lines, and then neither notes nor rules are planned.
  BreakLines(measure, s.Font(PrintFont::Note), width, false, input.copyTo, notes);
  const long long n = static_cast<long long>(notes.size());
  const long long noteHeight = Height(s, PrintFont::Note);
  if (n > 0) {
    // The block is never split: n lines need n heights and n - 1 gaps. Three lines of 30 with gaps
    // of 20 need 130, so from y 900 with bottom 1000 the whole block moves to a new page.
    if (bottom < y + (n - 1) * gap + n * noteHeight) ++page;
    // The block is set against the bottom margin, at 870 in that case; one taller than the page
    // starts at the top margin instead.
    const long long noteTop = std::max(top, bottom - (n - 1) * gap - n * noteHeight);
    long long at = noteTop;
    for (const std::string& t : notes) {
      text(page, PrintFont::Note, at, qvdraw::Align::Left, t);
      at += gap + noteHeight;
    }
    if (!TrimChars(s.ruleLines, " \n\t\r").empty()) {
      const int thickness = std::clamp(s.ruleThickness, 1, 10);
      for (const std::string& piece : SplitRuleLines(s.ruleLines)) {
        const std::string k = TrimChars(piece, " \n\t\r");
        // Pieces that are blank or no number are passed over, and the other rules are still drawn.
        if (k.empty() || !IsNumberText(k, 0, 0)) continue;
        const int line = TextToInt(k, 0);
        if (line < 0 || line > 10) continue;
        const long long ry = noteTop + line * (noteHeight + gap) - gap / 2;
        plan.rules.push_back({page, Clamp(static_cast<double>(ry)), Clamp(static_cast<double>(left)),
                              Clamp(static_cast<double>(right)), thickness, s.Color(PrintFont::Closing)});
      }
    }
  }
  plan.pages = page;
  return plan;
}

// Runs the full plan and keeps only its page count, so the count cannot differ from what
// PlanDocument lays out for the same input.
int Paginate(const CIndicatorPrintSettings& dots, const DocumentPrintInput& input, const qvdraw::TextMeasure& measure) {
  return PlanDocument(dots, input, measure).pages;
}

}  // namespace qvind
