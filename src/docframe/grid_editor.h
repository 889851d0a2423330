#pragma once
// The editing controller of a grid view: it owns the current cell and its caret, the
// selection anchor, the edit cell with its entry text, the mouse and line-drag state,
// the undo and redo stacks and the find state, and turns every key, command and mouse
// action into changes of cells through a docframe::GridCellSource. It draws nothing and
// knows no window: the grid widget translates its events into these operations and
// repaints what the source asks for.
//
// Cells are addressed by (row, column, region); the caret is a GBK byte offset on a
// character boundary of the cell's UTF-8 text (grid_edit_text.h).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "docframe/command_list.h"
#include "docframe/grid_cell_source.h"
#include "docframe/grid_undo_record.h"
#include "docframe/region_name.h"
#include "foundation/draw/draw_types.h"

namespace docframe {

/// The editing commands (the program's command ids).
namespace cmd {
inline constexpr int kNew = 57600;
inline constexpr int kPageSetup = 57605;
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kFind = 57636;
inline constexpr int kPaste = 57637;
inline constexpr int kFindNext = 57640;
inline constexpr int kReplace = 57641;
inline constexpr int kSelectAll = 57642;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kDelete = 43007;
inline constexpr int kCalculator = 43002;
inline constexpr int kPasteIntoCells = 43401;
inline constexpr int kPasteIntoColumn = 43402;
inline constexpr int kInsertRowAt = 43403;
inline constexpr int kInsertRowAfter = 43404;
inline constexpr int kOddPages = 43412;
inline constexpr int kEvenPages = 43413;
}  // namespace cmd

/// Keys the grid handles; letters only those of its shortcuts.
enum class GridKey {
  Backspace, Delete, Tab, Enter, PageUp, PageDown, Home, End, Left, Up, Right, Down, Insert, F3,
  A, B, C, F, H, L, V, X, Y, Z, Shift, Control, Other
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

/// What the command rules look at.
struct EditContext {
  bool editable = false;
  bool modified = false;
  bool selection = false;        // anchor and current cell differ in row, column or caret
  bool sameRegion = false;       // anchor and current cell in the same region
  bool clipboardText = false;    // the clipboard holds text
  bool undoEmpty = true;
  bool redoEmpty = true;
  RegionName region = RegionName::TEXT;
  int bodyRows = 1;
  bool findText = false;         // a Find text is kept
};

/// Whether the grid's own rule allows the command (commands of no rule: true).
[[nodiscard]] bool CommandEnabled(int command, const EditContext& context);

/// The line being dragged, as painting shows it.
enum class LineDrag { None, Column, Row };

/// Everything the controller keeps; the view's protected members name its fields.
struct GridEditState {
  int row = 0;
  int col = 0;
  RegionName region = RegionName::TEXT;
  int caret = 0;
  int anchorRow = 0;
  int anchorCol = 0;
  RegionName anchorRegion = RegionName::TEXT;
  int anchorPos = 0;
  int editRow = 0;
  int editCol = 0;
  RegionName editRegion = RegionName::TEXT;
  std::string editText;
  std::string cellType;
  int cellMaxLen = 0;
  int cellDecimals = 0;
  bool editable = false;
  bool modified = false;
  bool extendSelection = false;  // Shift held
  int mouseState = 0;            // 0 idle, 1 selecting, 2 dragging a line
  bool caretShown = false;
  bool hasFocus = false;
  bool deleting = false;
  bool enterMovesDown = false;
  // A left press that chose its cell (its whole text selected): the caret offset under
  // the press, from which a drag inside the cell selects characters.
  bool pressChoseCell = false;
  int pressPos = 0;
  std::vector<CGridUndoRecord> undo;
  std::vector<CGridUndoRecord> redo;
  std::string findText;
  std::string replaceWhat;
  std::string replaceWith;
  bool matchWholeCell = false;
  qvdraw::Rect findRange;        // left column, top row, right column, bottom row
  bool findRangeSet = false;
  // line drag
  LineDrag drag = LineDrag::None;
  int dragStartX = 0;
  int dragStartY = 0;
  int dragCol = 0;
  int dragPos = 0;               // the line's x (columns) or y (rows) as last drawn
};

/// Walks a search range (left column, top row, right column, bottom row, inclusive) row
/// by row, wrapping from its bottom-right cell to its top-left one. With startFirst the
/// start is visited first, else the walk begins after it and never visits it; a start
/// outside the range begins at the top-left cell and visits every cell. visit(col, row)
/// answers false to stop. Never visits more cells than the range holds.
void WalkRange(const qvdraw::Rect& range, int startCol, int startRow, bool startFirst,
               const std::function<bool(int col, int row)>& visit);

/// Sets the states of a grid context menu: each item enabled when the grid's rule
/// (CommandEnabled; not asked for an item the view added, CommandItem::viewOwned) allows
/// it and moduleRule(command) answers true; the odd/even items checked by the mode (1
/// odd, 2 even).
void UpdateContextMenuStates(CommandList& menu, const EditContext& context, int oddEvenMode,
                             const std::function<bool(int command)>& moduleRule);

/// The horizontal scroll position that shows the span [left, right) in a window width
/// wide scrolled to scroll: unchanged when it is in view; a span left of the view at its
/// left edge; a span right of it with its right edge at the window's right edge, or at
/// its left edge when it is wider than the window. Never below 0.
[[nodiscard]] int RevealScroll(int left, int right, int scroll, int width);

class GridEditor {
 public:
  explicit GridEditor(GridCellSource& source) : source_(&source) {}

