/*
 * Carries out the grid editor's commands: deleting, undo and redo, selecting, inserting rows, find
 * and replace, and the calculator. RunCommand is the gate: it tests a command and hands it to the
 * method that does the work. These methods share state_ (cursor, anchor, undo and redo stacks) and
 * reach the cells through source_. An edit inside one cell takes an undo record before it writes
 * and passes it to PushUndo afterwards; block deletes, replacements and fills go through
 * SetAndCommit instead. Where a move must or must not stretch the selection, extendSelection is
 * set around GoToCell and then put back.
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

// ---- commands ------------------------------------------------------------------------------

bool GridEditor::TakesCommand(int command) {
  // This list and the switch in RunCommand have to agree: a command missing here is refused before
  // its case is reached, and one missing there passes the test but returns false.
  switch (command) {
    case cmd::kCopy:
    case cmd::kCut:
    case cmd::kPaste:
    case cmd::kUndo:
    case cmd::kRedo:
    case cmd::kDelete:
    case cmd::kSelectAll:
    case cmd::kPasteIntoCells:
    case cmd::kPasteIntoColumn:
    case cmd::kInsertRowAt:
    case cmd::kInsertRowAfter:
    case cmd::kFind:
    case cmd::kFindNext:
    case cmd::kReplace:
    case cmd::kCalculator: return true;
    default: return false;
  }
}

bool GridEditor::RunCommand(int command) {
  // The enabled test belongs here because ShortcutKey calls RunCommand without asking first.
  if (!TakesCommand(command) || !CommandEnabled(command, Context())) return false;
  switch (command) {
    case cmd::kCopy:
      return CopyFromCommand();
    case cmd::kCut:
      return CutSelection();
    case cmd::kPaste:
      PasteClipboard();
      return true;
    case cmd::kUndo:
    case cmd::kRedo:
      UndoRedo(command == cmd::kUndo);
      return true;
    case cmd::kDelete:
      Delete();
      return true;
    case cmd::kSelectAll:
      SelectAll();
      return true;
    case cmd::kPasteIntoCells:
      PasteIntoCells();
      return true;
    case cmd::kPasteIntoColumn:
      PasteIntoColumn();
      return true;
    case cmd::kInsertRowAt:
    case cmd::kInsertRowAfter:
      InsertBlankRow(command == cmd::kInsertRowAt);
      return true;
    // kFind opens the dialog, kFindNext goes on with the text and range kept in state_. A search
    // without a hit still counts as a command that ran.
    case cmd::kFind:
    case cmd::kFindNext:
      (void)Find(command == cmd::kFind);
      return true;
    case cmd::kReplace:
      (void)Replace(true);
      return true;
    case cmd::kCalculator:
      Calculator();
      return true;
    default:
      return false;
  }
}

void GridEditor::Delete() {
  GridEditState& s = state_;
  if (!s.editable || !SameRegion()) return;
  // The flag is put back to its former value on both ways out, so a delete started inside another
  // one does not lower it too early.
  const bool wasDeleting = s.deleting;
  s.deleting = true;
  // Without a block, the character after the caret goes if nothing is selected, otherwise the
  // selected part of the cell.
  if (!IsBlock()) {
    if (s.anchorPos == s.caret)
      DeleteChar(false);
    else
      DeleteInCell();
    s.deleting = wasDeleting;
    return;
  }
  const int r1 = std::min(s.row, s.anchorRow), r2 = std::max(s.row, s.anchorRow);
  const int c1 = std::min(s.col, s.anchorCol), c2 = std::max(s.col, s.anchorCol);
  const RegionName region = s.region;
  // Rows are removed when a TEXT block covers the full width; other blocks have their editable
  // cells emptied and the rows stay. With 5 columns, a block over columns 0 to 3 is emptied, one
  // over 0 to 4 takes the rows away.
  if (region != RegionName::TEXT || c1 != 0 || c2 < source_->Columns() - 1) {
    for (int row = r1; row <= r2; ++row)
      for (int col = c1; col <= c2; ++col)
        if (source_->CanEditCell(row, col, region)) SetAndCommit(row, col, region, "");
    s.row = s.anchorRow = r1;
    s.col = s.anchorCol = c1;
    s.caret = s.anchorPos = 0;
    source_->Repaint();
  } else {
    // Text still being typed has to reach its cell before the rows shift, because the same row
    // number may stand for other data afterwards.
    CommitEditCell();
    const int bodyRows = source_->BodyRows();
    const int columns = source_->Columns();
    // The body is closed up in place: row reads, target writes. With 6 rows, r1 = 1, r2 = 2 and no
    // locked cell, rows 1 and 2 are emptied and skipped, rows 3, 4 and 5 move to 1, 2 and 3, and
    // target ends at 4, so 2 rows are surplus.
    int target = r1;
    int current = -1;
    for (int row = r1; row < bodyRows; ++row) {
      // Remembers where the first row below the block lands, which becomes the cursor row. It
      // stays -1 when the block reaches the last row; then r1 is used, clamped to the rows that
      // are left.
      if (row == r2 + 1) current = target;
      if (row <= r2) {
        bool all = true;
        for (int col = 0; col < columns; ++col) {
          if (source_->CanEditCell(row, col, RegionName::TEXT))
            SetAndCommit(row, col, RegionName::TEXT, "");
          else
            all = false;
        }
        // A selected row with a locked cell is not dropped: it keeps that cell's text and moves up
        // with the rows below.
        if (all) continue;
      }
      if (row != target)
        for (int col = 0; col < columns; ++col)
          SetAndCommit(target, col, RegionName::TEXT, Info(row, col, RegionName::TEXT).text);
      ++target;
    }
    // One row has to remain. If all 4 rows of a body can go, target is 0 and min(4, 3) takes 3
    // away, leaving the emptied first row.
    const int removed = std::min(bodyRows - target, bodyRows - 1);
    if (removed > 0) {
      // After closing up, the surplus rows are at the end, so a negative append takes them off
      // before the row count is set to match.
      source_->AppendRows(-removed);
      source_->SetBodyRows(bodyRows - removed);
    }
    s.row = std::clamp(current < 0 ? r1 : current, 0, source_->BodyRows() - 1);
    s.col = 0;
    s.caret = 0;
    s.region = RegionName::TEXT;
    SyncEditCell();
    source_->ScrollSizesChanged(false);
    ScrollToCurrentCell();
    source_->ScrollSizesChanged(true);
  }
  s.modified = true;
  s.deleting = wasDeleting;
}

void GridEditor::DeleteInCell() {
  GridEditState& s = state_;
  if (!source_->CanEditCell(s.row, s.col, s.region)) return;
  const CellInfo info = Info(s.row, s.col, s.region);
  // The caret may be before or after the anchor, so min and max put the ends in order; both are
  // snapped to character boundaries so that no character is cut in two.
  const int from = SnapToChar(info.text, std::min(s.anchorPos, s.caret));
  const int to = SnapToChar(info.text, std::max(s.anchorPos, s.caret));
  const CGridUndoRecord before{SnapToChar(info.text, s.caret), s.row, s.col, s.region, info.text};
  source_->SetCellText(s.row, s.col, s.region, EraseBetween(info.text, from, to));
  CollapseAt(from);
  s.modified = true;
  PushUndo(before);
}

// Call this after the write, with the record taken before it: the comparison with CurrentRecord is
// what keeps edits without effect off the stack. A record equal to the top entry is skipped too. A
// new entry empties redo, since the undone steps no longer follow from the present text.
void GridEditor::PushUndo(const CGridUndoRecord& before) {
  if (CurrentRecord() == before) return;
  if (!state_.undo.empty() && state_.undo.back() == before) return;
  state_.undo.push_back(before);
  state_.redo.clear();
}

// Undo and redo are the same steps with the stacks exchanged: one record is popped and written
// back, and what the cell held until then goes on the other stack.
void GridEditor::UndoRedo(bool undo) {
  GridEditState& s = state_;
  std::vector<CGridUndoRecord>& from = undo ? s.undo : s.redo;
  std::vector<CGridUndoRecord>& to = undo ? s.redo : s.undo;
  if (from.empty()) return;
  const CGridUndoRecord record = from.back();
  from.pop_back();
  // Rows may have gone since the record was made, so its place is checked against the present
  // sizes. A record whose cell no longer exists is used up and does not reach the other stack.
  bool exists = false;
  if (record.region == RegionName::HEAD || record.region == RegionName::FOOT)
    exists = record.row >= 0 && record.row < source_->RegionRows(record.region) && record.col >= 0 &&
             record.col < source_->CellCount(record.row, record.region);
  else if (record.region == RegionName::TEXT)
    exists = record.row >= 0 && record.row < source_->BodyRows() && record.col >= 0 &&
             record.col < source_->Columns();
  if (!exists) return;
  const std::string present = Info(record.row, record.col, record.region).text;
  const bool current = record.row == s.row && record.col == s.col && record.region == s.region;
  // The caret is known for the cell the cursor stands in; for another cell the record gets 0.
  const CGridUndoRecord now{current ? s.caret : 0, record.row, record.col, record.region, present};
  if (now == record) return;
  to.push_back(now);
  source_->SetCellText(record.row, record.col, record.region, record.text);
  const bool extend = s.extendSelection;
  s.extendSelection = false;
  GoToCell(record.row, record.col, record.caret, record.region, true);
  s.extendSelection = extend;
  ScrollToCurrentCell();
  s.modified = true;
}

void GridEditor::SelectAll() { (void)SelectByHeader(0, 0, "FORMHEADL"); }

// Selects with two moves: the first goes to the far corner and sets the anchor there, the second
// stretches the selection to the near corner, where the cursor ends. TEXTL covers one row,
// FORMHEAD one column, FORMHEADL the whole body; another kind changes nothing.
bool GridEditor::SelectByHeader(int row, int col, const std::string& kind) {
  const int lastRow = source_->BodyRows() - 1;
  const int lastCol = std::max(0, source_->Columns() - 1);
  int farRow = 0, farCol = 0, nearRow = 0, nearCol = 0;
  if (kind == "TEXTL") {
    farRow = nearRow = std::clamp(row, 0, lastRow);
    farCol = lastCol;
  } else if (kind == "FORMHEAD") {
    farRow = lastRow;
    farCol = nearCol = std::clamp(col, 0, lastCol);
  } else if (kind == "FORMHEADL") {
    farRow = lastRow;
    farCol = lastCol;
  } else {
    return false;
  }
  GridEditState& s = state_;
  const bool shift = s.extendSelection;
  // With extendSelection on or mouseState other than 0 the present anchor stays, so the selection
  // grows from where it began.
  if (s.mouseState == 0 && !shift) GoToCell(farRow, farCol, 0, RegionName::TEXT, true);
  s.extendSelection = true;
  GoToCell(nearRow, nearCol, 0, RegionName::TEXT, true);
  ScrollToCurrentCell();
  s.extendSelection = shift;
  return true;
}

void GridEditor::InsertBlankRow(bool atCurrent) {
  GridEditState& s = state_;
  if (!source_->CanAddRows() || !s.editable || s.region != RegionName::TEXT) return;
  CommitEditCell();
  const int rows = source_->BodyRows();
  source_->AppendRows(1);
  // The append has made room at the end, and rows - 1 is the last row from before it. With 5 rows
  // and the cursor on row 2, the call is (2, 4, 1) to insert at the row and (3, 4, 1) to insert
  // after it.
  source_->InsertRows(s.row + (atCurrent ? 0 : 1), rows - 1, 1);
  // Inserting at the cursor leaves its row number on the blank row; inserting after it needs one
  // step down.
  if (!atCurrent) ++s.row;
  source_->SetBodyRows(rows + 1);
  s.caret = 0;
  SyncEditCell();
  source_->ScrollSizesChanged(true);
}

// The range is filled in either case, with the whole body or the selected block, and the result
// tells which. It holds cell numbers, not lengths: columns in left and right, rows in top and
// bottom, both ends included.
bool GridEditor::GetSearchRange(qvdraw::Rect& range) const {
  const GridEditState& s = state_;
  range = {0, 0, std::max(0, source_->Columns() - 1), source_->BodyRows() - 1};
  if (s.region != RegionName::TEXT || s.anchorRegion != RegionName::TEXT || !IsBlock()) return false;
  range = {std::min(s.col, s.anchorCol), std::min(s.row, s.anchorRow), std::max(s.col, s.anchorCol),
           std::max(s.row, s.anchorRow)};
  return true;
}

bool GridEditor::Find(bool withDialog) {
  GridEditState& s = state_;
  qvdraw::Rect range;
  const bool block = GetSearchRange(range);
  int startCol = s.region == RegionName::TEXT ? s.col : -1;
  int startRow = s.region == RegionName::TEXT ? s.row : -1;
  if (withDialog) {
    if (!source_->AskFind(true)) return false;
    // Kept only after AskFind agrees; if it returns false, the earlier range stays in force for
    // the next kFindNext.
    s.findRange = range;
    s.findRangeSet = true;
    if (block) {
      startCol = range.right;
      startRow = range.bottom;
    }
  } else {
    // The range is kept between steps because a hit moves the cursor without extending, which ends
    // the block; measured anew, the next step would search the whole body.
    if (!s.findRangeSet) {
      s.findRange = range;
      s.findRangeSet = true;
    }
    range = s.findRange;
    // Rows or columns may have gone since the range was kept.
    range.right = std::min(range.right, source_->Columns() - 1);
    range.bottom = std::min(range.bottom, source_->BodyRows() - 1);
  }
  // An empty text would be found in any cell.
  if (s.findText.empty()) return false;
  bool found = false;
  // The callback returns true to go on to the next cell and false to stop at a hit.
  WalkRange(range, startCol, startRow, false, [&](int col, int row) {
    const std::string text = Info(row, col, RegionName::TEXT).text;
    const bool match = s.matchWholeCell ? text == s.findText : text.find(s.findText) != std::string::npos;
    if (!match) return true;
    const bool extend = s.extendSelection;
    s.extendSelection = false;
    GoToCell(row, col, 0, RegionName::TEXT, true);
    s.extendSelection = extend;
    ScrollToCurrentCell();
    source_->Repaint();
    found = true;
    return false;
  });
  return found;
}

int GridEditor::Replace(bool withDialog) {
  GridEditState& s = state_;
  qvdraw::Rect range;
  const bool block = GetSearchRange(range);
  const int startCol = block ? range.left : 0;
  const int startRow = block ? range.top : 0;
  if (withDialog && !source_->AskFind(false)) return 0;
  if (!s.editable || s.replaceWhat.empty()) return 0;
  int replaced = 0;
  WalkRange(range, startCol, startRow, true, [&](int col, int row) {
    if (!source_->CanEditCell(row, col, RegionName::TEXT)) return true;
    const CellInfo info = Info(row, col, RegionName::TEXT);
    if (s.matchWholeCell && info.text != s.replaceWhat) return true;
    if (info.text.find(s.replaceWhat) == std::string::npos) return true;
    const std::string changed = ReplaceText(info.text, s.replaceWhat, s.replaceWith);
    // The finished text is tested as a whole. A cell that refuses it keeps its old text and is not
    // counted, and the walk goes on.
    if (!Accepts(changed, info)) return true;
    SetAndCommit(row, col, RegionName::TEXT, changed);
    // Counts cells, not occurrences: a cell in which the text occurs three times adds 1.
    ++replaced;
    return true;
  });
  if (replaced > 0) {
    s.caret = s.anchorPos = 0;
    s.modified = true;
    source_->Repaint();
  }
  return replaced;
}

// Builds the text the calculator opens with. Inside one cell it is the whole text of a number
// cell, even if just a part is selected. A block becomes a sum that leaves out what is no number:
// "1,200", "abc" and "30" give "1200+30".
std::string GridEditor::CalculatorExpression() {
  const GridEditState& s = state_;
  if (!HasSelection()) return {};
  if (!IsBlock()) {
    const CellInfo info = Info(s.row, s.col, s.region);
    return IsNumberType(info.type) ? info.text : std::string();
  }
  std::string expression;
  for (int row = std::min(s.row, s.anchorRow); row <= std::max(s.row, s.anchorRow); ++row)
    for (int col = std::min(s.col, s.anchorCol); col <= std::max(s.col, s.anchorCol); ++col) {
      std::string text = ReplaceText(Info(row, col, s.region).text, ",", "");
      (void)TrimText(text, 3);
      if (text.empty() || !IsNumberText(text, 0, -1)) continue;
      if (!expression.empty()) expression += '+';
      expression += text;
    }
  return expression;
}

void GridEditor::Calculator() {
  GridEditState& s = state_;
  const CellInfo info = Info(s.row, s.col, s.region);
  // The calculator opens in either case; writeBack decides whether its result may go into the
  // cell.
  const bool writeBack = s.editable && source_->CanEditCell(s.row, s.col, s.region) &&
                         source_->RowsPerPage() > 0 && IsNumberType(info.type);
  const CGridUndoRecord before = CurrentRecord();
  const std::optional<std::string> result = source_->RunCalculator(writeBack, CalculatorExpression());
  if (!result || !writeBack) return;
  // A result the cell would refuse as typed input leaves the cell as it was.
  if (!Accepts(*result, info)) return;
  source_->SetCellText(s.row, s.col, s.region, *result);
  CollapseAt(0);
  ScrollToCurrentCell();
  s.modified = true;
  PushUndo(before);
}

// Fills an empty cell from its own column, looking upward first and downward only if nothing was
// found above. With text in rows 1 and 6 and the cursor on row 4, row 1 is taken although row 6 is
// nearer.
void GridEditor::CopyCellFromAbove() {
  GridEditState& s = state_;
  if (!s.editable || !source_->CanEditCell(s.row, s.col, s.region)) return;
  if (!Info(s.row, s.col, s.region).text.empty()) return;
  std::string found;
  for (int row = s.row - 1; row >= 0 && found.empty(); --row) found = Info(row, s.col, s.region).text;
  for (int row = s.row + 1; row < source_->BodyRows() && found.empty(); ++row)
    found = Info(row, s.col, s.region).text;
  if (found.empty()) return;
  SetAndCommit(s.row, s.col, s.region, found);
  source_->OnEnterCell(s.row, s.col, s.region);
  CollapseAt(0);
  s.modified = true;
}

}  // namespace docframe
