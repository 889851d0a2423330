#include "docframe/grid_editor.h"

#include <algorithm>

#include "docframe/grid_edit_text.h"
#include "foundation/data_type_check.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace docframe {

namespace {

bool IsNumberType(const std::string& type) { return type.find("NUMBER") != std::string::npos; }

bool IsCellRegion(RegionName region) {
  return region == RegionName::TEXT || region == RegionName::HEAD || region == RegionName::FOOT;
}

std::optional<RegionName> CellRegionOfKind(const std::string& kind) {
  if (kind == "TEXT") return RegionName::TEXT;
  if (kind == "HEAD") return RegionName::HEAD;
  if (kind == "FOOT") return RegionName::FOOT;
  return std::nullopt;
}

// A value holding a control character (a NUL, a stray CR) or a character GBK lacks (the
// stored files are GBK) never reaches a cell.
bool HasControlChar(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
         !gbk::IsRepresentable(text);
}

bool Accepts(const std::string& value, const CellInfo& info) {
  return !HasControlChar(value) && CheckDataType(value, "", 0, info.type, info.maxLength, info.decimals);
}

// A clipboard text as rows of cells: line ends normalised as CountTextRowsCols does
// (CR LF, LF CR and a lone CR each end a line), rows split at LF, cells at TAB.
std::vector<std::vector<std::string>> SplitBlock(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  auto endCell = [&] { rows.back().push_back(std::move(cell)); cell.clear(); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
      endCell();
      rows.emplace_back();
    } else if (c == '\t') {
      endCell();
    } else {
      cell.push_back(c);
    }
  }
  endCell();
  return rows;
}

const std::string& BlockCell(const std::vector<std::vector<std::string>>& rows, int row, int col) {
  static const std::string empty;
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return empty;
  const auto& cells = rows[static_cast<std::size_t>(row)];
  if (col < 0 || static_cast<std::size_t>(col) >= cells.size()) return empty;
  return cells[static_cast<std::size_t>(col)];
}

}  // namespace

// ---- free functions ------------------------------------------------------------------------

bool CommandEnabled(int command, const EditContext& c) {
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
  if (range.right < range.left || range.bottom < range.top) return;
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
    next();
    --count;
  }
  for (long long i = 0; i < count; ++i) {
    if (!visit(col, row)) return;
    next();
  }
}

int RevealScroll(int left, int right, int scroll, int width) {
  if (width <= 0) return std::max(0, scroll);
  if (left < scroll) return std::max(0, left);
  if (right > scroll + width) return std::max(0, right - left > width ? left : right - width);
  return std::max(0, scroll);
}

void UpdateContextMenuStates(CommandList& menu, const EditContext& context, int oddEvenMode,
                             const std::function<bool(int)>& moduleRule) {
  for (CommandItem& item : menu.Items()) {
    if (item.separator || item.id == 0) continue;
    const bool grid = item.viewOwned || CommandEnabled(item.id, context);
    item.enabled = grid && (!moduleRule || moduleRule(item.id));
    if (item.id == cmd::kOddPages) item.checked = oddEvenMode == 1;
    if (item.id == cmd::kEvenPages) item.checked = oddEvenMode == 2;
  }
}

// ---- selection -----------------------------------------------------------------------------

bool GridEditor::HasSelection() const { return IsBlock() || state_.anchorPos != state_.caret; }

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

CGridUndoRecord GridEditor::CurrentRecord() {
  return {state_.caret, state_.row, state_.col, state_.region, Info(state_.row, state_.col, state_.region).text};
}

// ---- moving --------------------------------------------------------------------------------

void GridEditor::CommitEditCell() {
  GridEditState& s = state_;
  if (!s.editable) return;
  const CellInfo edited = Info(s.editRow, s.editCol, s.editRegion);
  if (edited.text != s.editText) {
    s.editText = edited.text;
    source_->OnCellCommitted(edited.text, s.editRow, s.editCol, s.editRegion);
  }
}

