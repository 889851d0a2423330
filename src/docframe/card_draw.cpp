// Drawing a card: one cell with its rules and lines of text, the whole page on the
// screen or on paper, and the print preparation that turns the paper into printer dots.

#include <algorithm>
#include <climits>
#include <cmath>

#include "docframe/card_page.h"
#include "docframe/draw_context.h"
#include "foundation/gbk.h"
#include "foundation/printing/print_job.h"
#include "foundation/printing/printer_setup.h"
#include "shell/qv_app.h"

namespace {

constexpr double kDotsPerTenthMmPerDpi = 0.003937824;
// Font heights are multiplied by dpi / 100: at 600 dpi a height of 12 becomes 72.
constexpr double kFontFactorPerDpi = 0.01;
constexpr std::string_view kIndent = "    ";

// Works on its own copy of the font, so the page's stored heights stay unscaled and can serve
// screen and printer in turn.
QvLogFont ScaledFont(QvLogFont font, double factor) {
  font.height = docframe::TruncateToInt(font.height * factor);
  return font;
}

}  // namespace

namespace docframe {

// Casting a double outside the int range is undefined in C++, so the limits are handled before the
// cast. A NaN becomes 0; 2.7 gives 2 and -2.7 gives -2.
int TruncateToInt(double value) {
  if (!(value == value)) return 0;  // NaN
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace docframe

// ---- one cell ---------------------------------------------------------------------------------

std::vector<std::string> CCardCell::SplitLines(const std::string& text, bool paragraph, int width) {
  // The result has at least one line: an empty text gives one empty line, and a trailing backslash
  // gives an empty last line that still takes its share of the cell in Draw.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\\', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!paragraph) return lines;
  // A narrow cell can hand in a negative width; raising it to 2 before the cast avoids a huge
  // unsigned value and keeps n - 1 at 1 or more.
  const std::size_t n = static_cast<std::size_t>(std::max(width, 2));
  std::vector<std::string> wrapped;
  for (std::string& line : lines) {
    // The indent counts toward the width, and only the first piece of a wrapped line carries it.
    if (line.compare(0, kIndent.size(), kIndent) != 0) line.insert(0, kIndent);
    std::string rest = line;
    while (gbk::Length(rest) > n) {
      // The cut falls at the first character boundary at or after n - 1 bytes.
      std::string head = gbk::Cut(rest, n - 1);
      // With n = 10 the cut is tried at 9 bytes. After four blanks and two double-byte characters
      // (8 bytes) a third would be split, so the first cut stops at 8 and the second takes all 10.
      if (gbk::Length(head) < n - 1) head = gbk::Cut(rest, n);
      wrapped.push_back(head);
      // Erases by the string's own size, not by the GBK count that decides where to cut.
      rest.erase(0, head.size());
    }
    wrapped.push_back(rest);
  }
  return wrapped;
}

void CCardCell::Draw(CardCellDrawContext& context, const qvdraw::Rect& rect) const {
  docframe::DrawContext& dc = context.dc;
  qvdraw::Painter& painter = dc.Painter();
  const bool overlayMode = context.overlay && dc.IsPrinting();
  const int w = dc.LineWidth();
  const qvdraw::Pen pen{w, qvdraw::LineStyle::Solid, 0};
  qvdraw::Rect area = rect;
  if (!overlayMode) {
    // The second line of a double rule goes inward on the left and top (l + w, t + w) but outward
    // on the right and bottom (r + w, b + w), so these are drawn outside rect.
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (leftLine == 1 || leftLine == 2) {
      painter.DrawLine({l, t}, {l, b}, pen);
      ++area.left;
      if (leftLine == 2) {
        painter.DrawLine({l + w, t}, {l + w, b}, pen);
        ++area.left;
      }
    }
    if (topLine == 1 || topLine == 2) {
      painter.DrawLine({l, t}, {r, t}, pen);
      ++area.top;
      if (topLine == 2) {
        painter.DrawLine({l, t + w}, {r, t + w}, pen);
        ++area.top;
      }
    }
    if (rightLine == 1 || rightLine == 2) {
      // The right rule runs w past the bottom, and the bottom rule w past the right, so that the
      // corner closes.
      painter.DrawLine({r, t}, {r, b + w}, pen);
      if (rightLine == 2) painter.DrawLine({r + w, t}, {r + w, b + w}, pen);
    }
    if (bottomLine == 1 || bottomLine == 2) {
      painter.DrawLine({l, b}, {r + w, b}, pen);
      if (bottomLine == 2) painter.DrawLine({l, b + w}, {r + w, b + w}, pen);
    }
  }
  if (overlayMode && overlay == 0) return;
  if (text.empty()) return;

  painter.SetFont(context.font);
  // The letter T stands for all text: its width turns the cell width into a byte count, its height
  // centres each line.
  const qvdraw::Size letter = painter.Metrics().TextExtent("T");
  qvdraw::TextRun run;
  run.color = context.color;
  run.background = context.background;
  run.opaque = true;
  switch (alignment) {
    case 0:
      run.align = qvdraw::Align::Left;
      run.x = area.left + 2 * w + 3;
      break;
    case 2:
      run.align = qvdraw::Align::Right;
      run.x = area.right - 5;
      break;
    default:
      run.align = qvdraw::Align::Centre;
      // Added as long long because coordinates from TruncateToInt may lie at the int limits.
      run.x = static_cast<int>((static_cast<long long>(area.left) + area.right) / 2);
      break;
  }
  // An area 200 wide with a letter 8 wide gives 200 / 8 - 4 = 21 bytes a line. The lower bound of
  // 1 prevents a division by zero.
  const int width = area.Width() / std::max(1, letter.width) - 4;
  const std::vector<std::string> lines = SplitLines(text, singleLine == 0, width);
  const long long count = static_cast<long long>(lines.size());
  const long long height = static_cast<long long>(area.bottom) - area.top;
  const int inset = 2 * w - 2;
  for (long long i = 0; i < count; ++i) {
    // Each slot edge is computed from the whole height, so rounding does not add up: height 50
    // with three lines gives edges at 0, 16, 33 and 50.
    const int slotTop = static_cast<int>(area.top + height * i / count);
    const int slotBottom = static_cast<int>(area.top + height * (i + 1) / count);
    run.text = lines[static_cast<std::size_t>(i)];
    // When the slot is lower than the letter the offset is negative; the text then starts above
    // the slot and the clip rectangle cuts it.
    run.y = slotTop + (slotBottom - letter.height - slotTop) / 2;
    run.clip = qvdraw::Rect{area.left + inset, slotTop + inset, area.right - inset, slotBottom};
    painter.DrawText(run);
  }
}

// ---- the page ---------------------------------------------------------------------------------

void CCardPage::Draw(docframe::DrawContext& dc, bool overlay, QvColor background) const {
  // The scales are left from the last LayOut, so cells removed since then need their own test.
  if (!HasLayout() || cells.empty()) return;
  const bool printing = dc.IsPrinting();
  int left = screenLeft;
  int top = screenTop;
  double sx = scaleX;
  double sy = scaleY;
  double fontScale = 1.0;
  if (printing) {
    const qvprint::PrinterMargins borders = HasApp() ? GetApp().PrinterMargins() : qvprint::LastPrinterMargins();
    // Device coordinates start at the printable corner, not at the paper edge. A margin of 200
    // with a border of 40 at 300 dpi gives 160 x 1.1813, truncated to 189 dots. The dots and print
    // scales must have been set by SetPrinterResolution before.
    left = docframe::TruncateToInt((static_cast<double>(printLeft) - borders.left) * dotsPerTenthX);
    top = docframe::TruncateToInt((static_cast<double>(printTop) - borders.top) * dotsPerTenthY);
    sx = printScaleX;
    sy = printScaleY;
    fontScale = fontFactor;
  }
  CardCellDrawContext titleContext{dc, ScaledFont(titleFont, fontScale), titleColor, overlay, background};
  title.Draw(titleContext, RectWith(-1, left, top, sx, sy));
  CardCellDrawContext bodyContext{dc, ScaledFont(bodyFont, fontScale), bodyColor, overlay, background};
  for (std::size_t i = 0; i < cells.size(); ++i)
    cells[i].Draw(bodyContext, RectWith(static_cast<int>(i), left, top, sx, sy));
}

void CCardPage::SetPrinterResolution(int dpiX, int dpiY) {
  const int across = landscape ? dpiY : dpiX;
  const int down = landscape ? dpiX : dpiY;
  dotsPerTenthX = across * kDotsPerTenthMmPerDpi;
  dotsPerTenthY = down * kDotsPerTenthMmPerDpi;
  fontFactor = (landscape ? dpiX : dpiY) * kFontFactorPerDpi;
  const qvdraw::Rect b = GetCellBounds();
  const double unitsAcross = static_cast<double>(b.right) - b.left;
  // The title row lies above the grid, so its height shares the paper with the cells.
  const double unitsDown = (static_cast<double>(title.bottom) - title.top) + (static_cast<double>(b.bottom) - b.top);
  // Tenths of a millimetre per card unit, then printer dots.
  printScaleX = unitsAcross > 0
                    ? (static_cast<double>(paperWidth) - printLeft - printRight) / unitsAcross * dotsPerTenthX
                    : 0.0;
  printScaleY = unitsDown > 0
                    ? (static_cast<double>(paperLength) - printTop - printBottom) / unitsDown * dotsPerTenthY
                    : 0.0;
}

bool CCardPage::PreparePrintScale(qvprint::PrintInfo& info) {
  qvprint::PrinterPageData request;
  // The printer is asked for the paper upright; the page holds it as it is turned.
  request.paperWidth = landscape ? paperLength : paperWidth;
  request.paperLength = landscape ? paperWidth : paperLength;
  request.leftMargin = printLeft;
  request.topMargin = printTop;
  request.rightMargin = printRight;
  request.bottomMargin = printBottom;
  request.landscape = landscape;
  const bool prepared = HasApp() ? GetApp().PreparePrinter(request) : qvprint::PreparePrinter(request);
  // Leaves before any scale is touched, so a refusal keeps the page as it was.
  if (!prepared) return false;
  // The resolution is read from the request's page data, so this has to follow the preparation.
  SetPrinterResolution(request.page.dpiX, request.page.dpiY);
  info.minPage = 1;
  info.maxPage = 1;
  return true;
}