  [[nodiscard]] GridEditState& State() { return state_; }
  [[nodiscard]] const GridEditState& State() const { return state_; }

  // ---- selection ---------------------------------------------------------------------
  /// Anchor and current cell differ in row, column or caret offset.
  [[nodiscard]] bool HasSelection() const;
  /// Anchor and current cell in the same region.
  [[nodiscard]] bool SameRegion() const { return state_.anchorRegion == state_.region; }
  /// A block of cells: anchor and current cell in different cells.
  [[nodiscard]] bool IsBlock() const { return state_.anchorRow != state_.row || state_.anchorCol != state_.col; }
  [[nodiscard]] bool IsInSelection(int row, int col, RegionName region) const;
  [[nodiscard]] EditContext Context();

  // ---- moving ------------------------------------------------------------------------
  /// Moves the current cell (only TEXT, HEAD and FOOT): a changed edit cell is committed
  /// first, then OnLeaveCell and OnEnterCell when the cell changes. The caret is snapped
  /// onto a character of the cell's text. updateSelection collapses the selection onto
  /// the target, or extends it while Shift is held or the mouse selects. A cell arrived
  /// at (unless the selection is being extended) is chosen whole: its text is selected
  /// with the caret at its end (pos is then not used), so that typing replaces it, as in
  /// a spreadsheet; a move inside the current cell puts the caret at pos.
  void GoToCell(int row, int col, int pos, RegionName region, bool updateSelection);
  /// The current cell becomes the edit cell and the anchor, chosen whole (its text
  /// selected, the caret at its end).
  void SyncEditCell();
  /// Editing begins inside the current cell (F2, a double click): the selection
  /// collapses with the caret at the end of the text, so typing adds to it.
  void BeginCellEdit();
  /// Brings the current cell into view.
  void ScrollToCurrentCell();

  // ---- keys and typing ------------------------------------------------------------------
  /// A key with its modifiers: the shortcuts of editable views, then the moves.
  void KeyDown(GridKey key, KeyModifiers mods);
  /// Typed text (a key's character or an input method's commit): each character goes
  /// through FilterEditChar and CheckDataType and is inserted at the caret.
  void TypeText(const std::string& utf8);
  /// Backspace (true) or Delete (false) of one character; with characters of the cell
  /// selected (a chosen cell's whole text too), those characters.
  void DeleteChar(bool backspace);

