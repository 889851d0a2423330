#pragma once
// How one cell of a report becomes pixels, on the screen or on a printed page, through
// the drawing interface: the background, the rich text (format codes switching the font
// and colour inside the text), the alignments including distributed text and blocks of
// merged cells, and the borders with their four line styles. The report window's panes
// and the report's print job draw through it; tests record what it draws.
//
// Coordinates are device pixels of the caller's choice (client pixels of a pane, dots of
// a printed page). Text origins are (left, bottom): a text run stands on its origin's y.
// Character positions (start, end, the stop found, the text selection) count visible
// characters of the text with its codes removed, as the report model keeps them.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/draw/painter.h"
#include "report/bb_types.h"
#include "report/report_geometry.h"

class CQvbbData;

namespace qvbb {

/// The colours of the desktop the report is drawn on.
struct DesktopColors {
  QvColor window = QvRgb(255, 255, 255);
  QvColor windowText = 0;  // SystemWindowTextColor() by default
  QvColor buttonFace = QvRgb(212, 208, 200);
  QvColor highlight = QvRgb(0, 0, 128);
  /// The program's current desktop colours.
  [[nodiscard]] static DesktopColors Current();
};

/// Line styles of the grid.
enum class LineKind { None = 0, Thin = 1, Thick = 2, Dotted = 3 };

/// Everything the drawing of one cell reads from the model.
struct CellAttributes {
  int styles[4] = {0, 0, 0, 0};     // left, top, right, bottom
  QvColor colors[4] = {0, 0, 0, 0};  // the same edges
  QvColor background = QvRgb(255, 255, 255);
  Pair layout;      // horizontal code, vertical code
  Pair blockFirst;  // column, row
  Pair blockLast;
};

/// The attributes of a cell (defaults outside the grid). The edges come from the grid
/// points: left = vertical line of point (row, column), top = horizontal line of that
/// point, right = vertical line of point (row, column + 1), bottom = horizontal line of
/// point (row + 1, column). The block holds the cell's own column (row) in a direction
/// without a block, whatever is stored there.
[[nodiscard]] CellAttributes GetCellAttributes(const CQvbbData& report, int column, int row);
/// Whether the cell belongs to the cell selection (range mode: the range or an extra area).
[[nodiscard]] bool IsCellSelected(const CQvbbData& report, int column, int row);
/// Whether the horizontal or vertical code marks a block of merged cells.
[[nodiscard]] bool IsBlockLayout(const Pair& layout);

/// What the renderer needs besides the report and the painter.
struct RenderOptions {
  DeviceScale scale;
  int editState = 0;  // which part of every cell is shown
  /// The page and page count that replace the characters 0x14 and 0x15 when printing.
  int pageNumber = 0;
  int pageCount = 0;
  /// Draws selected cells (and the text selection) in contrast colours on the screen.
  bool showSelection = true;
  /// The current cell's whole text shown selected (a cell chosen whole on the screen).
  bool wholeTextSelected = false;
  DesktopColors colors = DesktopColors::Current();
};

/// The result of a rich-text walk.
struct TextExtent {
  int width = 0;
  int height = 0;
  QvColor color = 0;  // the text colour at the end of the walk
  int stop = -1;      // with a stop x: the character reached
};

/// Draws cells of one report on one painter.
class CellRenderer {
 public:
  CellRenderer(const CQvbbData& report, qvdraw::Painter& painter, RenderOptions options);

  /// The area the pane shows (client cell area) or the printable area of the page: block
  /// texts are clipped to it.
  void SetClipArea(const qvdraw::Rect& area) { clipArea_ = area; }
  [[nodiscard]] const RenderOptions& Options() const { return options_; }
  [[nodiscard]] const CQvbbData& Report() const { return report_; }

  /// The zoom factor of font heights: zoom × 0.01 on the screen, (printer y-scale /
  /// screen scale) × zoom × 0.01 when printing.
  [[nodiscard]] double FontZoom() const;
  /// The default cell font at the device's zoom.
  [[nodiscard]] QvLogFont DefaultFont() const;

  /// Measures (no origin) or draws (origin = left, bottom) a text with format codes.
  /// Runs before the visible character `start` only set the font; the walk ends at `end`
  /// (−1: the text's end); with stopX the walk ends where the width would pass it and
  /// the character reached is answered. font receives the running font at the end.
  /// The background is the colour blank strips and text backgrounds are filled with.
  TextExtent DrawRichText(int column, int row, std::optional<qvdraw::Point> origin,
                          std::optional<qvdraw::Rect> clip, std::string_view text, QvLogFont& font, int gap = 0,
                          int start = 0, int end = -1, std::optional<int> stopX = std::nullopt);
  /// Background and text of one cell in its rectangle (a block's part for a block).
  void DrawCellText(int column, int row, qvdraw::Rect rect, const CellAttributes& attributes,
                    const std::string& text);
  /// The part of a block's text that falls into one cell of the block.
  void DrawBlockText(int column, int row, qvdraw::Rect rect, const CellAttributes& attributes);
  /// The left and top edges of a cell and, at the last column or row, its right or bottom
  /// edge. Screen: edgeColumn and edgeRow are the first visible ones (their outer edge is
  /// drawn thin); printing: the page's last column and row (−1 none).
  void DrawCellBorders(int column, int row, const qvdraw::Rect& rect, int edgeColumn, int edgeRow,
                       const CellAttributes& attributes);
  /// One edge (side 0 left, 1 top, 2 right, 3 bottom).
  void DrawBorderLine(int column, int row, qvdraw::Point from, qvdraw::Point to, int edgeColumn, int edgeRow,
                      int style, QvColor color, int side);
  /// The whole cell as shown: attributes and display text from the model, text, borders.
  void DrawCell(int column, int row, const qvdraw::Rect& rect, int edgeColumn, int edgeRow);

  /// The text shown in a cell: the edit state's part with codes, numbers formatted.
  [[nodiscard]] std::string DisplayText(int column, int row) const;

 private:
  qvdraw::Size DrawTextRun(std::optional<qvdraw::Point> origin, const qvdraw::Rect& clip, std::string_view run,
                           const QvLogFont& font, QvColor color, QvColor background);
  void PlaceText(const qvdraw::Rect& inner, qvdraw::Size text, int horizontal, int vertical, int gaps,
                 qvdraw::Point& origin, int& gap) const;
  [[nodiscard]] bool Selected(int column, int row) const;
  [[nodiscard]] QvColor Contrast(QvColor color) const;

  const CQvbbData& report_;
  qvdraw::Painter& painter_;
  RenderOptions options_;
  qvdraw::Rect clipArea_{-1000000, -1000000, 1000000, 1000000};
  QvColor background_ = QvRgb(255, 255, 255);
};

/// Draws the cells columns × rows of a range at their own positions, relative to the
/// range's first cell standing at `origin` (the viewport of a page region). lastColumn /
/// lastRow: the range ends with the page's last column (row), whose right (bottom) edges
/// are drawn. Columns and rows of 0 pixels are skipped.
void DrawCellRange(CellRenderer& renderer, int firstColumn, int firstRow, int endColumn, int endRow,
                   qvdraw::Point origin, bool lastColumn, bool lastRow);

}  // namespace qvbb
