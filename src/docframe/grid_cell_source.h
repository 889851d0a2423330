#pragma once
// What the grid's editing controller (docframe::GridEditor) reaches: the view's cell
// slots, its row operations, the layout it needs to move and scroll, the clipboard and
// the dialogs of the editing commands. The grid view implements it over its hooks (so
// module overrides decide what is editable and how values are stored); tests implement
// it over a table of texts.

#include <optional>
#include <string>

#include "docframe/cell_info.h"
#include "docframe/region_name.h"
#include "foundation/draw/draw_types.h"

namespace docframe {

class GridCellSource {
 public:
  virtual ~GridCellSource() = default;

  // ---- cells (the view's slots) ------------------------------------------------------
  virtual void GetCellInfo(int row, int col, RegionName region, CellInfo& info) = 0;
  [[nodiscard]] virtual bool CanEditCell(int row, int col, RegionName region) = 0;
  virtual void SetCellText(int row, int col, RegionName region, const std::string& text) = 0;
  virtual void OnCellCommitted(const std::string& text, int row, int col, RegionName region) = 0;
  virtual void OnEnterCell(int row, int col, RegionName region) = 0;
  virtual void OnLeaveCell(int row, int col, RegionName region) = 0;

  // ---- rows -------------------------------------------------------------------------
  [[nodiscard]] virtual bool CanAddRows() = 0;
  /// count > 0 appends blank rows, count < 0 drops rows at the end (the source's body
  /// row count is not changed: the controller sets it).
  virtual void AppendRows(int count) = 0;
  /// Moves the count blank rows after last to at (see CQvDoc::InsertRows).
  virtual void InsertRows(int at, int last, int count) = 0;
  /// Appends a row when the current (last) row holds a value; the body row count grows.
  virtual void AppendRowIfFilled() = 0;
  /// The module's Enter (true when handled); the edit cell is committed before.
  [[nodiscard]] virtual bool HandleEnterKey() { return false; }
  /// The copy command (57634, its keys and the copy inside cut) offered to the source
  /// first: true when the source made the copy (a view's own copy hook around the
  /// editor's CopySelection), its result in `copied`. Default: false, the editor copies.
  [[nodiscard]] virtual bool CopyThroughSource(bool& copied) {
    (void)copied;
    return false;
  }

  // ---- layout -----------------------------------------------------------------------
  [[nodiscard]] virtual int BodyRows() const = 0;
  virtual void SetBodyRows(int rows) = 0;
  [[nodiscard]] virtual int Columns() const = 0;
  /// Rows of HEAD or FOOT.
  [[nodiscard]] virtual int RegionRows(RegionName region) const = 0;
  /// Cells of a row: the columns in TEXT, the row's cells in HEAD and FOOT.
  [[nodiscard]] virtual int CellCount(int row, RegionName region) const = 0;
  /// Body rows on one screen page; 0 when none fits.
  [[nodiscard]] virtual int RowsPerPage() = 0;
  [[nodiscard]] virtual int ScrollTop() const = 0;
  /// Shows the body from firstRow on (clamped).
  virtual void ScrollTo(int firstRow) = 0;
  /// Brings the cell's columns into view horizontally.
  virtual void RevealColumns(int row, int col, RegionName region) { (void)row, (void)col, (void)region; }
  /// Scroll sizes again (rows or widths changed); with repaint the window repaints.
  virtual void ScrollSizesChanged(bool repaint) = 0;
  /// Something shown changed: the window repaints.
  virtual void Repaint() {}
  /// A column's width in characters.
  [[nodiscard]] virtual int ColumnWidth(int col) const = 0;
  virtual void SetColumnWidth(int col, int width) = 0;
  /// The body character width on the screen (at least 1).
  [[nodiscard]] virtual int BodyCharWidth() { return 1; }
  /// The screen row spacing in pixels; the setter takes a dragged spacing in pixels.
  [[nodiscard]] virtual int ScreenRowSpacing() { return 0; }
  virtual void SetScreenRowSpacing(int pixels) { (void)pixels; }
  /// The limits a dragged line stays within: left, top, right, bottom (screen pixels).
  [[nodiscard]] virtual qvdraw::Rect LineDragBounds() { return {0, 0, 1 << 20, 1 << 20}; }

  // ---- the person ---------------------------------------------------------------------
  [[nodiscard]] virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  /// The find dialog: findOnly asks for a find text, else for find and replace texts; the
  /// dialog writes them into the controller's state. False when cancelled.
  [[nodiscard]] virtual bool AskFind(bool findOnly) { (void)findOnly; return false; }
  /// The calculator with its starting expression; the result text on OK.
  [[nodiscard]] virtual std::optional<std::string> RunCalculator(bool writeBack, const std::string& expression) {
    (void)writeBack, (void)expression;
    return std::nullopt;
  }
};

}  // namespace docframe