  // ---- commands -------------------------------------------------------------------------
  /// Runs an editing command when its rule allows it; false when it is not one of the
  /// grid's or is disabled.
  bool RunCommand(int command);
  /// Whether the command is one of the grid's editing commands, the ones RunCommand runs
  /// (when their rule allows them).
  [[nodiscard]] static bool TakesCommand(int command);
  /// The selection as tab-separated text onto the clipboard (the plain copy).
  [[nodiscard]] bool CopySelection();
  /// The copy of the copy command and of cut: the source's copy hook when it has one,
  /// else CopySelection.
  [[nodiscard]] bool CopyFromCommand();
  bool CutSelection();
  void PasteClipboard();
  void Delete();
  void DeleteInCell();
  void UndoRedo(bool undo);
  void PushUndo(const CGridUndoRecord& before);
  void SelectAll();
  void PasteIntoCells();
  void PasteIntoColumn();
  void InsertBlankRow(bool atCurrent);
  /// Find (with the dialog) or Find Next; true when a cell was found.
  bool Find(bool withDialog);
  /// Replace through the dialog; the count of replaced cells.
  int Replace(bool withDialog = true);
  void Calculator();
  /// The calculator's starting expression for the selection.
  [[nodiscard]] std::string CalculatorExpression();
  void CopyCellFromAbove();

  // ---- mouse ------------------------------------------------------------------------------
  /// A left press on a hit (kind as the view's hit test names it) with the caret offset
  /// the point gives in that cell. A plain press on a cell chooses it whole (also the
  /// current one); dragging inside it from there selects characters from the press.
  void MouseDown(int row, int col, const std::string& kind, int pos, int x, int y);
  void MouseMove(int row, int col, const std::string& kind, int pos, int x, int y);
  void MouseUp(int x, int y);
  /// A right press: keeps a block of cells, and characters selected in the current cell
  /// when the press is on that cell; else acts as a left click.
  void RightDown(int row, int col, const std::string& kind, int pos, int x, int y);
  /// A click on a row head (TEXTL), column head (FORMHEAD) or the corner (FORMHEADL)
  /// selects the row, column or body; false for any other kind.
  bool SelectByHeader(int row, int col, const std::string& kind);
  /// The whole body, or the block between anchor and current cell when both are TEXT
  /// cells and differ (true).
  bool GetSearchRange(qvdraw::Rect& range) const;
  /// Commits the edit cell when its text changed since the caret entered it.
  void CommitEditCell();

  /// A record of the current cell as it stands now.
  [[nodiscard]] CGridUndoRecord CurrentRecord();

 private:
  [[nodiscard]] CellInfo Info(int row, int col, RegionName region);
  [[nodiscard]] bool Extending() const { return state_.extendSelection || state_.mouseState == 1; }
  [[nodiscard]] int RowsWithCells(RegionName region, int from, int step) const;
  bool ShortcutKey(GridKey key, KeyModifiers mods);
  void MoveKey(GridKey key, KeyModifiers mods);
  bool MoveCaretInCell(GridKey key, int& pos);
  void MoveHomeEnd(GridKey key, bool ctrl);
  void MoveRight(GridKey key);
  void MoveLeft(GridKey key);
  void MoveUp();
  void MoveDown();
  void PageMove(bool down);
  void PasteBlock(const std::string& text, int rows, int cols, int firstRow, int firstCol);
  void SetAndCommit(int row, int col, RegionName region, const std::string& text);
  void CollapseAt(int pos);
  // The current cell's whole text selected, the caret at its end.
  void ChooseCurrentCell();
  // The current cell's text without its selected characters, and where they stood.
  struct SelectedSpan {
    int from = 0;
    std::string rest;
  };
  [[nodiscard]] SelectedSpan SpanInCell(const std::string& text) const;
  void TrackLine(int x, int y, bool up);

  GridCellSource* source_;
  GridEditState state_;
};

}  // namespace docframe
