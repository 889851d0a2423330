/*
 * Turns key presses, typed text, clipboard commands and row or column commands into changes of the
 * document's report, whose data also holds the caret and the selection. Most keys pass through
 * BeginKey, which collapses or keeps the selection, then through a move method, and end in
 * GoToCurrent, which clamps the positions and shows the cell. Text is edited on a copy and written
 * back with SetCellPartText, so a cell part is replaced whole. chosen_ and chosenCell_ tell a cell
 * chosen whole, whose text new input replaces, from one being edited at the caret. Changes are
 * recorded with the document for undo, and a read-only document refuses them.
 */
#include "report/report_editor.h"

#include <algorithm>
#include <utility>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_pane_draw.h"
#include "report/text_format.h"

namespace qvbb {

namespace {

// The keys that extend a selection when Shift is held. Tab and Enter extend too, but BeginKey
// tests them by name beside this call.
bool IsMoveKey(EditKey key) {
  switch (key) {
    case EditKey::PageUp:
    case EditKey::PageDown:
    case EditKey::End:
    case EditKey::Home:
    case EditKey::Left:
    case EditKey::Up:
    case EditKey::Right:
    case EditKey::Down:
      return true;
    default:
      return false;
  }
}

// The characters of typed or pasted text a cell can take: no control characters (below
// 32 and 127) and only characters with a GBK code.
std::string TypeableText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t cp = gbk::DecodeUtf8(text, i);
    // A byte the decoder does not get past is stepped over here; without this the loop would never
    // end on malformed text.
    if (i == start) ++i;
    // Tabs and line ends fall under 32 as well, so text that passes here can never spread over
    // several cells.
    if (cp < 32 || cp == 127) continue;
    const std::string_view one = text.substr(start, i - start);
    if (gbk::IsRepresentable(one)) out.append(one);
  }
  return out;
}

