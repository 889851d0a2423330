#pragma once
// Editing a report in its window, without the window: the keys of the four edit states,
// typing, the selection (text inside the current cell, ranges of cells, whole rows and
// columns, further areas added with Ctrl), the mouse with its hit tests, drags and
// auto-scroll, dragging row and column borders, the clipboard, undo and redo, and the
// row/column commands. Every change goes into the document as an undo step.
//
// The window behind it is a Viewport: it owns the pane (first visible column and row,
// client size), scrolls, redraws and measures text. CQvbbView turns Qt's events into the
// calls of ReportEditor and implements Viewport; tests use a fake.
//
// Positions: points are client pixels of the pane; caret and text selection are
// character indices of the current cell's visible text (format codes not counted).

#include <string>
#include <string_view>

#include "foundation/draw/draw_types.h"
#include "report/bb_types.h"
#include "report/report_geometry.h"

class CQvbbDoc;

namespace qvbb {

/// The keys the editor handles on key-down.
enum class EditKey { Backspace, Delete, Tab, Escape, Enter, Up, Down, PageUp, PageDown, Home, End, Left, Right };

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
};

/// What a mouse point lies on.
enum class HitKind {
  None = 0,
  Header = 1,        // a column letter, row number or the corner
  Resize = 2,        // a column's right (row's bottom) border
  HiddenResize = 3,  // the border of a hidden (0 pixels) next column or row
  Cell = 10,
  CurrentText = 11,  // the current cell (its text)
};

/// The mouse cursors of the report panes.
enum class CursorShape { Arrow, Cell, IBeam, ColumnResize, RowResize, HiddenColumn, HiddenRow };

/// The window side of the editor.
class Viewport {
 public:
  virtual ~Viewport() = default;
  /// This pane: its place in the split window, first visible column and row, client size.
  [[nodiscard]] virtual const ReportPane& Pane() const = 0;
  /// Scroll this pane (and the panes that follow it) as a scroll bar would.
  virtual void ScrollRows(ScrollCode code) = 0;
  virtual void ScrollColumns(ScrollCode code) = 0;
  /// Scrolls so that the cell comes into view.
  virtual void EnsureCellVisible(int column, int row) = 0;
  /// The current cell, its caret or text selection changed: bring the caret into view
  /// (first shown character) and redraw.
  virtual void ShowCurrentCell() = 0;
  /// Redraws every pane (rescale: the sizes changed, scroll ranges too).
  virtual void RedrawAll(bool rescale) = 0;
  /// The caret index in the current cell's text under x (client pixels).
  [[nodiscard]] virtual int CaretIndexAt(int x) = 0;
  virtual void SetCursor(CursorShape shape) = 0;
  /// A drag starts (capture the mouse, call Timer every 100 ms) or ends.
  virtual void StartDrag() = 0;
  virtual void EndDrag() = 0;
  /// The border line of a resize drag at a client position (x for a column border, y
  /// for a row border) in every pane of the same splitter row (column); hidden with -1.
  virtual void ShowResizeLine(bool rowBorder, int position) = 0;
};

/// A request of the rows-and-columns dialog (0-based positions).
struct RowColRequest {
  int row = 0;
  int column = 0;
  int rows = 0;
  int columns = 0;
};

class ReportEditor {
 public:
  /// The paste message for a text with characters the report cannot store.
  static constexpr const char* kPasteRefused = "粘贴的文本中含有不能保存的字符，不能粘贴。";

  /// copyBuffer: the program's copy buffer of report cells (with their formats), shared
  /// by every report window.
  ReportEditor(CQvbbDoc& document, Viewport& view, std::string& copyBuffer);

  // ---- keys ----
  /// A key going down. False for a key the editor does not take (nothing happens then).
  bool KeyDown(EditKey key, KeyMods mods);
  /// Typed text: a character, or what an input method commits (typed as one insertion).
  /// Control characters and characters the report cannot store are left out. Into a
  /// chosen cell (below) the text replaces the cell's text of the edit state.
  void TypeText(std::string_view text);

  // ---- the chosen cell ----
  // A cell arrived at by a click or a key is chosen whole, as in a spreadsheet: its text
  // is shown selected and without a caret, and typing, Backspace, Delete and pasting one
  // value replace that text. Editing inside the text begins with a double click (the
  // caret at the end of the text), a caret key or a drag over the text.
  [[nodiscard]] bool CellChosen() const;
  /// The current cell chosen whole (a move made outside the editor, undo, redo).
  void ChooseCurrentCell();
  /// Editing begins inside the current cell, the caret at the end of its text.
  void BeginCellEdit();
  /// The selection the format commands act on: the document's, except that a cell
  /// chosen whole is its whole text selected (a font takes all of it, as it takes the
  /// cells of a dragged block; lines, alignment and number formats take the cell).
  [[nodiscard]] Selection FormatSelection() const;

