/*
 * Moves the current cell and its caret, keeps the selection as an anchor plus a current cell, and
 * turns mouse presses and drags into selections or new column and row sizes. The methods share
 * GridEditState, and cell moves go through GoToCell, which commits a changed edit cell, tells the
 * source about leaving and entering, and then places anchor and caret. The edit cell is kept apart
 * from the current one together with its last known text, so a change is found by comparing texts.
 * MouseDown must come before MouseMove and MouseUp, because it sets the mouseState they act on.
 */
#include "docframe/grid_editor.h"

#include <algorithm>

#include "docframe/grid_cell_checks.h"
#include "docframe/grid_edit_text.h"
#include "foundation/data_type_check.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace docframe {

using namespace gridcheck;

namespace {

// Any other kind, such as a row head or a drag line, gives nullopt, so the mouse handlers make no
// cell move of their own for it.
std::optional<RegionName> CellRegionOfKind(const std::string& kind) {
  if (kind == "TEXT") return RegionName::TEXT;
  if (kind == "HEAD") return RegionName::HEAD;
  if (kind == "FOOT") return RegionName::FOOT;
  return std::nullopt;
}

}  // namespace

// ---- free functions ------------------------------------------------------------------------

bool CommandEnabled(int command, const EditContext& c) {
  // Copying is allowed in read-only views too, while the cases that change cells all require
  // editable. An id without a case here falls to the default and is allowed, so a command that
  // needs a restriction must get its own case.
  switch (command) {
    case cmd::kCopy:
      return c.selection && c.sameRegion;
    case cmd::kCut:
      return c.editable && c.selection && c.sameRegion;
    case cmd::kPaste:
      return c.editable && c.clipboardText;
    case cmd::kNew:
      return c.editable;
    case cmd::kUndo:
      return c.editable && !c.undoEmpty;
    case cmd::kRedo:
      return c.editable && !c.redoEmpty;
    case cmd::kDelete:
      return c.editable && c.sameRegion;
    case cmd::kPasteIntoCells:
      return c.editable && c.clipboardText && c.sameRegion;
    case cmd::kPasteIntoColumn:
      return c.editable && c.region == RegionName::TEXT && c.bodyRows > 1;
    case cmd::kInsertRowAt:
    case cmd::kInsertRowAfter:
    case cmd::kReplace:
      return c.editable && c.region == RegionName::TEXT;
    case cmd::kFindNext:
      return c.findText;
    default:
      return true;
  }
}

void WalkRange(const qvdraw::Rect& range, int startCol, int startRow, bool startFirst,
               const std::function<bool(int, int)>& visit) {
  // An inverted range holds no cells. Without this exit two negative spans could multiply to a
  // positive total and cells would be visited.
  if (range.right < range.left || range.bottom < range.top) return;
  // The product is formed in 64 bits, since rows times columns can exceed an int.
  const long long total = static_cast<long long>(range.right - range.left + 1) * (range.bottom - range.top + 1);
  const bool inside =
      startCol >= range.left && startCol <= range.right && startRow >= range.top && startRow <= range.bottom;
  int col = startCol;
  int row = startRow;
  long long count = total;
  auto next = [&] {
    if (++col > range.right) {
      col = range.left;
      if (++row > range.bottom) row = range.top;
    }
  };
  if (!inside) {
    col = range.left;
    row = range.top;
  } else if (!startFirst) {
    // Stepping off the start and lowering the count by one keeps the wrap from coming back to it.
    // With columns 0..1, rows 0..1 and start column 1, row 0, the visits as (col, row) are (0,1),
    // (1,1), (0,0).
    next();
    --count;
  }
  for (long long i = 0; i < count; ++i) {
    if (!visit(col, row)) return;
    next();
  }
}

// The left edge is tested first, so a span that sticks out on both sides is shown from its left.
// For left 50, right 80, scroll 0 and width 60 the right edge is out of view and the result is 80
// - 60 = 20. A window without width keeps its scroll.
int RevealScroll(int left, int right, int scroll, int width) {
  if (width <= 0) return std::max(0, scroll);
  if (left < scroll) return std::max(0, left);
  if (right > scroll + width) return std::max(0, right - left > width ? left : right - width);
  return std::max(0, scroll);
}

