/*
 * Copies and cuts the selection and pastes clipboard text or the current value into cells.
 * PasteClipboard takes one of three paths: a single value goes in at the caret, a smaller block
 * overwrites existing cells, and a block as wide as the grid pasted at column 0 brings its own new
 * rows. Both block paths write through PasteBlock, which, like the two fill commands, stores each
 * accepted value with SetAndCommit. The single value is only set, so its commit waits until the
 * edit cell is left, and it is the one paste here that calls PushUndo.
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

// A clipboard text as rows of cells: line ends normalised as CountTextRowsCols does
// (CR LF, LF CR and a lone CR each end a line), rows split at LF, cells at TAB.
std::vector<std::vector<std::string>> SplitBlock(const std::string& text) {
  // Starting with one row gives endCell a row to append to from the first character on. A final
  // line end leaves an extra row with one empty cell, so callers limit themselves to their own row
  // count.
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  auto endCell = [&] { rows.back().push_back(std::move(cell)); cell.clear(); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // Two different line-end characters in a row count as one end, while two equal ones, such as
      // LF LF, are two ends with an empty row between.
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

// Rows of a block may differ in length, so a missing cell reads as empty. The reference is either
// to the static string or into rows, and the latter must outlive its use.
const std::string& BlockCell(const std::vector<std::vector<std::string>>& rows, int row, int col) {
  static const std::string empty;
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return empty;
  const auto& cells = rows[static_cast<std::size_t>(row)];
  if (col < 0 || static_cast<std::size_t>(col) >= cells.size()) return empty;
  return cells[static_cast<std::size_t>(col)];
}

}  // namespace

// ---- clipboard -----------------------------------------------------------------------------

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
        // Every row ends with a line feed, the last one too: a block of two by two gives a TAB b
        // LF c TAB d LF.
        text += col < c2 ? '\t' : '\n';
      }
  }
  source_->SetClipboardText(text);
  return true;
}

bool GridEditor::CopyFromCommand() {
  bool copied = false;
  // The first result says whether the source handled the copy and copied says how it went; a
  // handled copy that failed does not fall back to CopySelection.
  return source_->CopyThroughSource(copied) ? copied : CopySelection();
}

bool GridEditor::CutSelection() {
  // The copy comes first, so nothing is deleted when it fails.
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
  int rows = 0;
  int cols = 0;
  CountTextRowsCols(text, rows, cols);
  if (rows == 1 && cols == 1) {
    if (!source_->CanEditCell(s.row, s.col, s.region)) return;
    const std::string insert = GetTextCell(text, 0, 0);
    const CellInfo info = Info(s.row, s.col, s.region);
    // The value takes the place of the selected characters (a chosen cell's whole text);
    // a value the cell refuses changes nothing.
    const SelectedSpan span = SpanInCell(info.text);
    if (HasControlChar(insert) ||
        !CheckDataType(insert, span.rest, span.from, info.type, info.maxLength, info.decimals))
      return;
    // Taken before SetCellText, since undo needs the old text and a caret that fits it.
    const CGridUndoRecord before{SnapToChar(info.text, s.caret), s.row, s.col, s.region, info.text};
    // With characters 2 to 4 of abcdef selected and XY1 pasted, rest is abef and from is 2, so the
    // cell becomes abXY1ef with the caret at 5.
    const int after = span.from + GbkLength(insert);
    source_->SetCellText(s.row, s.col, s.region, InsertAtPos(span.rest, span.from, insert));
    CollapseAt(after);
    s.modified = true;
    PushUndo(before);
    return;
  }
  if (s.region != RegionName::TEXT) return;
  // In a grid of three columns, a block three wide overwrites cells when pasted at column 1 but
  // inserts rows at column 0.
  if (s.col != 0 || cols < source_->Columns()) {
    PasteBlock(text, rows, cols, s.row, s.col);
    s.caret = s.anchorPos = 0;
    source_->Repaint();
    s.modified = true;
    return;
  }
  if (!source_->CanAddRows()) return;
  // The edit cell is addressed by its row, so its change must be reported before the rows move.
  CommitEditCell();
  // Read before the body grows, because InsertRows is given the last old row. Pasting 2 rows at
  // row 1 of 5 sets 7 rows, calls InsertRows(1, 4, 2), fills rows 1 and 2 and leaves row 3
  // current.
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

// Whatever reaches past the last row or column is dropped, and a cell that cannot be edited or
// refuses its value is skipped without stopping the rest.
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

// The text is stored first, so OnCellCommitted is called when the new value has already been
// handed to the source.
void GridEditor::SetAndCommit(int row, int col, RegionName region, const std::string& text) {
  source_->SetCellText(row, col, region, text);
  source_->OnCellCommitted(text, row, col, region);
}

void GridEditor::PasteIntoCells() {
  GridEditState& s = state_;
  if (!SameRegion() || !s.editable) return;
  const std::string text = source_->ClipboardText();
  int rows = 0, cols = 0;
  CountTextRowsCols(text, rows, cols);
  if (text.empty() || rows != 1 || cols != 1) return;
  const std::string value = GetTextCell(text, 0, 0);
  // Without a block, anchor and current cell coincide and the loops cover just that one cell.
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
  // The value comes from the current cell, not the clipboard, and is copied before the loop so
  // that commits made on the way cannot change what later rows receive.
  const std::string value = Info(s.row, s.col, RegionName::TEXT).text;
  const int columns = source_->Columns();
  for (int row = 0; row < source_->BodyRows(); ++row) {
    if (!source_->CanEditCell(row, s.col, RegionName::TEXT)) continue;
    bool holds = false;
    // Rows whose cells are all empty are passed over, so the fill does not put values into unused
    // rows.
    for (int col = 0; col < columns && !holds; ++col) holds = !Info(row, col, RegionName::TEXT).text.empty();
    if (holds && Accepts(value, Info(row, s.col, RegionName::TEXT))) SetAndCommit(row, s.col, RegionName::TEXT, value);
  }
  s.caret = s.anchorPos = 0;
  s.modified = true;
  source_->Repaint();
}

}  // namespace docframe
