/*
 * Paints the headers and cells of one report pane and measures the caret in the current cell.
 * Painting and measuring build their PaneGeometry from the report's zoom and the pane, so they
 * agree on where a cell stands. The current cell is painted apart from the others, with its text
 * from EditedText starting at nFirstChar. MeasureCaret and CaretIndexAt rely on that same text,
 * start and 3-pixel inset, so a change to one must be made in all. AdjustFirstShown moves
 * nFirstChar and therefore has to run before the painting and measuring that should show the move.
 */
#include "report/report_pane_draw.h"

#include <algorithm>

#include "foundation/code_text.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"

namespace qvbb {

namespace {


// Anchor and range end may stand in either order, as when a range is dragged to the left, hence
// the min and max.
bool ColumnSelected(const CQvbbData& r, int column) {
  if (r.nSelMode != kSelectRange) return false;
  return column >= std::min(r.ptAnchor.x, r.ptRangeEnd.x) && column <= std::max(r.ptAnchor.x, r.ptRangeEnd.x);
}

bool RowSelected(const CQvbbData& r, int row) {
  if (r.nSelMode != kSelectRange) return false;
  return row >= std::min(r.ptAnchor.y, r.ptRangeEnd.y) && row <= std::max(r.ptAnchor.y, r.ptRangeEnd.y);
}

// An index of −1 marks the header side: row −1 is a column header, column −1 a row header, and
// both −1 the corner, which gets no label and is never shown as selected.
void DrawHeaderCell(qvdraw::Painter& painter, const CQvbbData& report, const DesktopColors& colors, int column,
                    int row, const qvdraw::Rect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  QvColor face = colors.buttonFace;
  QvColor text = colors.windowText;
  QvColor light = colors.window;
  const bool selected = (row < 0 && column >= 0 && ColumnSelected(report, column)) ||
                        (column < 0 && row >= 0 && RowSelected(report, row));
  if (selected) {
    face = ContrastColor(face, false);
    text = ContrastColor(text, false);
    light = ContrastColor(light, false);
  }
  painter.FillRect({rect.left, rect.top, rect.left + 2, rect.bottom}, light);
  painter.FillRect({rect.left, rect.top, rect.right, rect.top + 2}, light);
  // Leaves out the 2 light pixels at the left and top and the 1 dark pixel at the right and
  // bottom: a header of 80 × 20 at the origin has its face from 2, 2 to 79, 19.
  const qvdraw::Rect area{rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1};
  if (area.Width() > 0 && area.Height() > 0) {
    painter.FillRect(area, face);
    QvLogFont font;
    // 16 pixels at zoom 100 and 1 at zoom 25; the lower limit keeps the height positive for
    // smaller zooms.
    font.height = std::max(report.nScrFact * 20 / 100 - 4, 1);
    font.weight = 600;
    font.charSet = kGb2312CharSet;
    font.pitchAndFamily = kVariablePitchSwiss;
    font.faceName = "宋体";
    painter.SetFont(font);
    std::string label;
    if (row < 0 && column >= 0) label = ColumnIndexToLetters(column);
    if (column < 0 && row >= 0) label = std::to_string(row + 1);
    if (!label.empty()) {
      // A fifth of the text height is taken as the part below the baseline: with the area's bottom
      // at 19 and a height of 16, the run starts at 19 − 3 − 16 + 3 = 3.
      const int h = painter.Metrics().TextExtent(label).height;
      qvdraw::TextRun run;
      run.text = label;
      run.x = (area.left + area.right) / 2;
      run.y = area.bottom - 3 - h + (h / 5);  // the baseline stands 3 pixels above the bottom
      run.align = qvdraw::Align::Centre;
      run.clip = area;
      run.opaque = true;
      run.color = text;
      run.background = face;
      painter.DrawText(run);
    }
  }
  // Drawn last, so the dark lines win over the light ones where they cross at the lower left and
  // upper right corners.
  painter.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, text);
  painter.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, text);
}