void UpdateContextMenuStates(CommandList& menu, const EditContext& context, int oddEvenMode,
                             const std::function<bool(int)>& moduleRule) {
  for (CommandItem& item : menu.Items()) {
    // Separators and items with id 0 stand for no command, so their states stay as they are and
    // moduleRule is not asked about them.
    if (item.separator || item.id == 0) continue;
    const bool grid = item.viewOwned || CommandEnabled(item.id, context);
    item.enabled = grid && (!moduleRule || moduleRule(item.id));
    if (item.id == cmd::kOddPages) item.checked = oddEvenMode == 1;
    if (item.id == cmd::kEvenPages) item.checked = oddEvenMode == 2;
  }
}

// ---- selection -----------------------------------------------------------------------------

bool GridEditor::HasSelection() const { return IsBlock() || state_.anchorPos != state_.caret; }

// Without a block only the current cell can match, and only if some of its characters are
// selected. For a block, min and max make the test independent of which corner is the anchor.
bool GridEditor::IsInSelection(int row, int col, RegionName region) const {
  const GridEditState& s = state_;
  if (!IsBlock()) return HasSelection() && row == s.row && col == s.col && region == s.region;
  return region == s.region && row >= std::min(s.row, s.anchorRow) && row <= std::max(s.row, s.anchorRow) &&
         col >= std::min(s.col, s.anchorCol) && col <= std::max(s.col, s.anchorCol);
}

EditContext GridEditor::Context() {
  EditContext c;
  c.editable = state_.editable;
  c.modified = state_.modified;
  c.selection = HasSelection();
  c.sameRegion = SameRegion();
  c.clipboardText = !source_->ClipboardText().empty();
  c.undoEmpty = state_.undo.empty();
  c.redoEmpty = state_.redo.empty();
  c.region = state_.region;
  c.bodyRows = source_->BodyRows();
  c.findText = !state_.findText.empty();
  return c;
}

CellInfo GridEditor::Info(int row, int col, RegionName region) {
  CellInfo info;
  source_->GetCellInfo(row, col, region, info);
  return info;
}

// The text is read from the source at the time of the call, so a record meant for undo has to be
// taken before the cell is changed.
CGridUndoRecord GridEditor::CurrentRecord() {
  return {state_.caret, state_.row, state_.col, state_.region, Info(state_.row, state_.col, state_.region).text};
}

// ---- moving --------------------------------------------------------------------------------

void GridEditor::CommitEditCell() {
  GridEditState& s = state_;
  if (!s.editable) return;
  const CellInfo edited = Info(s.editRow, s.editCol, s.editRegion);
  if (edited.text != s.editText) {
    // The new text is stored before the callback runs, so a further commit of the same text, even
    // one made inside the callback, reports nothing.
    s.editText = edited.text;
    source_->OnCellCommitted(edited.text, s.editRow, s.editCol, s.editRegion);
  }
}

void GridEditor::GoToCell(int row, int col, int pos, RegionName region, bool updateSelection) {
  if (!IsCellRegion(region)) return;
  GridEditState& s = state_;
  // In a read-only view this stays false: the current cell moves, but the edit cell and its cached
  // type and limits do not follow.
  const bool newEditCell = s.editable && (row != s.editRow || col != s.editCol || region != s.editRegion);
  if (newEditCell) {
    const CellInfo edited = Info(s.editRow, s.editCol, s.editRegion);
    if (edited.text != s.editText) source_->OnCellCommitted(edited.text, s.editRow, s.editCol, s.editRegion);
  }
  // The target is read after the commit: a commit may fill it (a code entered proposes
  // the cell beside it), and what is typed there replaces what it shows then.
  const CellInfo target = Info(row, col, region);
  if (newEditCell) {
    s.editRow = row;
    s.editCol = col;
    s.editRegion = region;
    s.editText = target.text;
    s.cellType = target.type;
    s.cellMaxLen = target.maxLength;
    s.cellDecimals = target.decimals;
  }
  const bool changed = row != s.row || col != s.col || region != s.region;
  // The state still holds the old cell here, which is what OnLeaveCell must be given.
  if (changed) source_->OnLeaveCell(s.row, s.col, s.region);
  const bool extending = updateSelection && Extending();
  // A cell arrived at is chosen whole: typing replaces its value.
  const bool choose = changed && !extending;
  const int caret = choose ? GbkLength(target.text) : SnapToChar(target.text, pos);
  // While extending, the anchor stays put and only the caret end moves. A move without
  // updateSelection re-anchors only on a change of cell; inside the same cell the anchor is left
  // alone, so a caller wanting no selection there must collapse it itself.
  if ((updateSelection && !Extending()) || (!updateSelection && changed)) {
    s.anchorRow = row;
    s.anchorCol = col;
    s.anchorRegion = region;
    s.anchorPos = choose ? 0 : caret;
  }
  // The source is told before row, col and region are updated, so during OnEnterCell the state
  // still names the previous cell as current, although the edit cell may already be the new one.
  if (changed) source_->OnEnterCell(row, col, region);
  s.row = row;
  s.col = col;
  s.region = region;
  s.caret = caret;
  source_->Repaint();
}

