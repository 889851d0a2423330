#pragma once
// The layout of a printed indicator document: its text split into addressee unit, body,
// issuing unit and date; lines broken to the printable width (never ending on an opening
// bracket, never starting with a closing punctuation mark, never splitting a number);
// the blocks walked down the pages; and the page plan of positioned texts and rules in
// printer dots, measured from the paper's top-left corner. Texts are measured through
// qvdraw::TextMeasure: the printer's font metrics in the program, a fixed-pitch fake in
// tests.

#include <string>
#include <vector>

#include "foundation/draw/draw_types.h"
#include "indicators/indicator_print_settings.h"

namespace qvdraw {
class TextMeasure;
}
class CIndicatorRecord;

namespace qvind {

/// The parts of a document text cut at its line breaks.
struct DocumentParts {
  int lineCount = 0;   ///< lines of the text (an empty text has 0)
  std::string unit;    ///< the first line: the addressee unit
  std::string body;    ///< the lines between, joined by "\r\n"
  std::string issuer;  ///< the line before the last, with the issuing-unit option
  std::string date;    ///< the last line
};
/// Cuts the text at LF (a CR before it belongs to the break).
[[nodiscard]] DocumentParts SplitDocumentText(const std::string& text, bool unitAtEnd);

/// Corrects a line break: a line that is a number whole stays; digits and periods at the
/// line's end follow a rest that starts with a digit or "." (never the whole line); a
/// line of fewer than two characters stays; an opening bracket at the end moves to the
/// rest; a closing punctuation mark or bracket at the start of a rest of more than one
/// byte pulls the line's last character down. The line never becomes empty.
void AdjustLineBreak(std::string& line, std::string& rest);

/// Breaks the text into lines no wider than `width` in the font (height in dots), each
/// paragraph (cut at line breaks) on its own; with `indent` the text is normalised with
/// indentation and every paragraph begins with four blanks. A line takes at least one
/// character even when that is wider than `width`. Appends to `lines`; returns the
/// number of lines appended.
int BreakLines(const qvdraw::TextMeasure& measure, const QvLogFont& font, int width, bool indent,
               const std::string& text, std::vector<std::string>& lines);

/// The settings in printer dots: lengths across x dpiX x 0.003937824, lengths down
/// x dpiY x 0.003937824, font heights x dpiY x 0.01, each cut towards zero (results
/// outside the int range are clamped).
[[nodiscard]] CIndicatorPrintSettings ToPrinterDots(const CIndicatorPrintSettings& settings, int dpiX, int dpiY);

/// One text of a page: drawn in the font (index 0..5) in the box from `left` to `right`
/// and from `top` down one font height, aligned in it, clipped and opaque.
struct PlannedText {
  int page = 1;
  int font = 0;
  int top = 0;
  int left = 0;
  int right = 0;
  qvdraw::Align align = qvdraw::Align::Left;
  std::string text;
};
/// One rule of the note block.
struct PlannedRule {
  int page = 1;
  int y = 0;
  int left = 0;
  int right = 0;
  int width = 1;
  int color = 0;
};
struct PagePlan {
  int pages = -1;  ///< -1: the text has too few lines to be laid out
  std::vector<PlannedText> texts;
  std::vector<PlannedRule> rules;
};

/// What the plan of one document needs besides the settings.
struct DocumentPrintInput {
  std::string title;        ///< TP, cut at its line breaks into title lines
  std::string text;         ///< the body text (Text)
  std::string copyTo;       ///< the copy-to note (CopyTo)
  std::string number;       ///< the document number as printed ("" prints nothing)
  std::string signer;       ///< the signer's name ("" prints "签发：" and six blanks)
};

/// Lays the document out with settings already in printer dots: the number line and the
/// signer on page 1, the title lines centred, the blank lines and the unit, the body,
/// the closing right-aligned (issuing unit and date centred on each other), each line
/// advancing by its font height plus the gap (unit font height x spacing) and starting a
/// new page at the top margin when the next would pass the bottom; the note block at the
/// foot of the last page with its rules. pages -1 when the text has fewer than 2 lines
/// (3 with the issuing unit at the end).
[[nodiscard]] PagePlan PlanDocument(const CIndicatorPrintSettings& dots, const DocumentPrintInput& input,
                                    const qvdraw::TextMeasure& measure);

/// The page count of PlanDocument (-1 when the text cannot be laid out).
[[nodiscard]] int Paginate(const CIndicatorPrintSettings& dots, const DocumentPrintInput& input,
                           const qvdraw::TextMeasure& measure);

}  // namespace qvind