void GridEditor::GoToCell(int row, int col, int pos, RegionName region, bool updateSelection) {
  if (!IsCellRegion(region)) return;
  GridEditState& s = state_;
  const CellInfo target = Info(row, col, region);
  if (s.editable && (row != s.editRow || col != s.editCol || region != s.editRegion)) {
    const CellInfo edited = Info(s.editRow, s.editCol, s.editRegion);
    if (edited.text != s.editText) source_->OnCellCommitted(edited.text, s.editRow, s.editCol, s.editRegion);
    s.editRow = row;
    s.editCol = col;
    s.editRegion = region;
    s.editText = target.text;
    s.cellType = target.type;
    s.cellMaxLen = target.maxLength;
    s.cellDecimals = target.decimals;
  }
  const bool changed = row != s.row || col != s.col || region != s.region;
  if (changed) source_->OnLeaveCell(s.row, s.col, s.region);
  const int caret = SnapToChar(target.text, pos);
  if ((updateSelection && !Extending()) || (!updateSelection && changed)) {
    s.anchorRow = row;
    s.anchorCol = col;
    s.anchorRegion = region;
    s.anchorPos = caret;
  }
  if (changed) source_->OnEnterCell(row, col, region);
  s.row = row;
  s.col = col;
  s.region = region;
  s.caret = caret;
  source_->Repaint();
}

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
  s.caret = SnapToChar(info.text, s.caret);
  s.anchorRow = s.row;
  s.anchorCol = s.col;
  s.anchorRegion = s.region;
  s.anchorPos = s.caret;
}

void GridEditor::ScrollToCurrentCell() {
  const GridEditState& s = state_;
  if (!IsCellRegion(s.region)) return;
  if (s.region == RegionName::TEXT) {
    const int rows = source_->RowsPerPage();
    const int top = source_->ScrollTop();
    if (rows > 0 && (s.row < top || s.row >= top + rows)) {
      const int first = rows < 4 ? s.row - rows + 1 : s.row - rows + 3;
      source_->ScrollTo(std::clamp(first, 0, std::max(0, source_->BodyRows() - rows)));
    }
  }
  source_->RevealColumns(s.row, s.col, s.region);
}

int GridEditor::RowsWithCells(RegionName region, int from, int step) const {
  const int rows = source_->RegionRows(region);
  for (int row = from; row >= 0 && row < rows; row += step)
    if (source_->CellCount(row, region) > 0) return row;
  return -1;
}

// ---- keys ----------------------------------------------------------------------------------

void GridEditor::KeyDown(GridKey key, KeyModifiers mods) {
  if (key == GridKey::Shift || key == GridKey::Control) return;
  state_.extendSelection = mods.shift;
  if (state_.editable && ShortcutKey(key, mods)) return;
  if (state_.enterMovesDown && key == GridKey::Enter) key = GridKey::Down;
  MoveKey(key, mods);
}