// Takes the cell's present text as the new basis for comparison without calling OnCellCommitted. A
// pending change has to go through CommitEditCell first, or it is never reported.
void GridEditor::SyncEditCell() {
  GridEditState& s = state_;
  const CellInfo info = Info(s.row, s.col, s.region);
  s.editRow = s.row;
  s.editCol = s.col;
  s.editRegion = s.region;
  s.editText = info.text;
  s.cellType = info.type;
  s.cellMaxLen = info.maxLength;
  s.cellDecimals = info.decimals;
  s.caret = GbkLength(info.text);
  s.anchorRow = s.row;
  s.anchorCol = s.col;
  s.anchorRegion = s.region;
  s.anchorPos = 0;
}

// In an empty cell anchor and caret both end at 0, so HasSelection() is false although the cell
// was chosen.
void GridEditor::ChooseCurrentCell() {
  GridEditState& s = state_;
  s.anchorRow = s.row;
  s.anchorCol = s.col;
  s.anchorRegion = s.region;
  s.anchorPos = 0;
  s.caret = GbkLength(Info(s.row, s.col, s.region).text);
  source_->Repaint();
}

void GridEditor::BeginCellEdit() {
  GridEditState& s = state_;
  if (!IsCellRegion(s.region) || IsBlock() || !SameRegion()) return;
  s.caret = s.anchorPos = GbkLength(Info(s.row, s.col, s.region).text);
  // Otherwise a mouse move with the button still down would put the anchor back at pressPos.
  s.pressChoseCell = false;
  source_->Repaint();
}

void GridEditor::ScrollToCurrentCell() {
  const GridEditState& s = state_;
  if (!IsCellRegion(s.region)) return;
  if (s.region == RegionName::TEXT) {
    const int rows = source_->RowsPerPage();
    const int top = source_->ScrollTop();
    if (rows > 0 && (s.row < top || s.row >= top + rows)) {
      // The row is placed third from the bottom, or last when fewer than four rows fit. With 10
      // rows per page and row 25, first is 18 and rows 18 to 27 show. The clamp then avoids
      // scrolling past the last full page: with 26 body rows it gives 16.
      const int first = rows < 4 ? s.row - rows + 1 : s.row - rows + 3;
      source_->ScrollTo(std::clamp(first, 0, std::max(0, source_->BodyRows() - rows)));
    }
  }
  source_->RevealColumns(s.row, s.col, s.region);
}

// Searches from the given row, itself included, in the direction of step, and gives -1 when the
// region's end is reached. step must not be 0, or a row without cells would be tested forever.
int GridEditor::RowsWithCells(RegionName region, int from, int step) const {
  const int rows = source_->RegionRows(region);
  for (int row = from; row >= 0 && row < rows; row += step)
    if (source_->CellCount(row, region) > 0) return row;
  return -1;
}

// ---- mouse ---------------------------------------------------------------------------------

void GridEditor::MouseDown(int row, int col, const std::string& kind, int pos, int x, int y) {
  GridEditState& s = state_;
  if (source_->RowsPerPage() <= 0) return;
  s.pressChoseCell = false;
  if (!SelectByHeader(row, col, kind))
    if (const auto region = CellRegionOfKind(kind)) {
      GoToCell(row, col, pos, *region, true);
      // A plain press chooses the cell whole, the current one too, so that what is typed
      // next replaces the value (Shift extends the selection instead).
      if (!s.extendSelection && s.row == row && s.col == col && s.region == *region) {
        ChooseCurrentCell();
        s.pressChoseCell = true;
        s.pressPos = pos;
      }
    }
  // Set only after GoToCell, because Extending() reads it: with 1 already set, a plain press would
  // keep the old anchor and stretch the selection.
  s.mouseState = 1;
  if (kind == "TEXTH" || kind == "TEXTV") {
    // A TEXTH line is dragged sideways and sizes a column, a TEXTV line is dragged up or down and
    // sizes the rows.
    s.drag = kind == "TEXTH" ? LineDrag::Column : LineDrag::Row;
    s.dragStartX = x;
    s.dragStartY = y;
    s.dragCol = col;
    s.mouseState = 2;
    TrackLine(x, y, false);
  }
}

