/*
 * Turns mouse presses, moves and releases into selection changes and row or column resizing, and
 * tells whether a cell is selected. A press is tested against the cells first and the headers
 * second; hitKind_, hitColumn_ and hitRow_ keep the result and steer later moves until the release
 * clears the kind. Selection drags write the mode, anchor, range end and caret straight into
 * doc_.report, while a border drag moves a guide line and reaches the document once, on release.
 * Timer repeats the last point, so a still mouse beyond an edge keeps extending the selection.
 */
#include "report/report_editor.h"

#include <algorithm>

#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_pane_draw.h"
#include "report/text_format.h"

namespace qvbb {

namespace {

constexpr int kBorderSlack = 3;      // pixels either side of a border that take it
constexpr int kDragMargin = 100;     // the kept mouse point may lie this far outside the pane

}  // namespace

// ---- selection ------------------------------------------------------------------------

bool ReportEditor::IsCellSelected(int column, int row) const {
  const CQvbbData& r = doc_.report;
  if (r.nSelMode != kSelectRange) return false;
  const auto hits = [&](const Rect& a) {
    // A range may be stored with its end before its start: one dragged from D5 up to B2 is
    // compared as columns 1 to 3 and rows 1 to 4.
    const Rect n = a.Normalized();
    const bool allRows = n.top <= 0 && n.bottom >= r.nRowNum - 1;
    const bool allColumns = n.left <= 0 && n.right >= r.nColNum - 1;
    // Each area is tested alone, so a column counts as selected only if a single area spans every
    // row; two areas that cover it together do not.
    if (column < 0 && row < 0) return allRows && allColumns;
    if (row < 0) return column >= n.left && column <= n.right && allRows;
    if (column < 0) return row >= n.top && row <= n.bottom && allColumns;
    return column >= n.left && column <= n.right && row >= n.top && row <= n.bottom;
  };
  for (const Rect& a : r.aExtraArea)
    if (hits(a)) return true;
  return hits(r.Selection().Range());
}

// Settles the anchor and the further areas before StartSelection moves the range end. A plain
// press drops the further areas, Ctrl alone files the range so far and starts a new one, and Shift
// changes nothing, so the range grows from the old anchor. True only when a plain press removed
// areas.
bool ReportEditor::AddSelectionArea(int column, int row, KeyMods mods) {
  CQvbbData& r = doc_.report;
  if (!mods.shift && !mods.ctrl) {
    const bool had = !r.aExtraArea.empty();
    r.aExtraArea.clear();
    return had;
  }
  if (mods.ctrl && !mods.shift) {
    // Read before the mode is overwritten, because it decides what is filed.
    const bool hadRange = r.nSelMode == kSelectRange;
    r.nSelMode = kSelectRange;
    // The range so far (or the current cell) becomes a further area.
    r.aExtraArea.push_back(hadRange ? r.Selection().Range()
                                    : Rect{r.ptCurrent.x, r.ptCurrent.y, r.ptCurrent.x, r.ptCurrent.y});
    // A header press passes -1 for the open direction. Ctrl on the letter C gives the anchor {2,
    // 0}, and the range end set later in the last row completes the column.
    r.ptAnchor = {std::max(column, 0), std::max(row, 0)};
  }
  return false;
}

// Adds up sizes from the pane's first visible column and row until the point falls inside one.
// Outside the cell area the kind is None, and without a drag column and row stay untouched. During
// a drag they are still set, to -1 before the area and to the grid's count past the last cell,
// which ExtendSelection needs to choose a direction.
HitKind ReportEditor::HitTestCells(qvdraw::Point point, int& column, int& row) const {
  const CQvbbData& r = doc_.report;
  const PaneGeometry g = Geometry();
  const qvdraw::Rect area = g.CellArea();
  const bool inside = point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
  if (!inside && !dragging_) return HitKind::None;
  const ReportPane& pane = view_.Pane();
  column = -1;
  if (point.x >= area.left) {
    std::int64_t x = area.left;
    column = r.nColNum;
    for (int c = pane.firstColumn; c < r.nColNum; ++c) {
      const std::int64_t right = x + ColumnPixels(c);
      // A hidden column has width 0, so this half-open span is empty and no point lands on it.
      if (point.x >= x && point.x < right) {
        column = c;
        break;
      }
      x = right;
    }
  }
  row = -1;
  if (point.y >= area.top) {
    std::int64_t y = area.top;
    row = r.nRowNum;
    for (int rr = pane.firstRow; rr < r.nRowNum; ++rr) {
      const std::int64_t bottom = y + RowPixels(rr);
      if (point.y >= y && point.y < bottom) {
        row = rr;
        break;
      }
      y = bottom;
    }
  }
  const bool onCell = column >= 0 && column < r.nColNum && row >= 0 && row < r.nRowNum;
  if (!inside || !onCell) return HitKind::None;
  return (Point{column, row} == r.ptCurrent) ? HitKind::CurrentText : HitKind::Cell;
}

// A column letter or border comes back with row -1, a row number or border with column -1, and the
// corner with both. On None, column and row keep the caller's values. offset is the signed
// distance from the border, 0 for other hits.
HitKind ReportEditor::HitTestHeaders(qvdraw::Point point, int& column, int& row, int& offset) const {
  const CQvbbData& r = doc_.report;
  const PaneGeometry g = Geometry();
  const qvdraw::Size header = g.Header();
  const ReportPane& pane = view_.Pane();
  offset = 0;
  if (point.x < 0 || point.y < 0) return HitKind::None;
  if (point.x < header.width && point.y < header.height) {
    column = row = -1;
    return HitKind::Header;
  }
  if (point.y < header.height) {
    std::int64_t left = header.width;
    for (int c = pane.firstColumn; c < r.nColNum && left <= pane.clientWidth; ++c) {
      const std::int64_t right = left + ColumnPixels(c);
      // With the border at x 100, points up to 96 belong to the letter and 97 to 103 to the
      // border. Columns are tried from the left, so 100 to 103 go to this border although the next
      // column starts at 100.
      if (point.x >= left && point.x < right - kBorderSlack) {
        column = c;
        row = -1;
        return HitKind::Header;
      }
      if (point.x >= right - kBorderSlack && point.x <= right + kBorderSlack) {
        // A hidden next column shares this border: 100 to 103 take the hidden column c + 1, 97 to
        // 99 the visible column c. Of several hidden side by side, the first is taken.
        const bool nextHidden = c + 1 < r.nColNum && ColumnPixels(c + 1) == 0;
        offset = static_cast<int>(point.x - right);
        row = -1;
        if (nextHidden && point.x >= right) {
          column = c + 1;
          return HitKind::HiddenResize;
        }
        column = c;
        return HitKind::Resize;
      }
      left = right;
    }
    return HitKind::None;
  }
  if (point.x < header.width) {
    std::int64_t top = header.height;
    for (int rr = pane.firstRow; rr < r.nRowNum && top <= pane.clientHeight; ++rr) {
      const std::int64_t bottom = top + RowPixels(rr);
      if (point.y >= top && point.y < bottom - kBorderSlack) {
        row = rr;
        column = -1;
        return HitKind::Header;
      }
      if (point.y >= bottom - kBorderSlack && point.y <= bottom + kBorderSlack) {
        const bool nextHidden = rr + 1 < r.nRowNum && RowPixels(rr + 1) == 0;
        offset = static_cast<int>(point.y - bottom);
        column = -1;
        if (nextHidden && point.y >= bottom) {
          row = rr + 1;
          return HitKind::HiddenResize;
        }
        row = rr;
        return HitKind::Resize;
      }
      top = bottom;
    }
  }
  return HitKind::None;
}

// Tests in the same order as MouseDown, so the cursor announces what a press would start.
CursorShape ReportEditor::CursorAt(qvdraw::Point point) const {
  if (Empty()) return CursorShape::Arrow;
  int column = 0;
  int row = 0;
  int offset = 0;
  switch (HitTestCells(point, column, row)) {
    case HitKind::CurrentText: return CursorShape::IBeam;
    case HitKind::Cell: return CursorShape::Cell;
    default: break;
  }
  switch (HitTestHeaders(point, column, row, offset)) {
    case HitKind::Header: return CursorShape::Cell;
    case HitKind::Resize: return row < 0 ? CursorShape::ColumnResize : CursorShape::RowResize;
    case HitKind::HiddenResize: return row < 0 ? CursorShape::HiddenColumn : CursorShape::HiddenRow;
    default: return CursorShape::Arrow;
  }
}

void ReportEditor::MouseDown(qvdraw::Point point, KeyMods mods) {
  if (Empty()) return;
  // Done before the hit test, so even a press that lands on nothing closes the step.
  doc_.CloseTypingStep();
  int column = 0;
  int row = 0;
  int offset = 0;
  HitKind kind = HitTestCells(point, column, row);
  if (kind == HitKind::None) kind = HitTestHeaders(point, column, row, offset);
  if (kind == HitKind::None) return;
  hitKind_ = kind;
  hitColumn_ = column;
  hitRow_ = row;
  lastPoint_ = point;
  if (kind == HitKind::Resize || kind == HitKind::HiddenResize) {
    resizeRow_ = column < 0;
    resizeIndex_ = resizeRow_ ? row : column;
    resizeOffset_ = offset;
    TrackResize(0, point);
  } else {
    StartSelection(kind, column, row, point, mods);
  }
  // A plain click is a drag too, until MouseUp ends it.
  dragging_ = true;
  view_.StartDrag();
}

// Sets the selection that ExtendSelection then grows. A plain press replaces the old one; with
// Shift or Ctrl the anchor comes from AddSelectionArea and only the end is set here, not
// ptCurrent.
void ReportEditor::StartSelection(HitKind kind, int column, int row, qvdraw::Point point, KeyMods mods) {
  CQvbbData& r = doc_.report;
  AddSelectionArea(column, row, mods);
  const int lastColumn = r.nColNum - 1;
  const int lastRow = r.nRowNum - 1;
  if (!mods.shift && !mods.ctrl) {
    if (kind == HitKind::Header) {
      r.nSelMode = kSelectRange;
      if (column >= 0) {
        r.ptAnchor = {column, 0};
        r.ptRangeEnd = {column, lastRow};
        r.ptCurrent = {column, 0};
      } else if (row >= 0) {
        r.ptAnchor = {0, row};
        r.ptRangeEnd = {lastColumn, row};
        r.ptCurrent = {0, row};
      } else {
        r.ptAnchor = {0, 0};
        r.ptRangeEnd = {lastColumn, lastRow};
        r.ptCurrent = {0, 0};
      }
      r.nCaret = r.nFirstChar = 0;
      r.nTextSelStart = r.nTextSelEnd = 0;
      view_.RedrawAll(false);
      return;
    }
    r.ptAnchor = r.ptRangeEnd = {column, row};
    ClampRange();
    // Must be read before the mode is reset below; a vanished range needs every pane redrawn.
    const bool hadRange = r.nSelMode == kSelectRange;
    // CaretAt measures in the current cell's text, so the new cell has to be current by then.
    r.ptCurrent = {column, row};
    r.nSelMode = kSelectCell;
    // A plain click chooses the cell whole (the current one too): typing replaces it.
    ChooseCurrentCell();
    if (hadRange) {
      // After a range the old caret index is kept instead of the mouse's, limited to the visible
      // length: 9 becomes 4 in a text of 4 characters.
      r.nTextSelStart = r.nTextSelEnd = r.nCaret = std::clamp(r.nCaret, 0, VisibleLength(PlainText()));
      view_.RedrawAll(false);
      return;
    }
    r.nCaret = CaretAt(point.x);
    r.nTextSelStart = r.nTextSelEnd = r.nCaret;
    GoToCurrent();
    return;
  }
  // The range runs from the anchor to the far edge. With Shift, an anchor in C5 and a press on the
  // letter E give C5 to the last row of E, not whole columns.
  if (kind == HitKind::Header) {
    r.nSelMode = kSelectRange;
    if (column >= 0)
      r.ptRangeEnd = {column, lastRow};
    else if (row >= 0)
      r.ptRangeEnd = {lastColumn, row};
    else
      r.ptRangeEnd = {lastColumn, lastRow};
    r.nCaret = 0;
  } else if (kind == HitKind::CurrentText && r.nSelMode != kSelectRange) {
    r.nSelMode = kSelectText;
    r.nCaret = CaretAt(point.x);
    r.nTextSelEnd = r.nCaret;
    EditInsideCell();
  } else {
    r.nSelMode = kSelectRange;
    r.ptRangeEnd = {column, row};
  }
  ClampRange();
  view_.RedrawAll(false);
}

void ReportEditor::MouseMove(qvdraw::Point point) {
  lastPoint_ = point;
  if (Empty()) return;
  if (!dragging_) {
    view_.SetCursor(CursorAt(point));
    return;
  }
  if (hitKind_ == HitKind::Resize || hitKind_ == HitKind::HiddenResize)
    TrackResize(1, point);
  else
    ExtendSelection(point);
}

void ReportEditor::Timer() {
  if (dragging_ && hitKind_ != HitKind::Resize && hitKind_ != HitKind::HiddenResize) ExtendSelection(lastPoint_);
}

void ReportEditor::ExtendSelection(qvdraw::Point point) {
  CQvbbData& r = doc_.report;
  if (!dragging_ || Empty()) return;
  int column = 0;
  int row = 0;
  const HitKind kind = HitTestCells(point, column, row);
  const bool fromHeader = hitKind_ == HitKind::Header;
  if (kind == HitKind::CurrentText && !fromHeader) {
    const int before = r.nSelMode;
    // Coming back to the current cell gives up the range for an empty text selection at the caret,
    // which the next move extends.
    if (before == kSelectRange) {
      r.nSelMode = kSelectText;
      r.ptRangeEnd = r.ptCurrent;
      r.ptAnchor = r.ptCurrent;
      r.nTextSelStart = r.nTextSelEnd = r.nCaret;
      ClampRange();
      view_.RedrawAll(false);
      return;
    }
    r.nSelMode = kSelectText;
    r.nCaret = CaretAt(point.x);
    r.nTextSelEnd = r.nCaret;
    // A press at caret 3 that stays at 3 falls back to cell mode; reaching caret 5 selects from 3
    // to 5.
    if (before == kSelectCell && r.nTextSelStart == r.nTextSelEnd) r.nSelMode = kSelectCell;
    // Characters dragged over: editing inside the text (a press that did not move keeps
    // the cell chosen).
    if (r.nSelMode == kSelectText) EditInsideCell();
    GoToCurrent();
    return;
  }
  if (kind == HitKind::Cell && !fromHeader) {
    if (Point{column, row} != r.ptRangeEnd || r.nSelMode != kSelectRange) {
      r.nSelMode = kSelectRange;
      r.ptRangeEnd = {column, row};
      ClampRange();
      view_.RedrawAll(false);
    }
    return;
  }
  // Outside the cells, or a drag that started on a header.
  r.nSelMode = kSelectRange;
  const qvdraw::Rect area = Geometry().CellArea();
  // Only the row follows the mouse. The end's column stays the last one, set by the press, so
  // whole rows remain selected.
  if (fromHeader && hitColumn_ < 0 && hitRow_ >= 0 && row >= 0 && row < r.nRowNum) {
    r.ptRangeEnd.y = row;
    view_.RedrawAll(false);
  } else if (fromHeader && hitRow_ < 0 && hitColumn_ >= 0 && column >= 0 && column < r.nColNum) {
    r.ptRangeEnd.x = column;
    view_.RedrawAll(false);
  }
  const KeyMods drag{};
  // Beyond an edge the arrow-key moves take over. A drag from a column letter skips the vertical
  // ones and one from a row number the horizontal ones; from the corner both apply. Blank space
  // below the last row counts as below the pane.
  if (point.y < area.top && (!fromHeader || hitColumn_ < 0))
    MoveVertically(EditKey::Up, drag);
  else if ((point.y >= area.bottom || row >= r.nRowNum) && (!fromHeader || hitColumn_ < 0))
    MoveVertically(EditKey::Down, drag);
  if (point.x < area.left && (!fromHeader || hitRow_ < 0))
    MoveHorizontally(EditKey::Left, drag);
  else if ((point.x >= area.right || column >= r.nColNum) && (!fromHeader || hitRow_ < 0))
    MoveHorizontally(EditKey::Right, drag);
  const ReportPane& pane = view_.Pane();
  // The limited point still lies outside, so later ticks go the same way: in a pane 800 wide, x
  // 1500 becomes 900.
  lastPoint_.x = std::clamp(point.x, -kDragMargin, pane.clientWidth + kDragMargin);
  lastPoint_.y = std::clamp(point.y, -kDragMargin, pane.clientHeight + kDragMargin);
}

void ReportEditor::MouseUp(qvdraw::Point point) {
  if (Empty()) {
    dragging_ = false;
    hitKind_ = HitKind::None;
    return;
  }
  if (dragging_ && (hitKind_ == HitKind::Resize || hitKind_ == HitKind::HiddenResize)) TrackResize(2, point);
  if (doc_.report.nSelMode > kSelectCell) doc_.viewHooks.RefreshFormatBar();
  if (dragging_) view_.EndDrag();
  dragging_ = false;
  hitKind_ = HitKind::None;
}

// Runs a complete plain click, so no drag stays open; an existing text or range selection is left
// alone.
void ReportEditor::RightButtonDown(qvdraw::Point point) {
  if (Empty() || doc_.report.nSelMode != kSelectCell) return;
  MouseDown(point, {});
  MouseUp(point);
}

// Phase 0 is the press, 1 a move, 2 the release. resizeLine_ keeps the last position inside the
// cell area, and the release applies that one rather than its own point.
void ReportEditor::TrackResize(int phase, qvdraw::Point point) {
  const PaneGeometry g = Geometry();
  const qvdraw::Rect area = g.CellArea();
  // Taking off the grip distance keeps the border from jumping: taken at 102 with the border at
  // 100, it stands at 128 when the mouse is at 130. For a column starting at 40 that shows a width
  // of 88.
  const int position = (resizeRow_ ? point.y : point.x) - resizeOffset_;
  const qvdraw::Rect start = g.CellRect(resizeRow_ ? 0 : resizeIndex_, resizeRow_ ? resizeIndex_ : 0);
  const int origin = resizeRow_ ? start.top : start.left;
  if (phase < 2) {
    const bool inside = resizeRow_ ? position >= area.top && position < area.bottom
                                   : position >= area.left && position < area.right;
    if (!inside) return;
    resizeLine_ = position;
    view_.ShowResizeLine(resizeRow_, position);
    doc_.viewHooks.ShowResizeInfo({false, resizeRow_, resizeIndex_, position - origin, doc_.report.nScrFact});
    return;
  }
  view_.ShowResizeLine(resizeRow_, -1);
  doc_.viewHooks.ShowResizeInfo({true, resizeRow_, resizeIndex_, 0, doc_.report.nScrFact});
  // Still -1 when the line was never inside the cell area; there is nothing to apply then.
  if (resizeLine_ < 0) return;
  const int line = resizeLine_;
  resizeLine_ = -1;
  // A changed size shifts everything after it, so the current cell may have left the view and is
  // brought back after the rescale.
  if (doc_.DragBorder(resizeRow_, resizeIndex_, static_cast<std::int64_t>(line) - origin)) {
    view_.RedrawAll(true);
    view_.EnsureCellVisible(doc_.report.ptCurrent.x, doc_.report.ptCurrent.y);
  }
}

}  // namespace qvbb
