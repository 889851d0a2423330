#pragma once
// Where the cells of a report stand in a report window pane or on a printed page: the
// pixel sizes of columns and rows at a zoom and device scale, the header bands, the pane
// grid of a split window and how its panes scroll (by whole columns and rows), the caret
// place and the word under the caret for the help.
//
// Every column (row) is truncated to whole pixels on its own and positions are sums of
// those truncated sizes, in 64 bits. The screen measures with the fixed scale
// kScreenScale whatever the real screen; a printer with its resolution.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/draw/draw_types.h"

class CQvbbData;

namespace qvbb {

/// Screen pixels per 0.1 mm, on both axes.
inline constexpr double kScreenScale = 0.379147;
inline constexpr int kMinScreenZoom = 25;
inline constexpr int kMaxScreenZoom = 200;
/// The caret place of a caret that is not shown.
inline constexpr qvdraw::Point kHiddenCaret{-100, -100};

/// A screen zoom limited to 25 .. 200 percent (reports come from outside).
[[nodiscard]] int ClampScreenZoom(int zoom);

/// How a device measures a report: the zoom in percent, pixels per 0.1 mm and the width
/// of a thin line in device pixels.
struct DeviceScale {
  int zoom = 100;
  double x = kScreenScale;
  double y = kScreenScale;
  bool printing = false;
  int unit = 1;

  /// The screen at a zoom (clamped to 25 .. 200).
  [[nodiscard]] static DeviceScale Screen(int zoom);
  /// A printer of dpiX × dpiY dots per inch at the print zoom (not clamped; a zoom of 0
  /// or less gives no pixels); the unit is the printer's dots per quarter millimetre.
  [[nodiscard]] static DeviceScale Printer(int printZoom, int dpiX, int dpiY);
};

/// Pixels of one column (row): trunc(size × zoom × scale × 0.01); 0 outside the grid,
/// for a size of 0 or less, or a zoom of 0 or less.
[[nodiscard]] int ColumnPixels(const CQvbbData& report, int column, const DeviceScale& scale);
[[nodiscard]] int RowPixels(const CQvbbData& report, int row, const DeviceScale& scale);
/// Summed pixels of the columns (rows) first .. end − 1 (nothing for end ≤ first).
[[nodiscard]] std::int64_t ColumnsExtent(const CQvbbData& report, int first, int end, const DeviceScale& scale);
[[nodiscard]] std::int64_t RowsExtent(const CQvbbData& report, int first, int end, const DeviceScale& scale);
/// A 64-bit coordinate brought into the int range of the drawing interface.
[[nodiscard]] int ClampToInt(std::int64_t value);

/// The place of a pane in the window's split grid (row and column 0 or 1).
struct PanePlace {
  int row = 0;
  int column = 0;
};

/// Width and height of the header bands of a pane: zoom × 30 / 100 wide in splitter
/// column 0 (else 0), zoom × 20 / 100 high in splitter row 0 (else 0).
[[nodiscard]] qvdraw::Size HeaderSize(int zoom, PanePlace place);

/// The notifications of a scroll bar, as the platform sends them.
enum class ScrollCode { LineBack, LineForward, PageBack, PageForward, ThumbTrack, ThumbPosition, EndScroll, First, Last };

/// The new first visible index along one axis after a scroll notification.
/// pixels: the pixel size of every column (row); first: the current first visible one;
/// area: the pixel extent of the cell area; position: the thumb position for ThumbTrack
/// (pixels from column 0). Line steps move one index; page steps move while the distance
/// stays within (back) or below (forward) one area, at least one index; ThumbTrack snaps to
/// the first index whose far edge reaches the position; ThumbPosition and EndScroll keep
/// first; First and Last go to the ends. An empty axis answers 0.
[[nodiscard]] int ScrollAxis(const std::vector<int>& pixels, int first, int area, ScrollCode code, int position);

/// One pane of a report window: its place, its first visible column and row and the size
/// of its client area in pixels.
struct ReportPane {
  PanePlace place;
  int firstColumn = 0;
  int firstRow = 0;
  int clientWidth = 0;
  int clientHeight = 0;
};

/// The geometry of one pane over a report at a device scale. View coordinates are client
/// pixels plus the scroll position; the scroll position is the pixel extent of the
/// columns (rows) before the first visible one, so the first visible cell always stands
/// right after the header bands.
class PaneGeometry {
 public:
  PaneGeometry(const CQvbbData& report, const ReportPane& pane, const DeviceScale& scale);