bool GridEditor::ShortcutKey(GridKey key, KeyModifiers mods) {
  const bool plain = !mods.shift && !mods.ctrl && !mods.alt;
  const bool shift = mods.shift && !mods.ctrl && !mods.alt;
  const bool ctrl = mods.ctrl && !mods.shift && !mods.alt;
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
      return;
  }
  ScrollToCurrentCell();
}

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
  if (key == GridKey::Right && s.editable) {
    int pos = s.caret;
    if (MoveCaretInCell(key, pos)) {
      GoToCell(s.row, s.col, pos, s.region, true);
      return;
    }
  }
  if (!IsCellRegion(s.region)) return;
  const int next = std::min(s.col + 1, source_->CellCount(s.row, s.region) - 1);
  if (next <= s.col) {
    if (key == GridKey::Enter) {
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
  const int previous = std::max(s.col - 1, 0);
  if (previous == s.col) return;
  GoToCell(s.row, previous, 0, s.region, true);
}

void GridEditor::MoveUp() {
  GridEditState& s = state_;
  int row = s.row;
  int col = s.col;
  RegionName region = s.region;
  if (s.region == RegionName::TEXT) {
    if (s.row > 0) {
      row = s.row - 1;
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
      const int shown = std::min(source_->ScrollTop() + source_->RowsPerPage(), source_->BodyRows());
      row = std::max(0, shown - 1);
      region = RegionName::TEXT;
    }
  } else {
    return;
  }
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
      row = std::clamp(source_->ScrollTop(), 0, source_->BodyRows() - 1);
      region = RegionName::TEXT;
    }
  } else if (s.region == RegionName::TEXT) {
    if (s.row + 1 == source_->BodyRows()) source_->AppendRowIfFilled();
    if (s.row + 1 < source_->BodyRows()) {
      row = s.row + 1;
      const int rows = source_->RowsPerPage();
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
  source_->ScrollTo(source_->ScrollTop() + (down ? rows : -rows));
  const int row = down ? std::min(s.row + rows, source_->BodyRows() - 1) : std::max(s.row - rows, 0);
  GoToCell(row, s.col, s.caret, RegionName::TEXT, true);
}

// ---- typing --------------------------------------------------------------------------------

void GridEditor::TypeText(const std::string& utf8) {
  char32_t pending = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t code = gbk::DecodeUtf8(utf8, i);
    std::string typed = FilterEditChar(pending, code);
    if (typed.empty()) continue;
    GridEditState& s = state_;
    if (!s.editable || source_->RowsPerPage() <= 0 || !source_->CanEditCell(s.row, s.col, s.region)) return;
    if (IsBlock() || !SameRegion()) {
      ScrollToCurrentCell();
      return;
    }
    if (s.anchorPos != s.caret) DeleteInCell();
    const CellInfo info = Info(s.row, s.col, s.region);
    const int pos = SnapToChar(info.text, s.caret);
    const CGridUndoRecord before{pos, s.row, s.col, s.region, info.text};
    if (IsNumberType(info.type) && typed == "。") typed = ".";
    if (HasControlChar(typed)) continue;
    if (!CheckDataType(typed, info.text, pos, info.type, info.maxLength, info.decimals)) continue;
    const int after = pos + GbkLength(typed);
    source_->SetCellText(s.row, s.col, s.region, InsertAtPos(info.text, pos, typed));
    s.anchorPos = after;
    const bool extend = s.extendSelection;
    s.extendSelection = false;
    GoToCell(s.row, s.col, after, s.region, true);
    s.extendSelection = extend;
    ScrollToCurrentCell();
    s.modified = true;
    PushUndo(before);
  }
}

