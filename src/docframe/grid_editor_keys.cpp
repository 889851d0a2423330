/*
 * Turns key presses and typed text into cursor moves and cell edits. KeyDown offers a key to
 * ShortcutKey, which runs a command for it, and gives what is left to MoveKey, which picks a move
 * or a delete and then scrolls to the cursor. The move methods work out a target cell and caret
 * position and leave the change to GoToCell; extendSelection, set in KeyDown, has to be right
 * before they run. TypeText takes characters one at a time and tests each against the cell before
 * writing. Edits here record the cell before the write and end in PushUndo.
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

// ---- keys ----------------------------------------------------------------------------------

void GridEditor::KeyDown(GridKey key, KeyModifiers mods) {
  if (key == GridKey::Shift || key == GridKey::Control) return;
  // Shift+Tab goes back one cell as Tab goes on (choosing it whole); Shift with the other
  // moving keys extends the selection.
  state_.extendSelection = mods.shift && key != GridKey::Tab;
  // A read-only grid skips the shortcuts, so plain Enter goes straight to the moving keys there.
  if (state_.editable && ShortcutKey(key, mods)) return;
  // This has to follow ShortcutKey, so that HandleEnterKey gets plain Enter first; it becomes Down
  // when that call returns false.
  if (state_.enterMovesDown && key == GridKey::Enter) key = GridKey::Down;
  MoveKey(key, mods);
}

// Returns true when the key is used up and must not move the cursor as well. The three flags ask
// for exact combinations, so Ctrl+Shift+C matches none of them and is passed on.
bool GridEditor::ShortcutKey(GridKey key, KeyModifiers mods) {
  const bool plain = !mods.shift && !mods.ctrl && !mods.alt;
  const bool shift = mods.shift && !mods.ctrl && !mods.alt;
  const bool ctrl = mods.ctrl && !mods.shift && !mods.alt;
  // The key counts as used even when RunCommand refuses. Otherwise Delete, while its command is
  // disabled, would fall through to MoveKey and remove a character there.
  auto run = [this](int command) {
    (void)RunCommand(command);
    return true;
  };
  if (plain && key == GridKey::Enter) {
    // The module sees the cell as typed: a code typed and then Enter is a code entered,
    // not the empty cell the caret came to.
    CommitEditCell();
    return source_->HandleEnterKey();
  }
  if (plain && key == GridKey::Delete) return run(cmd::kDelete);
  if (plain && key == GridKey::F3) return run(cmd::kFindNext);
  if (shift && key == GridKey::Enter) return run(cmd::kInsertRowAt);
  if (ctrl && key == GridKey::Enter) return run(cmd::kInsertRowAfter);
  if ((shift && key == GridKey::Insert) || (ctrl && key == GridKey::V)) return run(cmd::kPaste);
  if ((shift && key == GridKey::Delete) || (ctrl && key == GridKey::X)) return run(cmd::kCut);
  if (ctrl && (key == GridKey::Insert || key == GridKey::C)) return run(cmd::kCopy);
  if (!ctrl) return false;
  switch (key) {
    case GridKey::A:
      return run(cmd::kSelectAll);
    case GridKey::B:
      return run(cmd::kPasteIntoCells);
    case GridKey::F:
      return run(cmd::kFind);
    case GridKey::H:
      return run(cmd::kReplace);
    case GridKey::L:
      return run(cmd::kPasteIntoColumn);
    case GridKey::Y:
      return run(cmd::kRedo);
    case GridKey::Z:
      return run(cmd::kUndo);
    default:
      return false;
  }
}

void GridEditor::MoveKey(GridKey key, KeyModifiers mods) {
  if (source_->RowsPerPage() < 1) return;
  switch (key) {
    case GridKey::Backspace:
    // In an editable grid plain Delete and Shift+Delete have become commands before this point, so
    // Delete arrives here with other modifiers, such as Ctrl.
    case GridKey::Delete:
      DeleteChar(key == GridKey::Backspace);
      break;
    case GridKey::Tab:
      if (mods.shift) MoveLeft(key); else MoveRight(key);
      break;
    case GridKey::Enter:
      MoveRight(key);
      break;
    case GridKey::PageUp:
    case GridKey::PageDown:
      PageMove(key == GridKey::PageDown);
      break;
    case GridKey::Home:
    case GridKey::End:
      MoveHomeEnd(key, mods.ctrl);
      break;
    case GridKey::Left:
      MoveLeft(key);
      break;
    case GridKey::Up:
      MoveUp();
      break;
    case GridKey::Right:
      MoveRight(key);
      break;
    case GridKey::Down:
      MoveDown();
      break;
    default:
      // Returning here skips the scroll below, so a key without a meaning does not pull the view
      // back to the cursor.
      return;
  }
  ScrollToCurrentCell();
}

// Moves pos inside the current cell. False with Left or Right means the caret was already at that
// edge, and tells MoveLeft and MoveRight to go on to the neighbouring cell, entered at position 0.
// In "ab", Right takes 1 to 2 and returns false on the next press.
bool GridEditor::MoveCaretInCell(GridKey key, int& pos) {
  const std::string text = Info(state_.row, state_.col, state_.region).text;
  switch (key) {
    case GridKey::End:
      pos = GbkLength(text);
      return true;
    case GridKey::Home:
      pos = 0;
      return true;
    case GridKey::Left:
      if (pos <= 0) {
        pos = 0;
        return false;
      }
      pos = PrevCharPos(text, pos);
      return true;
    case GridKey::Right:
      if (pos >= GbkLength(text)) {
        pos = 0;
        return false;
      }
      pos = NextCharPos(text, pos);
      return true;
    default:
      return false;
  }
}

void GridEditor::MoveHomeEnd(GridKey key, bool ctrl) {
  GridEditState& s = state_;
  if (ctrl && key == GridKey::Home) {
    source_->ScrollTo(0);
    GoToCell(0, 0, 0, RegionName::TEXT, true);
    return;
  }
  if (ctrl && key == GridKey::End) {
    source_->ScrollTo(source_->BodyRows());
    GoToCell(source_->BodyRows() - 1, std::max(0, source_->Columns() - 1), 0, RegionName::TEXT, true);
    return;
  }
  // Enter comes from MoveRight at the end of a row and means the row's first cell. Home and End go
  // to the first or last cell in a read-only grid, but move the caret inside the cell in an
  // editable one.
  if (key == GridKey::Enter || !s.editable) {
    const int col = key == GridKey::End ? std::max(0, source_->CellCount(s.row, s.region) - 1) : 0;
    GoToCell(s.row, col, 0, s.region, true);
    return;
  }
  int pos = s.caret;
  if (MoveCaretInCell(key, pos)) GoToCell(s.row, s.col, pos, s.region, true);
}

void GridEditor::MoveRight(GridKey key) {
  GridEditState& s = state_;
  // Right goes through the text first; Tab and Enter skip this and change the cell at once.
  if (key == GridKey::Right && s.editable) {
    int pos = s.caret;
    if (MoveCaretInCell(key, pos)) {
      GoToCell(s.row, s.col, pos, s.region, true);
      return;
    }
  }
  if (!IsCellRegion(s.region)) return;
  // In the last cell next does not grow: with 4 cells and col = 3, min(4, 3) is 3. Right and Tab
  // then stay, while Enter wraps to the row below.
  const int next = std::min(s.col + 1, source_->CellCount(s.row, s.region) - 1);
  if (next <= s.col) {
    if (key == GridKey::Enter) {
      // The column is reset before the step down because MoveDown keeps the column it starts from.
      MoveHomeEnd(GridKey::Enter, false);
      MoveDown();
    }
    return;
  }
  GoToCell(s.row, next, 0, s.region, true);
}

void GridEditor::MoveLeft(GridKey key) {
  GridEditState& s = state_;
  if (key == GridKey::Left && s.editable) {
    int pos = s.caret;
    if (MoveCaretInCell(key, pos)) {
      GoToCell(s.row, s.col, pos, s.region, true);
      return;
    }
  }
  // At column 0 the cursor stays; there is no wrap to the row above.
  const int previous = std::max(s.col - 1, 0);
  if (previous == s.col) return;
  GoToCell(s.row, previous, 0, s.region, true);
}

// Goes up through FOOT, TEXT and HEAD in turn, passing over head and foot rows without cells. If
// there is nowhere to go, it returns without calling GoToCell.
void GridEditor::MoveUp() {
  GridEditState& s = state_;
  int row = s.row;
  int col = s.col;
  RegionName region = s.region;
  if (s.region == RegionName::TEXT) {
    if (s.row > 0) {
      row = s.row - 1;
      // Leaving the top row shown takes the view along by one row.
      if (row < source_->ScrollTop()) source_->ScrollTo(source_->ScrollTop() - 1);
    } else {
      const int head = [&] {
        for (int r = source_->RegionRows(RegionName::HEAD) - 1; r >= 0; --r)
          if (source_->CellCount(r, RegionName::HEAD) > 0) return r;
        return -1;
      }();
      if (head < 0) return;
      row = head;
      region = RegionName::HEAD;
    }
  } else if (s.region == RegionName::HEAD) {
    int r = s.row - 1;
    while (r >= 0 && source_->CellCount(r, RegionName::HEAD) == 0) --r;
    if (r < 0) return;
    row = r;
  } else if (s.region == RegionName::FOOT) {
    int r = s.row - 1;
    while (r >= 0 && source_->CellCount(r, RegionName::FOOT) == 0) --r;
    if (r >= 0) {
      row = r;
    } else {
      // From the foot the cursor enters the last body row on the screen, not the last of the body:
      // with scroll top 10, 20 rows per page and 100 body rows it is min(30, 100) - 1 = 29.
      const int shown = std::min(source_->ScrollTop() + source_->RowsPerPage(), source_->BodyRows());
      row = std::max(0, shown - 1);
      region = RegionName::TEXT;
    }
  } else {
    return;
  }
  // The target row may have fewer cells, so the column is cut to its last one; a row without cells
  // gives column 0.
  col = std::min(col, std::max(0, source_->CellCount(row, region) - 1));
  if (row == s.row && col == s.col && region == s.region) return;
  GoToCell(row, col, s.caret, region, true);
}

void GridEditor::MoveDown() {
  GridEditState& s = state_;
  int row = s.row;
  RegionName region = s.region;
  if (s.region == RegionName::HEAD) {
    const int r = RowsWithCells(RegionName::HEAD, s.row + 1, 1);
    if (r >= 0) {
      row = r;
    } else {
      // From the head the cursor enters the first body row shown, which need not be row 0.
      row = std::clamp(source_->ScrollTop(), 0, source_->BodyRows() - 1);
      region = RegionName::TEXT;
    }
  } else if (s.region == RegionName::TEXT) {
    // This call may add a row, so BodyRows() is read again in the next test: a new row is entered,
    // and the foot is reached when there is none.
    if (s.row + 1 == source_->BodyRows()) source_->AppendRowIfFilled();
    if (s.row + 1 < source_->BodyRows()) {
      row = s.row + 1;
      const int rows = source_->RowsPerPage();
      // With scroll top 0 and 10 rows per page, stepping to row 10 scrolls by one; row 9 is still
      // on the screen.
      if (rows > 0 && row >= source_->ScrollTop() + rows) source_->ScrollTo(source_->ScrollTop() + 1);
    } else {
      const int r = RowsWithCells(RegionName::FOOT, 0, 1);
      if (r < 0) return;
      row = r;
      region = RegionName::FOOT;
    }
  } else if (s.region == RegionName::FOOT) {
    const int r = RowsWithCells(RegionName::FOOT, s.row + 1, 1);
    if (r < 0) return;
    row = r;
  } else {
    return;
  }
  const int col = std::min(s.col, std::max(0, source_->CellCount(row, region) - 1));
  if (row == s.row && col == s.col && region == s.region) return;
  GoToCell(row, col, s.caret, region, true);
}

void GridEditor::PageMove(bool down) {
  GridEditState& s = state_;
  if (s.region != RegionName::TEXT) return;
  const int rows = source_->RowsPerPage();
  // View and cursor move by the same number of rows, so the cursor keeps its height on the screen
  // except near the ends, where its row is held inside the body.
  source_->ScrollTo(source_->ScrollTop() + (down ? rows : -rows));
  const int row = down ? std::min(s.row + rows, source_->BodyRows() - 1) : std::max(s.row - rows, 0);
  GoToCell(row, s.col, s.caret, RegionName::TEXT, true);
}

// ---- typing --------------------------------------------------------------------------------

void GridEditor::TypeText(const std::string& utf8) {
  // Declared outside the loop so that FilterEditChar can carry something from one character to the
  // next.
  char32_t pending = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // DecodeUtf8 has to move i forward, as nothing else in the loop does.
    const char32_t code = gbk::DecodeUtf8(utf8, i);
    std::string typed = FilterEditChar(pending, code);
    if (typed.empty()) continue;
    GridEditState& s = state_;
    // A cell that cannot be edited ends the whole input, while a character refused further down is
    // merely skipped: typing "1a2" into a number cell can leave "12".
    if (!s.editable || source_->RowsPerPage() <= 0 || !source_->CanEditCell(s.row, s.col, s.region)) return;
    if (IsBlock() || !SameRegion()) {
      ScrollToCurrentCell();
      return;
    }
    const CellInfo info = Info(s.row, s.col, s.region);
    // The selected characters (a chosen cell's whole text) give way to what is typed; a
    // keystroke the cell refuses changes nothing, not even the selection.
    const SelectedSpan span = SpanInCell(info.text);
    const CGridUndoRecord before{SnapToChar(info.text, s.caret), s.row, s.col, s.region, info.text};
    // Chinese input methods send this full stop for the point key, so a number cell takes it as
    // the decimal point.
    if (IsNumberType(info.type) && typed == "。") typed = ".";
    if (HasControlChar(typed)) continue;
    // The test runs on the text without its selected part. With "123" in a cell of length 3 and
    // "23" selected, rest is "1", so there is room for a new character.
    if (!CheckDataType(typed, span.rest, span.from, info.type, info.maxLength, info.decimals)) continue;
    const int after = span.from + GbkLength(typed);
    source_->SetCellText(s.row, s.col, s.region, InsertAtPos(span.rest, span.from, typed));
    // Anchor and caret go to the same place, after the new character, so nothing is left selected
    // and the next one is inserted there.
    s.anchorPos = after;
    const bool extend = s.extendSelection;
    s.extendSelection = false;
    GoToCell(s.row, s.col, after, s.region, true);
    s.extendSelection = extend;
    ScrollToCurrentCell();
    s.modified = true;
    // Called inside the loop, so accepted characters become separate undo steps.
    PushUndo(before);
  }
}

// Gives the place where typing goes in and the text that stays around it. For "abcd" with the
// anchor at 3 and the caret at 1, from is 1 and rest is "ad"; without a selection rest is the
// whole text.
GridEditor::SelectedSpan GridEditor::SpanInCell(const std::string& text) const {
  const GridEditState& s = state_;
  SelectedSpan span;
  span.from = SnapToChar(text, std::min(s.anchorPos, s.caret));
  const int to = SnapToChar(text, std::max(s.anchorPos, s.caret));
  span.rest = to > span.from ? EraseBetween(text, span.from, to) : text;
  return span;
}

void GridEditor::DeleteChar(bool backspace) {
  GridEditState& s = state_;
  if (!s.editable || !source_->CanEditCell(s.row, s.col, s.region)) return;
  // A selection inside the cell is deleted by either key, as a whole.
  if (!IsBlock() && SameRegion() && s.anchorPos != s.caret) {
    DeleteInCell();
    return;
  }
  const CellInfo info = Info(s.row, s.col, s.region);
  const int pos = SnapToChar(info.text, s.caret);
  const CGridUndoRecord before{pos, s.row, s.col, s.region, info.text};
  int from = pos;
  int to = pos;
  if (backspace) {
    // At the edge of the text nothing is written or recorded; neighbouring cells are not joined.
    if (pos == 0) return;
    from = PrevCharPos(info.text, pos);
  } else {
    if (pos >= GbkLength(info.text)) return;
    to = NextCharPos(info.text, pos);
  }
  source_->SetCellText(s.row, s.col, s.region, EraseBetween(info.text, from, to));
  CollapseAt(from);
  s.modified = true;
  PushUndo(before);
}

// Sets the caret without a selection after the text was changed. The anchor has to move too, since
// its old position may lie behind the end of a shortened text.
void GridEditor::CollapseAt(int pos) {
  GridEditState& s = state_;
  const bool extend = s.extendSelection;
  s.extendSelection = false;
  s.anchorPos = pos;
  GoToCell(s.row, s.col, pos, s.region, true);
  s.extendSelection = extend;
}

}  // namespace docframe
