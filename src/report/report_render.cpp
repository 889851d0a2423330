/*
 * Draws report cells through a painter, for the screen and for paper. DrawCellRange walks rows and
 * columns and gives each cell its rectangle; DrawCell then reads the cell's attributes, paints
 * background and text, and lays the border lines over them. Cell text goes through DrawRichText
 * twice: first without an origin, to measure, then with the origin and gap that the alignment
 * worked out. DrawCellText sets background_ before either pass, and both DrawRichText and
 * DrawBlockText rely on it. Each cell of a joined block lays out the whole block's text but shows
 * only its own slice.
 */
#include "report/report_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "foundation/format_codes.h"
#include "foundation/qv_tool.h"
#include "report/bb_data.h"
#include "report/text_format.h"

namespace qvbb {

namespace {


// Single bytes inside a cell's text that DrawRichText replaces before it looks for font codes.
constexpr char kPageNumberMark = 0x14;
constexpr char kPageCountMark = 0x15;
// The largest font height a code may ask for, in device pixels (either sign).
constexpr int kMaxFontPixels = 2000;

// Rectangles that do not meet give one with right <= left or bottom <= top, so callers test the
// result with IsEmpty before painting.
qvdraw::Rect Intersect(const qvdraw::Rect& a, const qvdraw::Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const qvdraw::Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Bytes of the UTF-8 character at text[i] (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // The lead byte tells the length: 0xE4 >> 4 is 14, so 3 bytes. A continuation byte matches no
  // pattern and counts as 1. The limit below keeps a character cut off at the text's end from
  // reaching past it.
  const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  return std::min(n, text.size() - i);
}

int ParseInt(std::string_view value, bool& ok) {
  std::string s(value);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // strtol leaves end at the start when it finds no number; text after the digits is ignored.
  ok = end != s.c_str();
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

}  // namespace

DesktopColors DesktopColors::Current() {
  DesktopColors c;
  c.windowText = SystemWindowTextColor();
  return c;
}

// layout.first holds the horizontal alignment in 0 to 3, and the same alignments plus 4 for a
// block joined across columns; layout.second is 4 for a block joined down rows.
bool IsBlockLayout(const Pair& layout) { return layout.first > 3 || layout.second == 4; }

CellAttributes GetCellAttributes(const CQvbbData& report, int column, int row) {
  CellAttributes a;
  const int cell = report.CellIndex(column, row);
  if (cell < 0) return a;
  // Reads an attribute list that may be shorter than the grid: an index outside it gives the
  // fallback instead of an access past the end.
  const auto at = [](const auto& v, int i, auto fallback) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : fallback;
  };
  a.background = at(report.aBackColor, cell, QvRgb(255, 255, 255));
  a.layout = at(report.aLayout, cell, Pair{});
  a.blockFirst = at(report.aBlockFirst, cell, Pair{column, row});
  a.blockLast = at(report.aBlockLast, cell, Pair{column, row});
  // The line lists have one more column than the cells, so that the right edge of the last column
  // has an entry. With 3 columns the stride is 4, and cell (2, 1) has p = 6: left and top lines at
  // 6, right line at 7, bottom line at 10.
  const int stride = report.nColNum + 1;
  const int p = row * stride + column;
  const Pair none{};
  const ColorPair noColor{};
  // The sides are numbered 0 left, 1 top, 2 right, 3 bottom, as DrawCellBorders uses them. An
  // entry holds the left line in first and the top line in second, so the right and bottom lines
  // are read from the next column's and next row's entries.
  a.styles[0] = at(report.aLineStyle, p, none).first;
  a.colors[0] = at(report.aLineColor, p, noColor).first;
  a.styles[1] = at(report.aLineStyle, p, none).second;
  a.colors[1] = at(report.aLineColor, p, noColor).second;
  a.styles[2] = at(report.aLineStyle, p + 1, none).first;
  a.colors[2] = at(report.aLineColor, p + 1, noColor).first;
  a.styles[3] = at(report.aLineStyle, p + stride, none).second;
  a.colors[3] = at(report.aLineColor, p + stride, noColor).second;
  if (!IsBlockLayout(a.layout)) return a;
  // A direction without a block keeps its positions at 0 (the layout command stores them
  // so): there the block is the cell's own column or row.
  if (a.layout.first <= 3) a.blockFirst.first = a.blockLast.first = column;
  if (a.layout.second != 4) a.blockFirst.second = a.blockLast.second = row;
  // A block outside the grid, or one that does not hold the cell, is no block.
  const auto inGrid = [&](const Pair& c) {
    return c.first >= 0 && c.second >= 0 && c.first < report.nColNum && c.second < report.nRowNum;
  };
  // After this the cell lies between blockFirst and blockLast, which DrawBlockText needs to
  // measure back from the cell to the block's corner. The layout still says block, so a rejected
  // block is drawn as one of a single cell.
  if (!inGrid(a.blockFirst) || !inGrid(a.blockLast) || a.blockFirst.first > column || a.blockFirst.second > row ||
      a.blockLast.first < column || a.blockLast.second < row) {
    a.blockFirst = {column, row};
    a.blockLast = {column, row};
  }
  return a;
}

bool IsCellSelected(const CQvbbData& report, int column, int row) {
  if (report.nSelMode != kSelectRange) return false;
  const auto inside = [&](const qvdraw::Rect& r) {
    return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
  };
  // The anchor may lie right of or below the range's end when the selection was made backwards;
  // the inclusive test in inside needs ordered edges.
  const qvbb::Rect range = qvbb::Rect{report.ptAnchor.x, report.ptAnchor.y, report.ptRangeEnd.x, report.ptRangeEnd.y}
                               .Normalized();
  if (inside({range.left, range.top, range.right, range.bottom})) return true;
  for (const qvbb::Rect& area : report.aExtraArea) {
    const qvbb::Rect n = area.Normalized();
    if (inside({n.left, n.top, n.right, n.bottom})) return true;
  }
  return false;
}

CellRenderer::CellRenderer(const CQvbbData& report, qvdraw::Painter& painter, RenderOptions options)
    : report_(report), painter_(painter), options_(options) {}

bool CellRenderer::Selected(int column, int row) const {
  return options_.showSelection && IsCellSelected(report_, column, row);
}

QvColor CellRenderer::Contrast(QvColor color) const { return ContrastColor(color, options_.scale.printing); }

// The factor from stored font heights to device pixels. zoom is a percentage, so 150 gives 1.5 on
// the screen; on paper the printer's vertical scale relative to the screen's comes in as well.
double CellRenderer::FontZoom() const {
  const DeviceScale& s = options_.scale;
  return s.printing ? (s.y / kScreenScale) * s.zoom * 0.01 : s.zoom * 0.01;
}

QvLogFont CellRenderer::DefaultFont() const {
  QvLogFont font;
  CQvTool().GetDefaultFont(font);
  // Truncated toward zero, which keeps the sign: -13 at a factor of 1.5 gives -19.
  font.height = static_cast<int>(std::trunc(font.height * FontZoom()));
  return font;
}

std::string CellRenderer::DisplayText(int column, int row) const {
  return report_.GetCellDisplayText(column, row, options_.editState, true, true);
}

// origin is the bottom left corner of the run, not its top. Without an origin nothing is drawn,
// but the extent is still returned, so the measuring and drawing passes of DrawRichText advance
// alike.
qvdraw::Size CellRenderer::DrawTextRun(std::optional<qvdraw::Point> origin, const qvdraw::Rect& clip, std::string_view run,
                               const QvLogFont& font, QvColor color, QvColor background) {
  painter_.SetFont(font);
  const qvdraw::Size extent = painter_.Metrics().TextExtent(run);
  if (origin) {
    const qvdraw::Rect own{origin->x, origin->y - extent.height, origin->x + extent.width, origin->y};
    const qvdraw::Rect shown = Intersect(own, clip);
    if (!IsEmpty(shown)) {
      qvdraw::TextRun text;
      text.text = std::string(run);
      text.x = origin->x;
      text.y = origin->y - extent.height;
      text.clip = shown;
      text.opaque = true;
      text.color = color;
      text.background = background;
      painter_.DrawText(text);
    }
  }
  return extent;
}

// Walks the text once, applying font codes as they come and counting visible characters, which
// exclude the codes. start, end and the text selection are indexes in that count; a negative end
// means no limit. stopX is a width at which to stop, used to find a character by position. The
// font is reset here and left as the last code set it.
TextExtent CellRenderer::DrawRichText(int column, int row, std::optional<qvdraw::Point> origin, std::optional<qvdraw::Rect> clip,
                                      std::string_view source, QvLogFont& font, int gap, int start, int end,
                                      std::optional<int> stopX) {
  // The page marks: the page and the page count on paper, nothing on the screen.
  std::string text;
  text.reserve(source.size());
  // Done before the walk, so the digits put in for a page mark count as visible characters.
  for (char ch : source) {
    if (ch == kPageNumberMark || ch == kPageCountMark) {
      if (options_.scale.printing)
        text += std::to_string(ch == kPageNumberMark ? options_.pageNumber : options_.pageCount);
      continue;
    }
    text += ch;
  }

  const double zoom = FontZoom();
  font = DefaultFont();
  QvColor color = options_.colors.windowText;
  const bool cellSelected = Selected(column, row);
  const bool current = report_.ptCurrent.x == column && report_.ptCurrent.y == row;
  const bool whole = options_.wholeTextSelected && current;
  // The selection may run backwards, hence the min and max; a cell chosen whole uses a range that
  // takes in every character.
  const int selA = whole ? 0 : std::min(report_.nTextSelStart, report_.nTextSelEnd);
  const int selB = whole ? std::numeric_limits<int>::max() : std::max(report_.nTextSelStart, report_.nTextSelEnd);
  const bool textSelection = options_.showSelection && !options_.scale.printing && current &&
                             (whole || (report_.nSelMode == kSelectText && selA != selB));
  const qvdraw::Rect clipRect = clip.value_or(qvdraw::Rect{-1000000, -1000000, 1000000, 1000000});

  TextExtent out;
  int x = origin ? origin->x : 0;
  // A text run paints only its own box, so the strips before the text here and after it at the end
  // are filled separately.
  if (origin && clip && origin->x > clip->left)
    painter_.FillRect({clip->left, clip->top, std::min(origin->x, clip->right), clip->bottom}, background_);

  const auto shownColor = [&](bool selected) { return selected || cellSelected ? Contrast(color) : color; };
  int visible = 0;
  bool stopped = false;
  std::size_t pos = 0;
  while (pos < text.size() && !stopped) {
    // Codes that follow the last wanted character are no longer applied.
    if (end >= 0 && visible >= end) break;
    if (text[pos] == fontcode::kEsc) {
      const char letter = pos + 1 < text.size() ? text[pos + 1] : '\0';
      std::size_t length = fontcode::CodeLength(text, pos);
      if (letter == 'O' || letter == 'P' || letter == 'Q') {
        // A value code runs to its FS, or to the text's end when the FS is missing.
        const std::size_t fs = text.find(fontcode::kFs, pos + 2);
        const std::size_t valueEnd = fs == std::string::npos ? text.size() : fs;
        const std::string_view value(text.data() + pos + 2, valueEnd - pos - 2);
        length = (fs == std::string::npos ? text.size() : fs + 1) - pos;
        bool ok = false;
        if (letter == 'O') {
          font.faceName = std::string(value);
        } else if (letter == 'P') {
          const int v = ParseInt(value, ok);
          if (ok) {
            // Scaled like the default font, but never 0: a value that truncates to 0 becomes 1 or
            // -1 by its sign, so -5 at a factor of 0.1 gives -1.
            const int h = static_cast<int>(std::clamp(std::trunc(v * zoom), double(-kMaxFontPixels), double(kMaxFontPixels)));
            font.height = h == 0 ? (v < 0 ? -1 : 1) : h;
          }
        } else {
          const int v = ParseInt(value, ok);
          if (ok) color = static_cast<QvColor>(v) & 0xFFFFFFu;
        }
      } else {
        switch (letter) {
          case 'A': font.italic = true; break;
          case 'B': font.italic = false; break;
          case 'C': font.underline = true; break;
          case 'D': font.underline = false; break;
          case 'E': font.strikeOut = true; break;
          case 'F': font.strikeOut = false; break;
          case 'G': font.weight = 700; break;
          case 'H': font.weight = 400; break;
          case 'I':
            // A break mark widens the text only when a gap is given. The measuring pass passes
            // none, so the measured width is that of the text alone, from which PlaceText works
            // out the gap.
            if (visible >= start && gap > 0) {
              if (origin) {
                const qvdraw::Rect blank = Intersect({x, clipRect.top, x + gap, clipRect.bottom}, clipRect);
                if (!IsEmpty(blank)) painter_.FillRect(blank, background_);
              }
              x += gap;
              out.width += gap;
            }
            break;
          default: break;
        }
      }
      // Moves on by at least one byte, so a code reported with length 0 cannot hold the loop in
      // place.
      pos += std::max<std::size_t>(length, 1);
      continue;
    }
    // A run up to the next code, cut into segments of characters drawn alike.
    const std::size_t runEnd = std::min(text.find(fontcode::kEsc, pos), text.size());
    while (pos < runEnd && !stopped) {
      if (end >= 0 && visible >= end) {
        stopped = true;
        break;
      }
      const bool skipped = visible < start;
      const bool selected = textSelection && visible >= selA && visible < selB;
      std::size_t segEnd = pos;
      int segChars = 0;
      // Takes characters while the next one, index v, falls on the same side of start and of the
      // selection. Eight characters with 2 to 5 selected give segments of 2, 3 and 3. With stopX
      // each segment is one character, so the stop is exact to the character.
      do {
        segEnd += CharLength(text, segEnd);
        ++segChars;
        const int v = visible + segChars;
        const bool sameClass = (v < start) == skipped && (textSelection && v >= selA && v < selB) == selected;
        if (stopX || (end >= 0 && v >= end) || !sameClass) break;
      } while (segEnd < runEnd);
      const std::string_view segment(text.data() + pos, segEnd - pos);
      // Characters before start add nothing to the width and are not drawn, but codes among them
      // have already changed the font and colour for what follows.
      if (!skipped) {
        const QvColor bg = selected ? Contrast(background_) : background_;
        painter_.SetFont(font);
        const qvdraw::Size measured = painter_.Metrics().TextExtent(segment);
        // The first character that would pass stopX is the result; it is neither drawn nor added
        // to the width.
        if (stopX && out.width + measured.width > *stopX) {
          out.stop = visible;
          stopped = true;
          break;
        }
        const qvdraw::Size drawn = DrawTextRun(origin ? std::optional<qvdraw::Point>(qvdraw::Point{x, origin->y}) : std::nullopt, clipRect,
                                       segment, font, shownColor(selected), bg);
        x += drawn.width;
        out.width += drawn.width;
        out.height = std::max(out.height, drawn.height);
      }
      visible += segChars;
      pos = segEnd;
    }
  }
  // Everything fitted, so the stop is the position after the last character walked.
  if (stopX && out.stop < 0) out.stop = visible;
  // A text without visible characters still gets the height of the font in force.
  if (out.height == 0) {
    painter_.SetFont(font);
    out.height = painter_.Metrics().TextExtent("").height;
  }
  if (origin && clip && x < clip->right)
    painter_.FillRect({std::max(x, clip->left), clip->top, clip->right, clip->bottom}, background_);
  // True when the last character walked, index visible - 1, is selected; the colour returned is
  // then the one that character was drawn in.
  const bool endSelected = textSelection && visible > selA && visible <= selB;
  out.color = shownColor(endSelected);
  return out;
}

// Expects origin at the inner area's bottom left corner and moves it from there, so vertical 1
// needs no case: it stays at the bottom. Text as wide as the area or wider stays at the left edge
// with no gap, whatever its alignment.
void CellRenderer::PlaceText(const qvdraw::Rect& inner, qvdraw::Size text, int horizontal, int vertical, int gaps, qvdraw::Point& origin,
                             int& gap) const {
  const int h = inner.Height();
  if ((vertical == 0 || vertical == 4) && text.height < h) origin.y -= (h - text.height) / 2;
  if (vertical == 2) origin.y = inner.top + text.height;
  const int w = inner.Width();
  if (text.width >= w) return;
  switch (horizontal) {
    case 1: origin.x += w - text.width; break;
    case 2: origin.x += (w - text.width) / 2; break;
    case 3:
      // The spare width is cut into one share per break plus one on each side. With 100 wide, text
      // 60 and 2 breaks, 40 / 4 = 10: the text starts 10 in, the breaks take 20 and 10 remain at
      // the right.
      gap = (w - text.width) / (gaps + 2);
      origin.x += gap;
      break;
    default: break;
  }
}

void CellRenderer::DrawCellText(int column, int row, qvdraw::Rect rect, const CellAttributes& a, const std::string& text) {
  if (column < 0 || row < 0) return;
  // Must be set before any text is drawn, since DrawRichText and DrawBlockText fill with it.
  background_ = Selected(column, row) ? Contrast(a.background) : a.background;
  if (a.layout.second == 4 || a.layout.first > 3) {
    DrawBlockText(column, row, rect, a);
    return;
  }
  // Style 2 is the wide line, so the fill starts one pixel further in on that side.
  if (a.styles[0] == 2) rect.left += 1;
  if (a.styles[1] == 2) rect.top += 1;
  if (!IsEmpty(rect)) painter_.FillRect(rect, background_);
  if (text.empty()) return;
  const int u = options_.scale.unit;
  // The margins are 5 units at the sides and a unit plus 2 pixels above and below: with a unit of
  // 1, a 100 by 20 cell at 0, 0 leaves 5, 3 to 95, 17.
  const qvdraw::Rect inner{rect.left + 5 * u, rect.top + u + 2, rect.right - 5 * u, rect.bottom - u - 2};
  std::string shown = text;
  int gaps = 0;
  if (a.layout.first == 3) gaps = InsertBreakMarks(shown);
  QvLogFont font;
  const TextExtent measured = DrawRichText(column, row, std::nullopt, std::nullopt, shown, font);
  qvdraw::Point origin{inner.left, inner.bottom};
  int gap = 0;
  PlaceText(inner, {measured.width, measured.height}, a.layout.first, a.layout.second, gaps, origin, gap);
  DrawRichText(column, row, origin, inner, shown, font, gap);
}

void CellRenderer::DrawBlockText(int column, int row, qvdraw::Rect rect, const CellAttributes& a) {
  const DeviceScale& s = options_.scale;
  const int u = s.unit;
  const bool across = a.layout.first > 3;
  const bool down = a.layout.second == 4;
  const int firstCol = across ? a.blockFirst.first : column;
  const int lastCol = across ? a.blockLast.first : column;
  const int firstRow = down ? a.blockFirst.second : row;
  const int lastRow = down ? a.blockLast.second : row;
  // Goes back from this cell's corner to the block's. With columns 50, 60 and 70 wide and the
  // middle cell at 200, the block runs from 150 to 330. Each cell reaches the same block, so its
  // slices fit together whatever the drawing order.
  const std::int64_t left = rect.left - ColumnsExtent(report_, firstCol, column, s);
  const std::int64_t top = rect.top - RowsExtent(report_, firstRow, row, s);
  qvdraw::Rect block{ClampToInt(left), ClampToInt(top), ClampToInt(left + ColumnsExtent(report_, firstCol, lastCol + 1, s)),
             ClampToInt(top + RowsExtent(report_, firstRow, lastRow + 1, s))};
  // Only cells on the block's own left or top edge carry its line there; the ones inside would
  // otherwise leave an unpainted strip.
  if (firstCol == column && a.styles[0] == 2) rect.left += 1;
  if (firstRow == row && a.styles[1] == 2) rect.top += 1;
  const qvdraw::Rect clip = Intersect(clipArea_, rect);
  if (IsEmpty(clip)) return;
  painter_.FillRect(clip, background_);
  const qvdraw::Rect inner{block.left + 5 * u, block.top + u + 2, block.right - 5 * u, block.bottom - u - 2};
  // Takes off the 4 that marks a block across columns: 6 becomes 2, centred.
  const int horizontal = a.layout.first % 4;
  QvLogFont font;

  // A block across columns with one or two rows shows one text, that of its first cell, placed in
  // the whole block. The loop further down is reached only by blocks joined down rows.
  if (across && lastRow - firstRow + 1 <= 2) {
    std::string text = DisplayText(firstCol, firstRow);
    int gaps = 0;
    if (horizontal == 3) gaps = InsertBreakMarks(text);
    // Passes this cell's position, not the first cell's, so selection colours follow the cell
    // being painted.
    const TextExtent m = DrawRichText(column, row, std::nullopt, std::nullopt, text, font);
    qvdraw::Point origin{inner.left, inner.bottom};
    int gap = 0;
    const int vertical = a.layout.second == 4 ? 0 : a.layout.second;
    PlaceText(inner, {m.width, m.height}, horizontal, vertical, gaps, origin, gap);
    DrawRichText(column, row, origin, clip, text, font, gap);
    return;
  }

  struct Line {
    std::string text;
    int gaps = 0;
    int row = 0;
    TextExtent extent;
  };
  std::vector<Line> lines;
  std::int64_t total = 0;
  for (int r = firstRow; r <= lastRow; ++r) {
    Line line;
    line.row = r;
    line.text = DisplayText(firstCol, r);
    if (horizontal == 3) line.gaps = InsertBreakMarks(line.text);
    line.extent = DrawRichText(column, row, std::nullopt, std::nullopt, line.text, font);
    // Rows without visible text take no share of the height, so the remaining lines spread over
    // the whole block.
    if (line.extent.width <= 0) continue;
    total += line.extent.height;
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return;
  const auto align = [&](const Line& line, qvdraw::Point& origin, int& gap) {
    const int w = inner.Width();
    if (line.extent.width >= w) return;
    if (horizontal == 1) origin.x += w - line.extent.width;
    if (horizontal == 2) origin.x += (w - line.extent.width) / 2;
    if (horizontal == 3) {
      gap = (w - line.extent.width) / (line.gaps + 2);
      origin.x += gap;
    }
  };
  const int blockHeight = inner.Height();
  if (total <= blockHeight) {
    const int n = static_cast<int>(lines.size());
    // The free height is shared equally, half above and half below each line. A height of 100 with
    // three lines of 20 gives 40 / 3 = 13, so 6 on either side: the first line ends at 26 and the
    // next share begins at 32.
    const int space = static_cast<int>((blockHeight - total) / n);
    int bottom = inner.top;
    for (const Line& line : lines) {
      const int before = bottom;
      bottom += space / 2 + line.extent.height;
      qvdraw::Point origin{inner.left, bottom};
      int gap = 0;
      align(line, origin, gap);
      // Starts where the previous line's share ended, so filling beside this line cannot cover the
      // one above; the first line reaches 3 pixels higher.
      const qvdraw::Rect lineClip =
          Intersect({inner.left - 3, before == inner.top ? before - 3 : before, inner.right + 3, clip.bottom}, clip);
      if (!IsEmpty(lineClip)) DrawRichText(column, row, origin, lineClip, line.text, font, gap);
      bottom += space / 2;
    }
    return;
  }
  // The texts are higher than the block: each line is centred in its own row and kept
  // inside it, so no text runs into another row.
  for (const Line& line : lines) {
    const int rowTop = ClampToInt(top + RowsExtent(report_, firstRow, line.row, s));
    const int rowBottom = rowTop + RowPixels(report_, line.row, s);
    // A 12 pixel line in a 20 pixel row ends 4 above the row's bottom. A line higher than its row
    // sticks out equally on both sides and is cut by lineClip.
    qvdraw::Point origin{inner.left, rowBottom - (rowBottom - rowTop - line.extent.height) / 2};
    int gap = 0;
    align(line, origin, gap);
    const qvdraw::Rect lineClip = Intersect({inner.left - 3, rowTop, inner.right + 3, rowBottom}, clip);
    if (!IsEmpty(lineClip)) DrawRichText(column, row, origin, lineClip, line.text, font, gap);
  }
}

void CellRenderer::DrawCellBorders(int column, int row, const qvdraw::Rect& rect, int edgeColumn, int edgeRow,
                                   const CellAttributes& a) {
  const bool printing = options_.scale.printing;
  // On paper the last column and row are those of the printed range, on the screen those of the
  // grid. Only there are right and bottom lines drawn; elsewhere the neighbouring cell draws the
  // shared line as its left or top one.
  const int lastColumn = printing ? edgeColumn : report_.nColNum - 1;
  const int lastRow = printing ? edgeRow : report_.nRowNum - 1;
  // Lines on the outer edge can reach beyond the cells, so the 3 pixels outside are cleared first,
  // before the lines are drawn.
  if (row == lastRow)
    painter_.FillRect({rect.left, rect.bottom, rect.right + 3, rect.bottom + 3}, options_.colors.window);
  else if (column == lastColumn)
    painter_.FillRect({rect.right, rect.top, rect.right + 3, rect.bottom}, options_.colors.window);
  // Inside a joined block only its first column draws left lines, and below only its first row
  // draws top lines, so no line crosses the joined area.
  if (a.layout.first < 4 || column == a.blockFirst.first)
    DrawBorderLine(column, row, {rect.left, rect.top}, {rect.left, rect.bottom}, edgeColumn, edgeRow, a.styles[0],
                   a.colors[0], 0);
  if (a.layout.second != 4 || row == a.blockFirst.second)
    DrawBorderLine(column, row, {rect.left, rect.top}, {rect.right, rect.top}, edgeColumn, edgeRow, a.styles[1],
                   a.colors[1], 1);
  if (column == lastColumn)
    DrawBorderLine(column, row, {rect.right, rect.top}, {rect.right, rect.bottom}, edgeColumn, edgeRow, a.styles[2],
                   a.colors[2], 2);
  if (row == lastRow)
    DrawBorderLine(column, row, {rect.left, rect.bottom}, {rect.right, rect.bottom}, edgeColumn, edgeRow, a.styles[3],
                   a.colors[3], 3);
}

void CellRenderer::DrawBorderLine(int column, int row, qvdraw::Point from, qvdraw::Point to, int edgeColumn, int edgeRow, int style,
                                  QvColor color, int side) {
  // Style 1 is a plain line, 2 a wide one and 3 a dotted one; other values draw nothing.
  if (style <= 0 || style > 3) return;
  if (Selected(column, row)) color = Contrast(color);
  const int u = options_.scale.unit;
  int width = style == 2 ? 3 * u : u;
  if (!options_.scale.printing && ((side == 0 && column == edgeColumn) || (side == 1 && row == edgeRow))) width = u;
  // Both ends move back by half the width, rounded down: 1 pixel for a width of 3, none for 1.
  const int half = width / 2;
  from = {from.x - half, from.y - half};
  to = {to.x - half, to.y - half};
  painter_.DrawLine(from, to, qvdraw::Pen{width, style == 3 ? qvdraw::LineStyle::Dotted : qvdraw::LineStyle::Solid, color});
}

void CellRenderer::DrawCell(int column, int row, const qvdraw::Rect& rect, int edgeColumn, int edgeRow) {
  const CellAttributes a = GetCellAttributes(report_, column, row);
  // Text before borders: the background fill covers the cell's left and top edges and would wipe
  // out lines already drawn there.
  DrawCellText(column, row, rect, a, DisplayText(column, row));
  DrawCellBorders(column, row, rect, edgeColumn, edgeRow, a);
}

// endColumn and endRow are exclusive, and the range is cut to the grid. origin is the top left
// corner of the first cell shown.
void DrawCellRange(CellRenderer& renderer, int firstColumn, int firstRow, int endColumn, int endRow, qvdraw::Point origin,
                   bool lastColumn, bool lastRow) {
  const CQvbbData& report = renderer.Report();
  const DeviceScale& s = renderer.Options().scale;
  // -1 matches no cell, so a printed range that does not end at the last column gets no right
  // lines; the row edge works the same way for bottom lines.
  const int edgeColumn = lastColumn ? endColumn - 1 : -1;
  const int edgeRow = lastRow ? endRow - 1 : -1;
  std::int64_t y = origin.y;
  for (int r = std::max(firstRow, 0); r < std::min(endRow, report.nRowNum); ++r) {
    const int h = RowPixels(report, r, s);
    if (h == 0) continue;
    std::int64_t x = origin.x;
    for (int c = std::max(firstColumn, 0); c < std::min(endColumn, report.nColNum); ++c) {
      const int w = ColumnPixels(report, c, s);
      // Columns without width are skipped and take no room: widths 80, 0 and 60 from x = 10 give
      // cells at 10 to 90 and 90 to 150. Positions are summed in 64 bits and limited only when the
      // rectangle is made.
      if (w == 0) continue;
      const qvdraw::Rect rect{ClampToInt(x), ClampToInt(y), ClampToInt(x + w), ClampToInt(y + h)};
      renderer.DrawCell(c, r, rect, edgeColumn, edgeRow);
      x += w;
    }
    y += h;
  }
}

}  // namespace qvbb