void GridEditor::DeleteChar(bool backspace) {
  GridEditState& s = state_;
  if (!s.editable || !source_->CanEditCell(s.row, s.col, s.region)) return;
  const CellInfo info = Info(s.row, s.col, s.region);
  const int pos = SnapToChar(info.text, s.caret);
  const CGridUndoRecord before{pos, s.row, s.col, s.region, info.text};
  int from = pos;
  int to = pos;
  if (backspace) {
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

void GridEditor::CollapseAt(int pos) {
  GridEditState& s = state_;
  const bool extend = s.extendSelection;
  s.extendSelection = false;
  s.anchorPos = pos;
  GoToCell(s.row, s.col, pos, s.region, true);
  s.extendSelection = extend;
}

// ---- commands ------------------------------------------------------------------------------

bool GridEditor::RunCommand(int command) {
  if (!CommandEnabled(command, Context())) return false;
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

bool GridEditor::CopySelection() {
  if (!HasSelection() || !SameRegion()) return false;
  const GridEditState& s = state_;
  std::string text;
  if (!IsBlock()) {
    text = TextBetween(Info(s.row, s.col, s.region).text, s.anchorPos, s.caret);
  } else {
    const int c1 = std::min(s.col, s.anchorCol), c2 = std::max(s.col, s.anchorCol);
    for (int row = std::min(s.row, s.anchorRow); row <= std::max(s.row, s.anchorRow); ++row)
      for (int col = c1; col <= c2; ++col) {
        text += Info(row, col, s.region).text;
        text += col < c2 ? '\t' : '\n';
      }
  }
  source_->SetClipboardText(text);
  return true;
}

bool GridEditor::CopyFromCommand() {
  bool copied = false;
  return source_->CopyThroughSource(copied) ? copied : CopySelection();
}

bool GridEditor::CutSelection() {
  if (!state_.editable || !CopyFromCommand()) return false;
  Delete();
  return true;
}

void GridEditor::PasteClipboard() {
  GridEditState& s = state_;
  if (!s.editable) return;
  const std::string text = source_->ClipboardText();
  if (text.empty()) return;
  if (IsBlock() || !SameRegion()) {
    ScrollToCurrentCell();
    return;
  }
  if (s.anchorPos != s.caret) Delete();
  int rows = 0;
  int cols = 0;
  CountTextRowsCols(text, rows, cols);
  if (rows == 1 && cols == 1) {
    if (!source_->CanEditCell(s.row, s.col, s.region)) return;
    const std::string insert = GetTextCell(text, 0, 0);
    const CellInfo info = Info(s.row, s.col, s.region);
    const int pos = SnapToChar(info.text, s.caret);
    if (HasControlChar(insert) ||
        !CheckDataType(insert, info.text, pos, info.type, info.maxLength, info.decimals))
      return;
    const CGridUndoRecord before{pos, s.row, s.col, s.region, info.text};
    const int after = pos + GbkLength(insert);
    source_->SetCellText(s.row, s.col, s.region, InsertAtPos(info.text, pos, insert));
    CollapseAt(after);
    s.modified = true;
    PushUndo(before);
    return;
  }
  if (s.region != RegionName::TEXT) return;
  if (s.col != 0 || cols < source_->Columns()) {
    PasteBlock(text, rows, cols, s.row, s.col);
    s.caret = s.anchorPos = 0;
    source_->Repaint();
    s.modified = true;
    return;
  }
  if (!source_->CanAddRows()) return;
  CommitEditCell();
  const int oldRows = source_->BodyRows();
  source_->AppendRows(rows);
  source_->SetBodyRows(oldRows + rows);
  source_->InsertRows(s.row, oldRows - 1, rows);
  PasteBlock(text, rows, cols, s.row, 0);
  s.row = std::clamp(s.row + rows, 0, source_->BodyRows() - 1);
  s.col = 0;
  s.caret = 0;
  SyncEditCell();
  source_->ScrollSizesChanged(false);
  ScrollToCurrentCell();
  source_->ScrollSizesChanged(true);
  s.modified = true;
}

void GridEditor::PasteBlock(const std::string& text, int rows, int cols, int firstRow, int firstCol) {
  const auto block = SplitBlock(text);
  for (int r = 0; r < rows && firstRow + r < source_->BodyRows(); ++r)
    for (int c = 0; c < cols && firstCol + c < source_->Columns(); ++c) {
      const int row = firstRow + r;
      const int col = firstCol + c;
      if (!source_->CanEditCell(row, col, RegionName::TEXT)) continue;
      const std::string& value = BlockCell(block, r, c);
      if (!Accepts(value, Info(row, col, RegionName::TEXT))) continue;
      SetAndCommit(row, col, RegionName::TEXT, value);
    }
}

void GridEditor::SetAndCommit(int row, int col, RegionName region, const std::string& text) {
  source_->SetCellText(row, col, region, text);
  source_->OnCellCommitted(text, row, col, region);
}

void GridEditor::Delete() {
  GridEditState& s = state_;
  if (!s.editable || !SameRegion()) return;
  const bool wasDeleting = s.deleting;
  s.deleting = true;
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
  if (region != RegionName::TEXT || c1 != 0 || c2 < source_->Columns() - 1) {
    for (int row = r1; row <= r2; ++row)
      for (int col = c1; col <= c2; ++col)
        if (source_->CanEditCell(row, col, region)) SetAndCommit(row, col, region, "");
    s.row = s.anchorRow = r1;
    s.col = s.anchorCol = c1;
    s.caret = s.anchorPos = 0;
    source_->Repaint();
  } else {
    CommitEditCell();
    const int bodyRows = source_->BodyRows();
    const int columns = source_->Columns();
    int target = r1;
    int current = -1;
    for (int row = r1; row < bodyRows; ++row) {
      if (row == r2 + 1) current = target;
      if (row <= r2) {
        bool all = true;
        for (int col = 0; col < columns; ++col) {
          if (source_->CanEditCell(row, col, RegionName::TEXT))
            SetAndCommit(row, col, RegionName::TEXT, "");
          else
            all = false;
        }
        if (all) continue;
      }
      if (row != target)
        for (int col = 0; col < columns; ++col)
          SetAndCommit(target, col, RegionName::TEXT, Info(row, col, RegionName::TEXT).text);
      ++target;
    }
    const int removed = std::min(bodyRows - target, bodyRows - 1);
    if (removed > 0) {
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
  const int from = SnapToChar(info.text, std::min(s.anchorPos, s.caret));
  const int to = SnapToChar(info.text, std::max(s.anchorPos, s.caret));
  const CGridUndoRecord before{SnapToChar(info.text, s.caret), s.row, s.col, s.region, info.text};
  source_->SetCellText(s.row, s.col, s.region, EraseBetween(info.text, from, to));
  CollapseAt(from);
  s.modified = true;
  PushUndo(before);
}

void GridEditor::PushUndo(const CGridUndoRecord& before) {
  if (CurrentRecord() == before) return;
  if (!state_.undo.empty() && state_.undo.back() == before) return;
  state_.undo.push_back(before);
  state_.redo.clear();
}

void GridEditor::UndoRedo(bool undo) {
  GridEditState& s = state_;
  std::vector<CGridUndoRecord>& from = undo ? s.undo : s.redo;
  std::vector<CGridUndoRecord>& to = undo ? s.redo : s.undo;
  if (from.empty()) return;
  const CGridUndoRecord record = from.back();
  from.pop_back();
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
  if (s.mouseState == 0 && !shift) GoToCell(farRow, farCol, 0, RegionName::TEXT, true);
  s.extendSelection = true;
  GoToCell(nearRow, nearCol, 0, RegionName::TEXT, true);
  ScrollToCurrentCell();
  s.extendSelection = shift;
  return true;
}

void GridEditor::PasteIntoCells() {
  GridEditState& s = state_;
  if (!SameRegion() || !s.editable) return;
  const std::string text = source_->ClipboardText();
  int rows = 0, cols = 0;
  CountTextRowsCols(text, rows, cols);
  if (text.empty() || rows != 1 || cols != 1) return;
  const std::string value = GetTextCell(text, 0, 0);
  for (int row = std::min(s.row, s.anchorRow); row <= std::max(s.row, s.anchorRow); ++row)
    for (int col = std::min(s.col, s.anchorCol); col <= std::max(s.col, s.anchorCol); ++col)
      if (source_->CanEditCell(row, col, s.region) && Accepts(value, Info(row, col, s.region)))
        SetAndCommit(row, col, s.region, value);
  s.caret = s.anchorPos = 0;
  s.modified = true;
  source_->Repaint();
}

void GridEditor::PasteIntoColumn() {
  GridEditState& s = state_;
  if (s.region != RegionName::TEXT || !s.editable || source_->BodyRows() < 2) return;
  const std::string value = Info(s.row, s.col, RegionName::TEXT).text;
  const int columns = source_->Columns();
  for (int row = 0; row < source_->BodyRows(); ++row) {
    if (!source_->CanEditCell(row, s.col, RegionName::TEXT)) continue;
    bool holds = false;
    for (int col = 0; col < columns && !holds; ++col) holds = !Info(row, col, RegionName::TEXT).text.empty();
    if (holds && Accepts(value, Info(row, s.col, RegionName::TEXT))) SetAndCommit(row, s.col, RegionName::TEXT, value);
  }
  s.caret = s.anchorPos = 0;
  s.modified = true;
  source_->Repaint();
}

void GridEditor::InsertBlankRow(bool atCurrent) {
  GridEditState& s = state_;
  if (!source_->CanAddRows() || !s.editable || s.region != RegionName::TEXT) return;
  CommitEditCell();
  const int rows = source_->BodyRows();
  source_->AppendRows(1);
  source_->InsertRows(s.row + (atCurrent ? 0 : 1), rows - 1, 1);
  if (!atCurrent) ++s.row;
  source_->SetBodyRows(rows + 1);
  s.caret = 0;
  SyncEditCell();
  source_->ScrollSizesChanged(true);
}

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
    s.findRange = range;
    s.findRangeSet = true;
    if (block) {
      startCol = range.right;
      startRow = range.bottom;
    }
  } else {
    if (!s.findRangeSet) {
      s.findRange = range;
      s.findRangeSet = true;
    }
    range = s.findRange;
    // Rows or columns may have gone since the range was kept.
    range.right = std::min(range.right, source_->Columns() - 1);
    range.bottom = std::min(range.bottom, source_->BodyRows() - 1);
  }
  if (s.findText.empty()) return false;
  bool found = false;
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
    if (!Accepts(changed, info)) return true;
    SetAndCommit(row, col, RegionName::TEXT, changed);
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

// ---- mouse ---------------------------------------------------------------------------------

void GridEditor::MouseDown(int row, int col, const std::string& kind, int pos, int x, int y) {
  GridEditState& s = state_;
  if (source_->RowsPerPage() <= 0) return;
  if (!SelectByHeader(row, col, kind))
    if (const auto region = CellRegionOfKind(kind)) GoToCell(row, col, pos, *region, true);
  s.mouseState = 1;
  if (kind == "TEXTH" || kind == "TEXTV") {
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
    if (const auto region = CellRegionOfKind(kind)) GoToCell(row, col, pos, *region, true);
  }
}

void GridEditor::MouseUp(int x, int y) {
  if (state_.mouseState == 2) TrackLine(x, y, true);
  state_.mouseState = 0;
  state_.drag = LineDrag::None;
}

void GridEditor::RightDown(int row, int col, const std::string& kind, int pos, int x, int y) {
  if (HasSelection() && SameRegion()) return;
  MouseDown(row, col, kind, pos, x, y);
  MouseUp(x, y);
}

void GridEditor::TrackLine(int x, int y, bool up) {
  GridEditState& s = state_;
  const qvdraw::Rect bounds = source_->LineDragBounds();
  x = std::clamp(x, bounds.left, std::max(bounds.left, bounds.right));
  y = std::clamp(y, bounds.top, std::max(bounds.top, bounds.bottom));
  s.dragPos = s.drag == LineDrag::Column ? x : y;
  source_->Repaint();
  if (!up) return;
  if (s.drag == LineDrag::Column) {
    const int columns = source_->Columns();
    if (columns <= 0) return;
    const int col = std::clamp(s.dragCol - 1, 0, columns - 1);
    const int unit = std::max(1, source_->BodyCharWidth());
    const long long width =
        (static_cast<long long>(x) + static_cast<long long>(unit) * source_->ColumnWidth(col) - s.dragStartX) / unit;
    source_->SetColumnWidth(col, static_cast<int>(std::clamp<long long>(width, 0, 1 << 16)));
    source_->ScrollSizesChanged(true);
  } else if (s.drag == LineDrag::Row && y != s.dragStartY) {
    const long long moved = static_cast<long long>(source_->ScreenRowSpacing()) + y - s.dragStartY;
    source_->SetScreenRowSpacing(moved > 2 ? static_cast<int>(std::min<long long>(moved, 1 << 16)) : 3);
  }
}

}  // namespace docframe