// The rows of a tab-separated block, each split into its cells. Line ends are normalised
// to LF; a final LF ends the last row; at most maxRows rows and maxColumns cells a row are
// kept (what lies beyond the grid is never split out).
std::vector<std::vector<std::string>> SplitBlock(std::string_view text, int maxRows, int maxColumns) {
  // "a\tb\r\nc" gives two rows, {a, b} and {c}. Empty text gives one row with one empty cell,
  // because the early break below needs a row to exist already.
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  // The test is <= so that text ending in a line end gets one more pass, which the break below
  // recognises as the end and not as an empty row.
  while (at <= text.size() && static_cast<int>(rows.size()) < maxRows) {
    std::size_t end = text.find_first_of("\r\n", at);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    if (last && end == at && !rows.empty()) break;  // after the final line end
    std::vector<std::string> cells;
    std::string_view line = text.substr(at, end - at);
    std::size_t from = 0;
    while (static_cast<int>(cells.size()) < maxColumns) {
      const std::size_t tab = line.find('\t', from);
      cells.emplace_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    rows.push_back(std::move(cells));
    if (last) break;
    // CR LF is stepped over as one line end; a lone CR or a lone LF also ends a row.
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return rows;
}

}  // namespace

// Document, view and copy buffer are held by reference and must outlive the editor. chosenCell_
// starts at the current cell, so a later move of ptCurrent from outside is noticed by comparison.
ReportEditor::ReportEditor(CQvbbDoc& document, Viewport& view, std::string& copyBuffer)
    : doc_(document), view_(view), copyBuffer_(copyBuffer), chosenCell_(document.report.ptCurrent) {}

// A report without rows or without columns has no current cell, so the editing methods test this
// before they touch ptCurrent.
bool ReportEditor::Empty() const { return doc_.report.nColNum <= 0 || doc_.report.nRowNum <= 0; }

DeviceScale ReportEditor::Scale() const { return DeviceScale::Screen(doc_.report.nScrFact); }

// Built anew on each call because it depends on the scroll position and the zoom; do not keep one
// across a scroll.
PaneGeometry ReportEditor::Geometry() const { return PaneGeometry(doc_.report, view_.Pane(), Scale()); }

int ReportEditor::RowPixels(int row) const { return qvbb::RowPixels(doc_.report, row, Scale()); }

int ReportEditor::ColumnPixels(int column) const { return qvbb::ColumnPixels(doc_.report, column, Scale()); }

// A click beyond the end of the text lands after its last character.
int ReportEditor::CaretAt(int x) { return std::clamp(view_.CaretIndexAt(x), 0, VisibleLength(PlainText())); }

// Caret and text selection positions count the characters of this stripped text, never the format
// codes inside the stored text.
std::string ReportEditor::PlainText() const { return StripCodes(EditedText(doc_.report, doc_.editState)); }

// Pulls anchor, range end and current cell back into the grid, for instance after rows were
// removed. The inner std::max keeps the upper bound at 0 for an empty grid, since std::clamp needs
// a lower bound that is not above the upper one.
void ReportEditor::ClampRange() {
  CQvbbData& r = doc_.report;
  const auto clampPoint = [&](Point& p) {
    p.x = std::clamp(p.x, 0, std::max(r.nColNum - 1, 0));
    p.y = std::clamp(p.y, 0, std::max(r.nRowNum - 1, 0));
  };
  clampPoint(r.ptAnchor);
  clampPoint(r.ptRangeEnd);
  clampPoint(r.ptCurrent);
}

// Shows the current cell after a move: the caret stays inside the cell's text and, with
// no selection, the text selection collapses onto it.
void ReportEditor::GoToCurrent() {
  CQvbbData& r = doc_.report;
  ClampRange();
  // Arriving at another cell chooses it whole; staying in the same cell leaves an edit in progress
  // alone. Callers that want the caret inside a cell must therefore call EditInsideCell before
  // this method.
  if (r.ptCurrent != chosenCell_) ChooseCurrentCell();
  const int length = VisibleLength(PlainText());
  r.nCaret = std::clamp(r.nCaret, 0, length);
  r.nTextSelStart = std::clamp(r.nTextSelStart, 0, length);
  r.nTextSelEnd = std::clamp(r.nTextSelEnd, 0, length);
  if (r.nSelMode == kSelectCell) r.nTextSelStart = r.nTextSelEnd = r.nCaret;
  view_.ShowCurrentCell();
}

// ---- the chosen cell ------------------------------------------------------------------

bool ReportEditor::CellChosen() const {
  const CQvbbData& r = doc_.report;
  // The comparison covers code that moves ptCurrent without calling ChooseCurrentCell: a cell
  // differing from the remembered one counts as chosen.
  return r.nSelMode == kSelectCell && (chosen_ || r.ptCurrent != chosenCell_);
}

void ReportEditor::ChooseCurrentCell() {
  chosen_ = true;
  chosenCell_ = doc_.report.ptCurrent;
}

// Presents a chosen cell as a text selection over its whole text, so formatting reaches all of it:
// for "abc" the range is 0 to 3. Other selections are returned unchanged, and the report's own
// selection is not altered.
Selection ReportEditor::FormatSelection() const {
  Selection s = doc_.report.Selection();
  if (Empty() || !CellChosen()) return s;
  s.mode = kSelectText;
  s.textStart = 0;
  s.textEnd = VisibleLength(PlainText());
  return s;
}

// Both fields must be set: if chosenCell_ kept the old cell, CellChosen would still report the
// current one as chosen.
void ReportEditor::EditInsideCell() {
  chosen_ = false;
  chosenCell_ = doc_.report.ptCurrent;
}

// Puts the caret after the last character of the current cell for editing in place. A text
// selection collapses, while a range is left as it is.
void ReportEditor::BeginCellEdit() {
  CQvbbData& r = doc_.report;
  if (Empty() || doc_.readOnly || r.nSelMode == kSelectRange) return;
  r.nSelMode = kSelectCell;
  r.nCaret = VisibleLength(PlainText());
  r.nTextSelStart = r.nTextSelEnd = r.nCaret;
  EditInsideCell();
  GoToCurrent();
}

// Gives the text that new input is applied to, and the caret for it. In a chosen cell the visible
// characters are cut and the caret is 0; otherwise the text is complete and the caret is clamped
// into it. This works on a copy, so nothing changes until the caller writes it back.
std::string ReportEditor::TextToChange(int& caret) const {
  const CQvbbData& r = doc_.report;
  std::string edited = EditedText(r, doc_.editState);
  const int length = VisibleLength(StripCodes(edited));
  if (CellChosen()) {
    (void)CutTextRange(edited, 0, length);
    caret = 0;
  } else {
    caret = std::clamp(r.nCaret, 0, length);
  }
  return edited;
}

// ---- keys ---------------------------------------------------------------------------

bool ReportEditor::KeyDown(EditKey key, KeyMods mods) {
  if (Empty()) return false;
  switch (key) {
    case EditKey::Backspace:
    case EditKey::Delete:
      DeleteCharacter(key);
      break;
    case EditKey::Tab:
      // Tab moves first and BeginKey then collapses the selection onto the new cell. The other
      // moves need BeginKey first, because with Shift it sets the anchor they extend from.
      MoveHorizontally(key, mods);
      BeginKey(key, mods);
      break;
    case EditKey::Escape:
      BeginKey(key, mods);
      break;
    case EditKey::Enter:
    case EditKey::Up:
    case EditKey::Down:
      BeginKey(key, mods);
      MoveVertically(key, mods);
      break;
    case EditKey::PageUp:
    case EditKey::PageDown:
      BeginKey(key, mods);
      MovePage(key, mods);
      break;
    case EditKey::Home:
    case EditKey::End:
      BeginKey(key, mods);
      MoveHomeEnd(key, mods);
      break;
    case EditKey::Left:
    case EditKey::Right:
      BeginKey(key, mods);
      MoveHorizontally(key, mods);
      break;
  }
  // Any key handled here ends the running typing step, so characters typed before and after a
  // caret move are not undone together.
  doc_.CloseTypingStep();
  return true;
}

// Prepares the selection for a key or command. Without Shift it collapses onto the current cell;
// with Shift an existing selection is kept, and a single cell becomes the anchor of a new one.
// isKey is false when a command borrows this preparation without a real key press.
void ReportEditor::BeginKey(EditKey key, KeyMods mods, bool isKey) {
  CQvbbData& r = doc_.report;
  // These two keys delete the selection, so it must still be there when DeleteCharacter looks at
  // it.
  if (isKey && (key == EditKey::Backspace || key == EditKey::Delete)) return;
  if (dragging_) return;
  if (!mods.shift) r.aExtraArea.clear();
  // Taken before the mode is reset below; it decides whether the old highlight has to be redrawn.
  const bool hadSelection = !mods.shift && r.nSelMode > kSelectCell;
  if (!mods.shift || r.nSelMode == kSelectCell) {
    r.nTextSelStart = r.nTextSelEnd = r.nCaret;
    r.ptAnchor = r.ptRangeEnd = r.ptCurrent;
    r.nSelMode = kSelectCell;
    r.aExtraArea.clear();
  }
  // A shifted move shows its own target. Scrolling back to the current cell here would pull the
  // view away from the far end of the range.
  if (mods.shift && isKey && (key == EditKey::Tab || key == EditKey::Enter || IsMoveKey(key))) return;
  view_.EnsureCellVisible(r.ptCurrent.x, r.ptCurrent.y);
  if (hadSelection) view_.RedrawAll(false);
}

void ReportEditor::TypeText(std::string_view typed) {
  CQvbbData& r = doc_.report;
  if (Empty() || doc_.readOnly) return;
  const std::string text = TypeableText(typed);
  if (text.empty()) return;
  // Deleting selected text returns the mode to kSelectCell, so the mode read next lets the typing
  // go on at the gap.
  if (r.nSelMode == kSelectText) DeleteSelection();
  // Kept because BeginKey resets the mode, and the range test after it needs the old one.
  const int mode = r.nSelMode;
  BeginKey(EditKey::Escape, {}, false);
  if (mode == kSelectRange) return;  // a range collapses; nothing is typed
  const int column = r.ptCurrent.x;
  const int row = r.ptCurrent.y;
  // What replaces a chosen cell's value is a typing step of its own.
  if (CellChosen()) doc_.CloseTypingStep();
  // Recorded before the write, with the old text and caret, so that undo has the state from before
  // the typing.
  doc_.RecordCellChange(UndoKind::Typing, column, row, r.nCaret, r.CellText(column, row));
  int caret = 0;
  std::string edited = TextToChange(caret);
  InsertAtCaret(edited, text, caret);
  r.SetCellPartText(column, row, doc_.editState, edited);
  r.nCaret = caret;
  r.nTextSelStart = r.nTextSelEnd = caret;
  EditInsideCell();
  GoToCurrent();
}

void ReportEditor::DeleteCharacter(EditKey key) {
  CQvbbData& r = doc_.report;
  if (doc_.readOnly) return;
  if (r.nSelMode != kSelectCell) {
    DeleteSelection();
    return;
  }
  const int column = r.ptCurrent.x;
  const int row = r.ptCurrent.y;
  // Old text and caret are kept so that a key with no effect, such as Backspace at the start of
  // the text, adds no undo step.
  const std::string before = r.CellText(column, row);
  const int caretBefore = r.nCaret;
  // A chosen cell is emptied; else one character goes.
  const bool whole = CellChosen();
  int caret = 0;
  std::string edited = TextToChange(caret);
  if (!whole) DeleteAtCaret(edited, caret, key == EditKey::Backspace ? -1 : 1);
  r.SetCellPartText(column, row, doc_.editState, edited);
  r.nCaret = caret;
  EditInsideCell();
  if (r.CellText(column, row) != before) doc_.RecordCellChange(UndoKind::CellClosed, column, row, caretBefore, before);
  GoToCurrent();
}

// Finds the row a vertical move goes to, passing over rows of zero height. From row 2 with row 3
// hidden, Down gives 4. Ctrl goes to the first or last visible row. The result is -1 when there is
// no such row or it is the starting one, which callers take as no move.
int ReportEditor::NextVisibleRow(EditKey key, bool ctrl, int row) const {
  const int rows = doc_.report.nRowNum;
  int found = -1;
  if (key == EditKey::Enter || key == EditKey::Down) {
    if (ctrl) {
      for (int r = rows - 1; r >= 0 && found < 0; --r)
        if (RowPixels(r) > 0) found = r;
    } else {
      for (int r = row + 1; r < rows && found < 0; ++r)
        if (RowPixels(r) > 0) found = r;
    }
  } else if (key == EditKey::Up) {
    if (ctrl) {
      for (int r = 0; r < rows && found < 0; ++r)
        if (RowPixels(r) > 0) found = r;
    } else {
      for (int r = row - 1; r >= 0 && found < 0; --r)
        if (RowPixels(r) > 0) found = r;
    }
  }
  return found == row ? -1 : found;
}

// The column counterpart of NextVisibleRow, with Tab counting as Right. Tab on the last visible
// column gives -1 and does not wrap to the next row.
int ReportEditor::NextVisibleColumn(EditKey key, bool ctrl, int column) const {
  const int columns = doc_.report.nColNum;
  int found = -1;
  if (key == EditKey::Tab || key == EditKey::Right) {
    if (ctrl) {
      for (int c = columns - 1; c >= 0 && found < 0; --c)
        if (ColumnPixels(c) > 0) found = c;
    } else {
      for (int c = column + 1; c < columns && found < 0; ++c)
        if (ColumnPixels(c) > 0) found = c;
    }
  } else if (key == EditKey::Left) {
    if (ctrl) {
      for (int c = 0; c < columns && found < 0; ++c)
        if (ColumnPixels(c) > 0) found = c;
    } else {
      for (int c = column - 1; c >= 0 && found < 0; --c)
        if (ColumnPixels(c) > 0) found = c;
    }
  }
  return found == column ? -1 : found;
}

void ReportEditor::MoveVertically(EditKey key, KeyMods mods) {
  CQvbbData& r = doc_.report;
  const bool extend = mods.shift || dragging_;
  // While extending, the far end of the range moves and the current cell stays where it is.
  const Point from = extend ? r.ptRangeEnd : r.ptCurrent;
  const int next = NextVisibleRow(key, mods.ctrl, from.y);
  if (next < 0) {
    // Enter on the last row has no cell below to go to: the value is taken as Enter takes
    // it elsewhere and the cell's edit ends in place, the cell chosen whole (no caret),
    // so that what is typed next replaces it.
    if (key == EditKey::Enter && !extend) {
      r.nCaret = 0;
      r.nFirstChar = 0;
      ChooseCurrentCell();
      GoToCurrent();
    }
    return;
  }
  if (extend) {
    r.nSelMode = kSelectRange;
    r.ptRangeEnd = {from.x, next};
  } else if (key == EditKey::Enter) {
    r.nCaret = 0;
    r.nFirstChar = 0;
  }
  const PaneGeometry g = Geometry();
  const qvdraw::Rect cell = g.CellRect(from.x, next);
  const qvdraw::Rect area = g.CellArea();
  // The target is not fully inside the pane, so the view must scroll. The current cell is set
  // before scrolling so that the view already works with the new position.
  if (next < view_.Pane().firstRow || cell.top < area.top || cell.bottom >= area.bottom) {
    if (!extend) r.ptCurrent = {from.x, next};
    // A Ctrl jump can cross many rows and needs the target itself brought into view; a single step
    // scrolls by one line.
    if (mods.ctrl)
      view_.EnsureCellVisible(from.x, next);
    else
      view_.ScrollRows(key == EditKey::Up ? ScrollCode::LineBack : ScrollCode::LineForward);
    if (!extend) GoToCurrent();
    return;
  }
  if (extend) {
    view_.RedrawAll(false);
  } else {
    r.ptCurrent = {from.x, next};
    GoToCurrent();
  }
}

void ReportEditor::MoveHorizontally(EditKey key, KeyMods mods) {
  CQvbbData& r = doc_.report;
  // Left and Right first move the caret within the text and leave the cell only at its edge. With
  // Shift, a text selection that reaches the edge therefore turns into a cell range. Tab skips
  // this and goes straight to the next column.
  if (key == EditKey::Right && CaretRight(mods)) return;
  if (key == EditKey::Left && CaretLeft(mods)) return;
  const bool extend = mods.shift || dragging_;
  const Point from = extend ? r.ptRangeEnd : r.ptCurrent;
  const int next = NextVisibleColumn(key, mods.ctrl, from.x);
  if (next < 0) return;
  if (extend) {
    r.nSelMode = kSelectRange;
    r.ptRangeEnd = {next, from.y};
  }
  const PaneGeometry g = Geometry();
  const qvdraw::Rect cell = g.CellRect(next, from.y);
  const qvdraw::Rect area = g.CellArea();
  // Same test as in MoveVertically, by columns: a cell touching the right edge of the area counts
  // as not fully visible.
  if (next < view_.Pane().firstColumn || cell.left < area.left || cell.right >= area.right) {
    if (!extend) r.ptCurrent = {next, from.y};
    if (mods.ctrl)
      view_.EnsureCellVisible(next, from.y);
    else
      view_.ScrollColumns(key == EditKey::Left ? ScrollCode::LineBack : ScrollCode::LineForward);
    if (!extend) GoToCurrent();
    return;
  }
  if (extend) {
    view_.RedrawAll(false);
  } else {
    r.ptCurrent = {next, from.y};
    GoToCurrent();
  }
}

bool ReportEditor::CaretRight(KeyMods mods) {
  CQvbbData& r = doc_.report;
  // In these cases there is no caret to move; false tells MoveHorizontally to change the cell
  // instead.
  if (doc_.readOnly || mods.ctrl || r.nSelMode == kSelectRange) return false;
  const int length = VisibleLength(PlainText());
  if (r.nCaret >= length) return false;
  r.nCaret = std::max(r.nCaret, 0) + 1;  // one whole character
  if (mods.shift) {
    r.nSelMode = kSelectText;
    // Only the end moves. The start stays where BeginKey put it, so the selection grows or shrinks
    // from there.
    r.nTextSelEnd = r.nCaret;
  }
  EditInsideCell();
  GoToCurrent();
  return true;
}

bool ReportEditor::CaretLeft(KeyMods mods) {
  CQvbbData& r = doc_.report;
  if (doc_.readOnly || mods.ctrl || r.nSelMode == kSelectRange) return false;
  if (r.nCaret <= 0) return false;
  const int length = VisibleLength(PlainText());
  // A caret beyond the text is brought back to its end: with length 3, caret 9 becomes min(9, 4) -
  // 1 = 3, while caret 3 becomes 2.
  r.nCaret = std::min(r.nCaret, length + 1) - 1;  // one whole character
  if (mods.shift) {
    r.nSelMode = kSelectText;
    r.nTextSelEnd = r.nCaret;
  }
  EditInsideCell();
  GoToCurrent();
  return true;
}

// Finds the row one pane height away by adding up row heights. With 20-pixel rows, a 100-pixel
// area and start 10, PageUp gives 5 and PageDown gives 14. Returning start means no move, as when
// the pane already begins at row 0 or at the last row.
int ReportEditor::PageTargetRow(EditKey key, int start) const {
  const CQvbbData& r = doc_.report;
  const int first = view_.Pane().firstRow;
  const int area = Geometry().CellArea().Height();
  if (key == EditKey::PageUp) {
    if (first == 0) return start;
    std::int64_t sum = 0;
    for (int row = start - 1; row >= 0; --row) {
      sum += RowPixels(row);
      // The limit start - 1 ensures a move of at least one row when the row above is taller than
      // the pane.
      if (sum > area) return std::min(row + 1, start - 1);
    }
    return 0;
  }
  if (first >= r.nRowNum - 1) return start;
  std::int64_t sum = RowPixels(start);
  for (int row = start + 1; row < r.nRowNum; ++row) {
    sum += RowPixels(row);
    if (sum >= area) return row;
  }
  return r.nRowNum - 1;
}

// With Shift the end of the range moves and the current cell stays; otherwise the current cell
// itself moves. The view scrolls by a page in both cases, after the new position is set.
void ReportEditor::MovePage(EditKey key, KeyMods mods) {
  CQvbbData& r = doc_.report;
  const Point from = mods.shift ? r.ptRangeEnd : r.ptCurrent;
  const int target = PageTargetRow(key, from.y);
  if (target == from.y) return;
  if (mods.shift) {
    r.nSelMode = kSelectRange;
    r.ptRangeEnd = {from.x, target};
  } else {
    r.ptCurrent = {from.x, target};
  }
  view_.ScrollRows(key == EditKey::PageUp ? ScrollCode::PageBack : ScrollCode::PageForward);
  if (mods.shift)
    view_.RedrawAll(false);
  else
    GoToCurrent();
}

void ReportEditor::MoveHomeEnd(EditKey key, KeyMods mods) {
  CQvbbData& r = doc_.report;
  // Without a usable caret, Home and End act as Left and Right by one cell. With Ctrl the vertical
  // and horizontal moves both run with Ctrl still set and lead to a corner cell of the grid.
  if (doc_.readOnly || mods.ctrl || r.nSelMode == kSelectRange) {
    if (!mods.ctrl) {
      MoveHorizontally(key == EditKey::Home ? EditKey::Left : EditKey::Right, mods);
    } else {
      MoveVertically(key == EditKey::Home ? EditKey::Up : EditKey::Down, mods);
      MoveHorizontally(key == EditKey::Home ? EditKey::Left : EditKey::Right, mods);
    }
    return;
  }
  if (mods.shift) r.nSelMode = kSelectText;
  if (key == EditKey::Home) {
    r.nCaret = 0;
    r.nFirstChar = 0;
  } else {
    r.nCaret = VisibleLength(PlainText());
  }
  if (mods.shift) r.nTextSelEnd = r.nCaret;
  EditInsideCell();
  GoToCurrent();
}

// ---- clipboard --------------------------------------------------------------------------

bool ReportEditor::CanCopy() const {
  // A single cell, chosen or not, offers nothing to copy; it takes selected text or one range
  // without extra areas.
  return !Empty() && doc_.report.nSelMode != kSelectCell && doc_.report.aExtraArea.empty();
}

bool ReportEditor::CanCut() const { return CanCopy() && !doc_.readOnly; }

bool ReportEditor::CanPaste(bool clipboardHasText) const { return !Empty() && !doc_.readOnly && clipboardHasText; }

bool ReportEditor::CanUndo() const { return !Empty() && !doc_.UndoList().empty() && !doc_.readOnly; }

bool ReportEditor::CanRedo() const { return !doc_.RedoList().empty() && !doc_.readOnly; }

bool ReportEditor::CanEditFormula() const {
  return !Empty() && !doc_.readOnly && doc_.report.nSelMode == kSelectCell;
}

bool ReportEditor::CanInsertRowsColumns() const {
  // Both limits must hold for either kind of insertion: at 60 columns, rows are refused too. An
  // empty report passes, so its first rows and columns can be inserted.
  return doc_.report.nRowNum < 900 && doc_.report.nColNum < 60 && !doc_.readOnly;
}

bool ReportEditor::CanDeleteRowsColumns() const { return !Empty() && !doc_.readOnly; }

bool ReportEditor::CanSetSizes() const { return !Empty() && !doc_.readOnly; }

// A range is copied twice: with format codes into copyBuffer_ and as plain text onto the
// clipboard. Two by two cells give "a\tb\nc\td\n". Selected text goes to the clipboard alone.
// False means that nothing was copied.
bool ReportEditor::Copy() {
  CQvbbData& r = doc_.report;
  if (Empty()) return false;
  ClampRange();
  if (r.nSelMode == kSelectCell || !r.aExtraArea.empty()) return false;
  std::string plain;
  if (r.nSelMode == kSelectRange) {
    copyBuffer_.clear();
    const Rect range = r.Selection().Range();
    for (int row = range.top; row <= range.bottom; ++row)
      for (int column = range.left; column <= range.right; ++column) {
        const std::string part = r.GetCellPart(column, row, doc_.editState);
        const char* end = column == range.right ? "\n" : "\t";
        copyBuffer_ += part;
        copyBuffer_ += end;
        plain += StripCodes(part);
        plain += end;
      }
  } else {
    // The selection may have been made backwards, so the ends are put in order first.
    const int first = std::min(r.nTextSelStart, r.nTextSelEnd);
    const int last = std::max(r.nTextSelStart, r.nTextSelEnd);
    if (first == last) return false;
    std::string text = EditedText(r, doc_.editState);
    // Cuts from a local copy to obtain the selected characters; the report itself stays unchanged.
    plain = CutTextRange(text, first, last);
  }
  Services().SetClipboardText(plain);
  return true;
}

bool ReportEditor::Cut() {
  if (!Copy() || doc_.readOnly) return false;
  DeleteSelection();
  return true;
}

// Removes selected text from the current cell, or empties each cell of a range; with neither it
// does nothing. In a range just the part named by editState is cleared, the other parts of the
// cells remain.
void ReportEditor::DeleteSelection() {
  CQvbbData& r = doc_.report;
  if (Empty() || doc_.readOnly) return;
  if (r.nSelMode == kSelectText) {
    const int column = r.ptCurrent.x;
    const int row = r.ptCurrent.y;
    const std::string before = r.CellText(column, row);
    std::string edited = EditedText(r, doc_.editState);
    const int length = VisibleLength(StripCodes(edited));
    const int first = std::clamp(std::min(r.nTextSelStart, r.nTextSelEnd), 0, length);
    const int last = std::clamp(std::max(r.nTextSelStart, r.nTextSelEnd), 0, length);
    (void)CutTextRange(edited, first, last);
    r.SetCellPartText(column, row, doc_.editState, edited);
    r.nCaret = r.nTextSelStart = r.nTextSelEnd = first;
    r.nSelMode = kSelectCell;
    if (r.CellText(column, row) != before) doc_.RecordCellChange(UndoKind::CellClosed, column, row, r.nCaret, before);
    GoToCurrent();
    return;
  }
  if (r.nSelMode != kSelectRange) return;
  ClampRange();
  // A copy of the whole report lets RecordBlockChange, called after the last write, cover all the
  // emptied cells at once.
  const CQvbbData before = r;
  const Rect range = r.Selection().Range();
  for (int row = range.top; row <= range.bottom; ++row)
    for (int column = range.left; column <= range.right; ++column)
      r.SetCellPartText(column, row, doc_.editState, "");
  r.ptCurrent = r.ptAnchor = r.ptRangeEnd = {range.left, range.top};
  r.nCaret = r.nFirstChar = r.nTextSelStart = r.nTextSelEnd = 0;
  r.nSelMode = kSelectCell;
  r.aExtraArea.clear();
  view_.RedrawAll(false);
  (void)doc_.RecordBlockChange(before);
}

void ReportEditor::Paste() {
  CQvbbData& r = doc_.report;
  if (Empty() || doc_.readOnly) return;
  const std::string text = Services().ClipboardText();
  // A range is collapsed and nothing is pasted, just as typing over a range enters nothing.
  if (r.nSelMode == kSelectRange) {
    BeginKey(EditKey::Escape, {});
    return;
  }
  if (text.empty()) return;
  // The whole paste is refused for one character without a GBK code, whereas typing merely drops
  // such characters.
  if (!gbk::IsRepresentable(text)) {
    ShowMessage(kPasteRefused, MessageIcon::Warning);
    return;
  }
  if (r.nSelMode == kSelectText) DeleteSelection();
  const int column = r.ptCurrent.x;
  const int row = r.ptCurrent.y;
  // Rows and columns from the current cell to the edge of the grid; whatever reaches beyond them
  // is dropped.
  const int maxRows = r.nRowNum - row;
  const int maxColumns = r.nColNum - column;
  const auto block = SplitBlock(text, std::max(maxRows, 1), std::max(maxColumns, 1));
  int rows = 0;
  int columns = 0;
  // Counts in the full text, not in the clipped block, so a block that is cut to one cell at the
  // grid's edge is still handled as a block.
  CountTextRowsCols(text, rows, columns);
  (void)rows;
  if (rows <= 1 && columns <= 1) {
    const std::string before = r.CellText(column, row);
    // One value pasted into a chosen cell replaces its text, as typing does.
    int caret = 0;
    std::string edited = TextToChange(caret);
    InsertAtCaret(edited, TypeableText(block.empty() || block[0].empty() ? std::string() : block[0][0]), caret);
    r.SetCellPartText(column, row, doc_.editState, edited);
    r.nCaret = caret;
    r.nSelMode = kSelectCell;
    EditInsideCell();
    if (r.CellText(column, row) != before) doc_.RecordCellChange(UndoKind::CellClosed, column, row, r.nCaret, before);
    BeginKey(EditKey::Escape, {}, false);
    GoToCurrent();
    return;
  }
  // A block: the program's own copy keeps the cells' formats.
  std::string source = text;
  // If the clipboard still equals the last copied range without its codes, the coded buffer is
  // pasted instead. Otherwise the clipboard holds something else and the outdated buffer is
  // emptied.
  if (!copyBuffer_.empty() && StripCodes(copyBuffer_) == text)
    source = copyBuffer_;
  else
    copyBuffer_.clear();
  const auto cells = source == text ? block : SplitBlock(source, std::max(maxRows, 1), std::max(maxColumns, 1));
  const CQvbbData before = r;
  for (int dr = 0; dr < std::min<int>(static_cast<int>(cells.size()), maxRows); ++dr)
    for (int dc = 0; dc < std::min(columns, maxColumns); ++dc) {
      const auto& line = cells[static_cast<std::size_t>(dr)];
      // A row shorter than the block writes empty text into its remaining cells, so no old content
      // stays inside the pasted area.
      std::string value = static_cast<std::size_t>(dc) < line.size() ? line[static_cast<std::size_t>(dc)] : "";
      // Text from elsewhere is plain: no control character may become a format code.
      if (source == text) value = TypeableText(value);
      r.SetCellPartText(column + dc, row + dr, doc_.editState, value);
    }
  r.nSelMode = kSelectCell;
  r.ptAnchor = r.ptRangeEnd = r.ptCurrent;
  r.aExtraArea.clear();
  view_.RedrawAll(false);
  (void)doc_.RecordBlockChange(before);
  GoToCurrent();
}

// ---- undo, commands ---------------------------------------------------------------------

void ReportEditor::Undo() {
  if (doc_.readOnly) return;
  const UndoOutcome outcome = doc_.UndoRedo(true);
  if (outcome == UndoOutcome::Nothing) return;
  // Collapses the selection first, since the cells it covered may have changed or be gone.
  BeginKey(EditKey::Escape, {}, false);
  // Restored sizes or structure shift the grid's layout, so the redraw is told about it; restored
  // text leaves the layout alone.
  view_.RedrawAll(outcome == UndoOutcome::Sizes || outcome == UndoOutcome::Structure);
  ChooseCurrentCell();
  GoToCurrent();
}

void ReportEditor::Redo() {
  if (doc_.readOnly) return;
  const UndoOutcome outcome = doc_.UndoRedo(false);
  if (outcome == UndoOutcome::Nothing) return;
  // Same sequence as Undo, ending with the current cell chosen whole, so that the next typing
  // replaces its text.
  BeginKey(EditKey::Escape, {}, false);
  view_.RedrawAll(outcome == UndoOutcome::Sizes || outcome == UndoOutcome::Structure);
  ChooseCurrentCell();
  GoToCurrent();
}

void ReportEditor::WriteFormula(const std::string& formula) {
  CQvbbData& r = doc_.report;
  if (!CanEditFormula()) return;
  const int column = r.ptCurrent.x;
  const int row = r.ptCurrent.y;
  const std::string before = r.CellText(column, row);
  // Writes to kPartFetch whatever part editState shows; an unchanged formula adds no undo step.
  r.SetCellPartText(column, row, kPartFetch, formula);
  if (r.CellText(column, row) != before) doc_.RecordCellChange(UndoKind::Typing, column, row, r.nCaret, before);
  GoToCurrent();
}

void ReportEditor::InsertRowsColumns(const RowColRequest& q) {
  if (doc_.readOnly || (q.rows <= 0 && q.columns <= 0)) return;
  // Recorded before the grid changes, with positive counts for an insertion; DeleteRowsColumns
  // passes the same counts negated.
  doc_.RecordStructureChange({q.column, q.row, q.columns, q.rows});
  doc_.InsertColumns(q.column, q.columns);
  doc_.InsertRows(q.row, q.rows);
  ClampRange();
  view_.RedrawAll(true);
  GoToCurrent();
}

void ReportEditor::DeleteRowsColumns(const RowColRequest& q) {
  if (doc_.readOnly || (q.rows <= 0 && q.columns <= 0)) return;
  doc_.RecordStructureChange({q.column, q.row, -q.columns, -q.rows});
  doc_.DeleteRowsColumns(q.column, q.row, q.columns, q.rows);
  view_.RedrawAll(true);
  // The deletion may have taken the last row or column, and then there is no current cell to show.
  if (!Empty()) GoToCurrent();
}

void ReportEditor::SetSizes(const Rect& range, int width, int height, bool applyWidths, bool applyHeights) {
  if (!CanSetSizes()) return;
  // The old sizes are copied before the change, because BuildSizeChange compares against them;
  // when it returns false, neither an undo step nor a redraw follows.
  const auto widths = doc_.report.aColWidth;
  const auto heights = doc_.report.aRowHeight;
  doc_.SetSizes(range, width, height, applyWidths, applyHeights);
  CUndoStep step;
  if (!doc_.BuildSizeChange(widths, heights, step)) return;
  doc_.PushUndo(std::move(step), true, true, true);
  view_.RedrawAll(true);
  view_.EnsureCellVisible(doc_.report.ptCurrent.x, doc_.report.ptCurrent.y);
}

// Switches which of the cell parts 0 to 3 is shown and edited. False means out of range or already
// active.
bool ReportEditor::SetEditState(int state) {
  if (state < 0 || state > 3 || state == doc_.editState) return false;
  // Closed before the switch, so that one typing step does not mix two parts.
  doc_.CloseTypingStep();
  doc_.editState = state;
  // The new part may have shorter text: a caret at 8 moves to 3 when the part holds "abc".
  if (!Empty()) GoToCurrent();
  view_.RedrawAll(false);
  return true;
}

}  // namespace qvbb