void GridEditor::MouseMove(int row, int col, const std::string& kind, int pos, int x, int y) {
  GridEditState& s = state_;
  if (s.mouseState == 2) {
    TrackLine(x, y, false);
  } else if (s.mouseState == 1 && !SelectByHeader(row, col, kind)) {
    if (const auto region = CellRegionOfKind(kind)) {
      if (s.pressChoseCell) {
        // The pointer still on the character it was pressed at keeps the cell chosen;
        // a drag selects from the press onwards.
        if (row == s.row && col == s.col && *region == s.region && pos == s.pressPos) return;
        s.pressChoseCell = false;
        // The whole-cell choice becomes a character selection. In a text of length 10 pressed at
        // 4, the span 0 to 10 turns into anchor 4, and moving to 7 selects 4 to 7. GoToCell then
        // extends, since mouseState is 1.
        s.anchorPos = s.pressPos;
        s.caret = s.pressPos;
      }
      GoToCell(row, col, pos, *region, true);
    }
  }
}

void GridEditor::MouseUp(int x, int y) {
  // The final tracking has to run before the resets below, as it still reads drag to know what to
  // resize.
  if (state_.mouseState == 2) TrackLine(x, y, true);
  state_.mouseState = 0;
  state_.pressChoseCell = false;
  state_.drag = LineDrag::None;
}

void GridEditor::RightDown(int row, int col, const std::string& kind, int pos, int x, int y) {
  // The selection stays for the context menu: a block of cells wherever the press is,
  // characters of the current cell when the press is on that cell.
  if (HasSelection() && SameRegion()) {
    if (IsBlock()) return;
    const auto region = CellRegionOfKind(kind);
    if (region && *region == state_.region && row == state_.row && col == state_.col) return;
  }
  // Press and release are run together so that no selecting or dragging state outlasts the right
  // click.
  MouseDown(row, col, kind, pos, x, y);
  MouseUp(x, y);
}

void GridEditor::TrackLine(int x, int y, bool up) {
  GridEditState& s = state_;
  const qvdraw::Rect bounds = source_->LineDragBounds();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires.
  x = std::clamp(x, bounds.left, std::max(bounds.left, bounds.right));
  y = std::clamp(y, bounds.top, std::max(bounds.top, bounds.bottom));
  s.dragPos = s.drag == LineDrag::Column ? x : y;
  source_->Repaint();
  if (!up) return;
  if (s.drag == LineDrag::Column) {
    const int columns = source_->Columns();
    if (columns <= 0) return;
    // The line belongs to the column before dragCol; at dragCol 0 the clamp falls back to the
    // first column.
    const int col = std::clamp(s.dragCol - 1, 0, columns - 1);
    const int unit = std::max(1, source_->BodyCharWidth());
    // Widths count in character units, so the pixel movement is added to the old width and divided
    // back. With unit 8, width 10 and a drag from x 100 to 124, (124 + 80 - 100) / 8 gives 13.
    const long long width =
        (static_cast<long long>(x) + static_cast<long long>(unit) * source_->ColumnWidth(col) - s.dragStartX) / unit;
    source_->SetColumnWidth(col, static_cast<int>(std::clamp<long long>(width, 0, 1 << 16)));
    source_->ScrollSizesChanged(true);
  } else if (s.drag == LineDrag::Row && y != s.dragStartY) {
    const long long moved = static_cast<long long>(source_->ScreenRowSpacing()) + y - s.dragStartY;
    // The spacing never drops below 3: a spacing of 20 dragged up by 19 would be 1 and becomes 3.
    source_->SetScreenRowSpacing(moved > 2 ? static_cast<int>(std::min<long long>(moved, 1 << 16)) : 3);
  }
}

}  // namespace docframe