  [[nodiscard]] qvdraw::Size Header() const { return header_; }
  /// The scroll position (view coordinates of the client's top-left corner).
  [[nodiscard]] std::int64_t ScrollX() const { return scrollX_; }
  [[nodiscard]] std::int64_t ScrollY() const { return scrollY_; }
  /// Header size plus the widths of the first `columns` columns and heights of the first
  /// `rows` rows (a count ≤ 0 adds nothing), view coordinates.
  [[nodiscard]] qvdraw::Point CellOrigin(int columns, int rows) const;
  /// The cell's rectangle in client coordinates.
  [[nodiscard]] qvdraw::Rect CellRect(int column, int row) const;
  /// The client rectangle less the header bands, in client coordinates.
  [[nodiscard]] qvdraw::Rect CellArea() const;
  /// The whole scrollable size: all columns and rows plus one screen of empty space.
  [[nodiscard]] qvdraw::Size TotalSize(int screenWidth, int screenHeight) const;

  /// Column pixels of the whole report (for ScrollAxis).
  [[nodiscard]] std::vector<int> ColumnPixelList() const;
  [[nodiscard]] std::vector<int> RowPixelList() const;

  /// Where the caret stands in client coordinates: the caret point (client) when it lies
  /// inside the cell rectangle and inside the cell area, else kHiddenCaret.
  [[nodiscard]] qvdraw::Point CaretPlace(qvdraw::Point caret, const qvdraw::Rect& cellRect) const;

 private:
  const CQvbbData& report_;
  ReportPane pane_;
  DeviceScale scale_;
  qvdraw::Size header_;
  std::int64_t scrollX_ = 0;
  std::int64_t scrollY_ = 0;
};

/// The panes of a report window: up to two rows by two columns of panes over one report.
/// A horizontal scroll moves the panes of the same splitter column together, a vertical
/// one those of the same splitter row.
class PaneGrid {
 public:
  /// One pane.
  PaneGrid();
  /// rows and columns: 1 or 2 each (others are limited to that). Existing panes keep
  /// their first visible cells; new ones take those of their neighbour.
  void Split(int rows, int columns);
  [[nodiscard]] int Rows() const { return rows_; }
  [[nodiscard]] int Columns() const { return columns_; }
  [[nodiscard]] int Count() const { return rows_ * columns_; }
  /// The pane of index row × columns + column.
  [[nodiscard]] ReportPane& Pane(int index) { return panes_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] const ReportPane& Pane(int index) const { return panes_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] int IndexOf(PanePlace place) const { return place.row * columns_ + place.column; }

  /// Scrolls the pane's columns and gives the same first visible column to the panes of
  /// its splitter column. Returns the indices of the panes whose picture changed (none
  /// when the scroll changed nothing; the pane's first column is kept even then, so line
  /// steps pass over hidden columns). Nothing happens on an empty report.
  std::vector<int> ScrollColumns(const CQvbbData& report, int index, ScrollCode code, int position);
  /// The same for rows and the panes of the splitter row.
  std::vector<int> ScrollRows(const CQvbbData& report, int index, ScrollCode code, int position);
  /// Scrolls the pane, when the cell's top-left corner lies outside its cell area, so that
  /// the cell's far edge comes to the area's far edge: the first visible row (column)
  /// becomes the first whose top (left) lies at or after cell bottom − area height, never
  /// beyond the cell, so the whole cell shows when it fits. Returns the panes whose
  /// picture changed.
  std::vector<int> EnsureCellVisible(const CQvbbData& report, int index, int column, int row);

 private:
  std::vector<int> SetFirstColumn(const CQvbbData& report, int index, int next);
  std::vector<int> SetFirstRow(const CQvbbData& report, int index, int next);

  int rows_ = 1;
  int columns_ = 1;
  std::vector<ReportPane> panes_;
};

/// The word under the caret for the context help, from the visible text of the current
/// cell (UTF-8, no codes) and character positions: empty in selection mode 2; in mode 1
/// only the selected part is searched and a caret beyond it is brought to its last
/// character. "#" gives "#"; otherwise the formula word (letters up to the next
/// "(", ")", "*", "+", "-" or "/") around the caret, or "".
[[nodiscard]] std::string GetHelpKeyword(const std::string& visibleText, int caret, int selectionMode, int selStart,
                                         int selEnd);

}  // namespace qvbb