  // ---- mouse (client pixels) ----
  void MouseDown(qvdraw::Point point, KeyMods mods);
  void MouseMove(qvdraw::Point point);
  void MouseUp(qvdraw::Point point);
  /// The 100 ms tick of a drag: the selection follows the last mouse point (scrolling at
  /// the pane's edges).
  void Timer();
  /// Moves the current cell to the point unless a selection exists.
  void RightButtonDown(qvdraw::Point point);
  [[nodiscard]] bool Dragging() const { return dragging_; }
  [[nodiscard]] HitKind DragKind() const { return hitKind_; }
  /// What lies under a point, and its cell (column or row -1 for a header band).
  [[nodiscard]] HitKind HitTestCells(qvdraw::Point point, int& column, int& row) const;
  [[nodiscard]] HitKind HitTestHeaders(qvdraw::Point point, int& column, int& row, int& offset) const;
  [[nodiscard]] CursorShape CursorAt(qvdraw::Point point) const;

  // ---- commands ----
  [[nodiscard]] bool CanCopy() const;
  [[nodiscard]] bool CanCut() const;
  [[nodiscard]] bool CanPaste(bool clipboardHasText) const;
  [[nodiscard]] bool CanUndo() const;
  [[nodiscard]] bool CanRedo() const;
  [[nodiscard]] bool CanEditFormula() const;
  [[nodiscard]] bool CanInsertRowsColumns() const;
  [[nodiscard]] bool CanDeleteRowsColumns() const;
  [[nodiscard]] bool CanSetSizes() const;
  /// Puts the selection on the clipboard (plain text) and, for a range, its cells with
  /// their formats into the copy buffer. False when nothing is selected.
  bool Copy();
  bool Cut();
  void Paste();
  void Undo();
  void Redo();
  /// Ctrl+Enter: the edited fetch formula into the current cell (a typing step unless
  /// one is open for the cell).
  void WriteFormula(const std::string& formula);
  /// The rows-and-columns commands after their dialog.
  void InsertRowsColumns(const RowColRequest& request);
  void DeleteRowsColumns(const RowColRequest& request);
  /// The sizes dialog's result (0.1 mm): recorded as one step when anything changed.
  void SetSizes(const Rect& range, int width, int height, bool applyWidths, bool applyHeights);
  /// Chooses an edit state (0 .. 3); false when it already is the current one.
  bool SetEditState(int state);
  /// Empties the text selection or the range: recorded as one step.
  void DeleteSelection();

  /// The selection test of range mode: whether the cell (row -1: a whole column, column
  /// -1: a whole row, both -1: the whole grid) lies in the range or a further area.
  [[nodiscard]] bool IsCellSelected(int column, int row) const;

 private:
  [[nodiscard]] bool Empty() const;
  [[nodiscard]] PaneGeometry Geometry() const;
  [[nodiscard]] DeviceScale Scale() const;
  [[nodiscard]] int RowPixels(int row) const;
  [[nodiscard]] int ColumnPixels(int column) const;
  [[nodiscard]] std::string PlainText() const;
  /// The window's caret index under x, inside the current cell's text.
  [[nodiscard]] int CaretAt(int x);

  void BeginKey(EditKey key, KeyMods mods, bool isKey = true);
  void GoToCurrent();
  // Editing has begun inside the current cell: it is no longer chosen whole.
  void EditInsideCell();
  // The edited text of the current cell, emptied when the cell is chosen whole (its
  // format codes kept, as a cut of the whole text keeps them); caret set accordingly.
  [[nodiscard]] std::string TextToChange(int& caret) const;
  void DeleteCharacter(EditKey key);
  void MoveVertically(EditKey key, KeyMods mods);
  void MoveHorizontally(EditKey key, KeyMods mods);
  void MovePage(EditKey key, KeyMods mods);
  void MoveHomeEnd(EditKey key, KeyMods mods);
  [[nodiscard]] int NextVisibleRow(EditKey key, bool ctrl, int row) const;
  [[nodiscard]] int NextVisibleColumn(EditKey key, bool ctrl, int column) const;
  bool CaretRight(KeyMods mods);
  bool CaretLeft(KeyMods mods);
  [[nodiscard]] int PageTargetRow(EditKey key, int start) const;

  bool AddSelectionArea(int column, int row, KeyMods mods);
  void StartSelection(HitKind kind, int column, int row, qvdraw::Point point, KeyMods mods);
  void ExtendSelection(qvdraw::Point point);
  void TrackResize(int phase, qvdraw::Point point);
  void ClampRange();

  CQvbbDoc& doc_;
  Viewport& view_;
  std::string& copyBuffer_;
  bool dragging_ = false;
  // The chosen cell: chosen_ while chosenCell_ is the current cell; the current cell
  // moved elsewhere by anyone is chosen too.
  bool chosen_ = true;
  Point chosenCell_;
  HitKind hitKind_ = HitKind::None;
  int hitColumn_ = 0;
  int hitRow_ = 0;
  qvdraw::Point lastPoint_;
  // The border being dragged: row or column, its index, the mouse's offset from the
  // border when it was taken, and the line's client position.
  bool resizeRow_ = false;
  int resizeIndex_ = 0;
  int resizeOffset_ = 0;
  int resizeLine_ = -1;
};

}  // namespace qvbb