// Paints from back to front: background, borders, focus frame, text. The background fill covers
// the whole rectangle, so it has to come before the rest.
void DrawCurrentCell(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                     const PaneDrawOptions& options, const qvdraw::Rect& rect, int edgeColumn, int edgeRow) {
  RenderOptions ro;
  ro.scale = DeviceScale::Screen(report.nScrFact);
  ro.editState = options.editState;
  ro.colors = options.colors;
  ro.wholeTextSelected = options.cellChosen;
  CellRenderer renderer(report, painter, ro);
  const PaneGeometry g(report, pane, ro.scale);
  renderer.SetClipArea(g.CellArea());
  const int column = report.ptCurrent.x;
  const int row = report.ptCurrent.y;
  CellAttributes a = GetCellAttributes(report, column, row);
  const bool selected = IsCellSelected(report, column, row);
  // Background and focus colour are both changed for a selected cell, so the frame is adapted
  // along with the ground it stands on.
  const QvColor background = selected ? ContrastColor(a.background, false) : a.background;
  painter.FillRect(rect, background);
  renderer.DrawCellBorders(column, row, rect, edgeColumn, edgeRow, a);
  QvColor focus = options.colors.highlight;
  if (selected) focus = ContrastColor(focus, false);
  const qvdraw::Rect frame{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
  if (frame.Width() > 0 && frame.Height() > 0) painter.DrawFrame(frame, qvdraw::Pen{1, qvdraw::LineStyle::Solid, focus});
  const std::string text = EditedText(report, options.editState);
  if (text.empty()) return;
  // The text lies 3 pixels inside the cell, one further than the 1-pixel focus frame. It is placed
  // by its lower left corner, which is why MeasureCaret counts the caret's top up from the cell's
  // bottom.
  const qvdraw::Rect inner{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
  if (inner.Width() <= 0 || inner.Height() <= 0) return;
  QvLogFont font;
  renderer.DrawRichText(column, row, qvdraw::Point{inner.left, inner.bottom}, inner, text, font, 0,
                        std::max(report.nFirstChar, 0));
}

}  // namespace

// The single source of the current cell's text for drawing and measuring; nFirstChar and nCaret
// are positions in this text, so another source would put the caret beside the wrong character.
std::string EditedText(const CQvbbData& report, int editState) {
  return report.GetCellDisplayText(report.ptCurrent.x, report.ptCurrent.y, editState, true, false);
}

void DrawHeaders(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                 const PaneDrawOptions& options) {
  const DeviceScale scale = DeviceScale::Screen(report.nScrFact);
  const PaneGeometry g(report, pane, scale);
  const qvdraw::Size band = g.Header();
  // Column headers belong to the upper panes and row headers to the left ones, so the corner where
  // they meet exists in the upper left pane alone.
  if (pane.place.row == 0 && pane.place.column == 0)
    DrawHeaderCell(painter, report, options.colors, -1, -1, {0, 0, band.width, band.height});
  // The bands beyond the last column and row are blank.
  if (pane.place.row == 0) {
    // Follows the right edge of the last header drawn. With no columns it stays at the band's
    // width, and the whole rest of the band is filled blank.
    int right = band.width;
    for (int c = std::max(pane.firstColumn, 0); c < report.nColNum; ++c) {
      // Row 0 is passed just to obtain the horizontal edges; the header's top and bottom come from
      // the band.
      const qvdraw::Rect cell = g.CellRect(c, 0);
      if (cell.left > pane.clientWidth) break;
      DrawHeaderCell(painter, report, options.colors, c, -1, {cell.left, 0, cell.right, band.height});
      right = cell.right;
    }
    if (right < pane.clientWidth && band.height > 0)
      painter.FillRect({right, 0, pane.clientWidth, band.height}, options.colors.window);
  }
  if (pane.place.column == 0) {
    int bottom = band.height;
    for (int r = std::max(pane.firstRow, 0); r < report.nRowNum; ++r) {
      const qvdraw::Rect cell = g.CellRect(0, r);
      if (cell.top > pane.clientHeight) break;
      DrawHeaderCell(painter, report, options.colors, -1, r, {0, cell.top, band.width, cell.bottom});
      bottom = cell.bottom;
    }
    if (bottom < pane.clientHeight && band.width > 0)
      painter.FillRect({0, bottom, band.width, pane.clientHeight}, options.colors.window);
  }
}

void DrawPaneCells(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                   const PaneDrawOptions& options) {
  // The same clamped zoom as in DeviceScale::Screen, so this band matches the header that
  // PaneGeometry works with.
  const qvdraw::Size band = HeaderSize(ClampScreenZoom(report.nScrFact), pane.place);
  const qvdraw::Rect client{band.width, band.height, pane.clientWidth, pane.clientHeight};
  if (report.nColNum <= 0 || report.nRowNum <= 0) {
    if (client.Width() > 0 && client.Height() > 0) painter.FillRect(client, options.colors.window);
    return;
  }
  RenderOptions ro;
  ro.scale = DeviceScale::Screen(report.nScrFact);
  ro.editState = options.editState;
  ro.colors = options.colors;
  CellRenderer renderer(report, painter, ro);
  const PaneGeometry g(report, pane, ro.scale);
  renderer.SetClipArea(g.CellArea());
  // The blank beyond the last shown row and column first (the window does not clear
  // itself): the thick lines of the last row and column, drawn afterwards, reach 3 pixels
  // into it.
  int right = client.left;
  int bottom = client.top;
  for (int c = std::max(pane.firstColumn, 0); c < report.nColNum; ++c) {
    const qvdraw::Rect rect = g.CellRect(c, 0);
    if (rect.left > pane.clientWidth) break;
    right = std::max(right, rect.right);
  }
  for (int r = std::max(pane.firstRow, 0); r < report.nRowNum; ++r) {
    const qvdraw::Rect rect = g.CellRect(0, r);
    if (rect.top > pane.clientHeight) break;
    bottom = std::max(bottom, rect.bottom);
  }
  // The lower blank takes the full width and the right one stops at the last row, so they do not
  // overlap. In a client area of 900 × 600 with cells ending at 700, 400, the first covers y 400
  // .. 600 and the second x 700 .. 900 above it.
  if (bottom < client.bottom) painter.FillRect({client.left, bottom, client.right, client.bottom}, options.colors.window);
  if (right < client.right) painter.FillRect({right, client.top, client.right, std::min(bottom, client.bottom)}, options.colors.window);
  // Stays empty when the current cell is scrolled away, hidden or the pane is read-only; then no
  // focus frame is drawn.
  std::optional<qvdraw::Rect> current;
  for (int r = std::max(pane.firstRow, 0); r < report.nRowNum; ++r) {
    if (g.CellRect(0, r).top > pane.clientHeight) break;
    for (int c = std::max(pane.firstColumn, 0); c < report.nColNum; ++c) {
      const qvdraw::Rect rect = g.CellRect(c, r);
      if (rect.left > pane.clientWidth) break;
      // A column or row without pixels is skipped rather than ending the loop, since visible ones
      // may follow.
      if (rect.Width() <= 0 || rect.Height() <= 0) continue;
      // Held back until all other cells are drawn, so that their borders cannot paint over its
      // frame. In a read-only pane it is drawn like any other cell.
      if (!options.readOnly && c == report.ptCurrent.x && r == report.ptCurrent.y) {
        current = rect;
        continue;
      }
      renderer.DrawCell(c, r, rect, pane.firstColumn, pane.firstRow);
    }
  }
  if (current) DrawCurrentCell(painter, report, pane, options, *current, pane.firstColumn, pane.firstRow);
}

// Measures the text twice: in full for the height of the caret, and from the first shown character
// to the caret for its distance from the left and its colour. The calls pass neither a place nor a
// clip rectangle, and just the returned extent is used.
CaretShape MeasureCaret(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane, int editState) {
  CaretShape shape;
  if (report.nColNum <= 0 || report.nRowNum <= 0) return shape;
  RenderOptions ro;
  ro.scale = DeviceScale::Screen(report.nScrFact);
  ro.editState = editState;
  CellRenderer renderer(report, painter, ro);
  const PaneGeometry g(report, pane, ro.scale);
  const qvdraw::Rect cell = g.CellRect(report.ptCurrent.x, report.ptCurrent.y);
  const std::string text = EditedText(report, editState);
  QvLogFont font;
  const TextExtent all = renderer.DrawRichText(report.ptCurrent.x, report.ptCurrent.y, std::nullopt, std::nullopt,
                                               text, font);
  const int first = std::max(report.nFirstChar, 0);
  // A caret left of the first shown character is taken as standing on it, so the measured range
  // never runs backwards.
  const int caret = std::max(report.nCaret, first);
  const TextExtent before = renderer.DrawRichText(report.ptCurrent.x, report.ptCurrent.y, std::nullopt,
                                                  std::nullopt, text, font, 0, first, caret);
  shape.height = all.height;
  // Grows with the text: 1 pixel at a height of 14, 2 at 16, 3 at 30.
  shape.width = all.height / 15 + 1;
  shape.color = before.color;
  // With the cell's bottom at 50 and a text height of 16 the caret's top is 31, level with the
  // text DrawCurrentCell places 3 pixels above the bottom.
  const qvdraw::Point point{cell.left + 3 + before.width, cell.bottom - all.height - 3};
  shape.place = g.CaretPlace(point, cell);
  return shape;
}

// The reverse of MeasureCaret: x in client pixels becomes a distance from the start of the shown
// text. A point left of the text counts as distance 0, and the answer is never before the first
// shown character.
int CaretIndexAt(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane, int editState, int x) {
  if (report.nColNum <= 0 || report.nRowNum <= 0) return 0;
  RenderOptions ro;
  ro.scale = DeviceScale::Screen(report.nScrFact);
  ro.editState = editState;
  CellRenderer renderer(report, painter, ro);
  const PaneGeometry g(report, pane, ro.scale);
  const qvdraw::Rect cell = g.CellRect(report.ptCurrent.x, report.ptCurrent.y);
  QvLogFont font;
  const int first = std::max(report.nFirstChar, 0);
  const TextExtent e = renderer.DrawRichText(report.ptCurrent.x, report.ptCurrent.y, std::nullopt, std::nullopt,
                                             EditedText(report, editState), font, 0, first, -1,
                                             std::max(x - cell.left - 3, 0));
  return std::max(e.stop, first);
}

// Scrolls the text within the cell until the caret fits. A caret left of the first shown character
// starts the search again from 0; otherwise the start only moves forward, so the text stays put
// while the caret remains in view.
void AdjustFirstShown(qvdraw::Painter& painter, CQvbbData& report, const ReportPane& pane, int editState) {
  if (report.nColNum <= 0 || report.nRowNum <= 0) return;
  if (report.nCaret < report.nFirstChar) report.nFirstChar = 0;
  RenderOptions ro;
  ro.scale = DeviceScale::Screen(report.nScrFact);
  ro.editState = editState;
  CellRenderer renderer(report, painter, ro);
  const PaneGeometry g(report, pane, ro.scale);
  // Both 3-pixel insets are taken off. The result may be 0 or negative in a narrow cell; the loop
  // below still ends, at the latest when nFirstChar reaches the caret.
  const int width = g.CellRect(report.ptCurrent.x, report.ptCurrent.y).Width() - 6;
  const std::string text = EditedText(report, editState);
  QvLogFont font;
  // Width from a trial start to the caret. With 10-pixel characters, a width of 54 and the caret
  // at 8, the starts 0, 1 and 2 give 80, 70 and 60, and 3 gives 50, which fits. A span equal to
  // the width is still too long, which leaves room for the caret.
  const auto span = [&](int first) {
    return renderer.DrawRichText(report.ptCurrent.x, report.ptCurrent.y, std::nullopt, std::nullopt, text, font, 0,
                                 first, report.nCaret)
        .width;
  };
  while (report.nFirstChar < report.nCaret && span(report.nFirstChar) >= width) ++report.nFirstChar;
}

}  // namespace qvbb
