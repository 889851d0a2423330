// The undo journal of a report document: the two lists of steps, the snapshots of
// kind-10 steps, the change counters, and the builders and appliers of the steps that
// hold lists of old values.
#include <algorithm>
#include <utility>

#include "report/qvbb_doc.h"

using qvbb::UndoKind;
using qvbb::UndoValue;

namespace {

// An index past the end reads as T{}, that is as zero. The builders look up old values through
// this, so an element that the old list did not have yet counts as having been zero.
template <class T>
T ValueAt(const std::vector<T>& list, std::size_t index) {
  return index < list.size() ? list[index] : T{};
}

// An index of a step inside an array of `size` elements (steps come from memory, yet an
// applier never writes outside the grid whatever they hold).
bool Inside(std::int64_t index, std::size_t size) {
  return index >= 0 && static_cast<std::uint64_t>(index) < size;
}

}  // namespace

void CQvbbDoc::TakePosition(CUndoStep& step) const {
  step.caret = report.nCaret;
  step.column = report.ptCurrent.x;
  step.row = report.ptCurrent.y;
}

void CQvbbDoc::RestorePosition(const CUndoStep& step) {
  report.nCaret = step.caret;
  report.ptCurrent = {step.column, step.row};
}

// Steps and snapshots go together, because a Structure step finds its report copy only by its
// order in the snapshot list of the same side. The change counters and structureChanges are left
// as they are.
void CQvbbDoc::ClearUndo() {
  undo_.clear();
  redo_.clear();
  undoSnapshots_.clear();
  redoSnapshots_.clear();
}

// Stamps the step with the present edit state and appends it to one side. A new change passes
// clearRedo, because the waiting redo steps were made for a report that no longer exists; UndoRedo
// passes false, since a redo must keep the steps still waiting behind it.
void CQvbbDoc::PushUndo(CUndoStep step, bool takePosition, bool undoSide, bool clearRedo) {
  if (undoSide && clearRedo) {
    redo_.clear();
    redoSnapshots_.clear();
  }
  if (takePosition) TakePosition(step);
  step.editState = editState;
  // Copied now because the step is moved into its list before CountChange needs both values.
  const UndoKind kind = step.kind;
  const int state = step.editState;
  if (undoSide) {
    if (undo_.size() >= static_cast<std::size_t>(kUndoLimit)) {
      // The front snapshot belongs to the oldest Structure step, so the two are dropped together;
      // otherwise a report copy without a step would stay in memory. The counters are not lowered
      // here, as the dropped step's change is still in the report.
      if (undo_.front().kind == UndoKind::Structure && !undoSnapshots_.empty())
        undoSnapshots_.erase(undoSnapshots_.begin());
      undo_.erase(undo_.begin());
    }
    undo_.push_back(std::move(step));
  } else {
    redo_.push_back(std::move(step));
  }
  // Landing on the undo side counts +1 and landing on the redo side -1, so a change that is made,
  // undone and redone adds up to 1, 0, 1. Structure steps are followed through structureChanges
  // instead.
  if (kind != UndoKind::Structure) CountChange(undoSide, state, kind);
}

bool CQvbbDoc::PopUndo(CUndoStep& step, bool undoSide) {
  std::vector<CUndoStep>& list = undoSide ? undo_ : redo_;
  if (list.empty()) return false;
  step = std::move(list.back());
  list.pop_back();
  return true;
}

// Looks at the newest step only, as ContinuesTyping does. Once it is closed, the next keystroke
// records a step of its own even in the same cell.
void CQvbbDoc::CloseTypingStep() {
  if (!undo_.empty() && undo_.back().kind == UndoKind::Typing) undo_.back().kind = UndoKind::CellClosed;
}

// Example: a typing step in state 0 moves counters 0, 3 and 1, while one in state 2 moves counters
// 2 and 1. A read-only document counts nothing, and an index outside the counters is ignored.
void CQvbbDoc::CountChange(bool add, int state, UndoKind kind) {
  if (readOnly) return;
  const int d = add ? 1 : -1;
  const auto bump = [&](int index) {
    if (index >= 0 && index < kCounterCount) counters[static_cast<std::size_t>(index)] += d;
  };
  switch (kind) {
    case UndoKind::CellClosed:
    case UndoKind::Typing:
    case UndoKind::Block:
      bump(state);
      if (state == 0) bump(3);
      break;
    // Calculation and Audit return early and so skip the counter of their own kind: a calculation
    // moves counters 1 and 3 with subTable, or 1 and 0 without it.
    case UndoKind::Calculation:
      bump(1);
      bump(subTable ? 3 : 0);
      return;
    case UndoKind::Audit:
      bump(2);
      return;
    default:
      break;
  }
  // Every other kind, the cell kinds included, also counts in its own counter. An open
  // typing step (1) counts as the closed step (0) it becomes, so that closing it between
  // recording and undoing leaves the counters in balance.
  bump((kind == UndoKind::Typing ? 0 : static_cast<int>(kind)) + 1);
}

bool CQvbbDoc::ContinuesTyping(int column, int row) const {
  if (undo_.empty()) return false;
  const CUndoStep& last = undo_.back();
  return last.kind == UndoKind::Typing && last.column == column && last.row == row && last.editState == editState;
}

// While typing continues, the step on the list already holds the text from before the run, so
// nothing more is recorded: a cell going from "7" to "71" to "712" leaves one step holding "7".
// The position is not taken from the report, because the step must name the cell given by the
// caller.
void CQvbbDoc::RecordCellChange(UndoKind kind, int column, int row, int caret, std::string before) {
  if (kind == UndoKind::Typing && ContinuesTyping(column, row)) return;
  CUndoStep step;
  step.kind = kind;
  step.column = column;
  step.row = row;
  step.caret = caret;
  step.text = std::move(before);
  PushUndo(std::move(step), false, true, true);
}

bool CQvbbDoc::RecordBlockChange(const CQvbbData& before, UndoKind kind) {
  // The step holds the cells as they were: the change from the report now back to before.
  return RecordChangeBack(report.BuildChange(before), kind);
}

bool CQvbbDoc::RecordBlockChange(CellTextsBefore&& before, UndoKind kind) {
  return RecordChangeBack(report.BuildChangeBack(std::move(before)), kind);
}

// An empty change records nothing and leaves the redo steps alone. Column and row keep the
// top-left corner of the change, which UndoRedo later hands to ApplyChange as the place to write
// it.
bool CQvbbDoc::RecordChangeBack(CQvbbChange back, UndoKind kind) {
  if (back.Empty()) return false;
  CUndoStep step;
  step.kind = kind;
  step.column = back.Left();
  step.row = back.Top();
  step.caret = report.nCaret;
  step.change = std::move(back);
  PushUndo(std::move(step), false, true, true);
  return true;
}

// Keeps only the sizes that differ, each with its old value; selector 0 is a width and 1 a height.
// Widths of {80, 80} that became {80, 120} give the single entry {0, 1, 80, 0}. The result is
// false when nothing differs.
bool CQvbbDoc::BuildSizeChange(const std::vector<std::int32_t>& widthsBefore,
                               const std::vector<std::int32_t>& heightsBefore, CUndoStep& step) const {
  step.kind = UndoKind::Sizes;
  step.values.clear();
  for (std::size_t c = 0; c < report.aColWidth.size(); ++c)
    if (ValueAt(widthsBefore, c) != report.aColWidth[c])
      step.values.push_back({0, static_cast<std::int64_t>(c), ValueAt(widthsBefore, c), 0});
  for (std::size_t r = 0; r < report.aRowHeight.size(); ++r)
    if (ValueAt(heightsBefore, r) != report.aRowHeight[r])
      step.values.push_back({1, static_cast<std::int64_t>(r), ValueAt(heightsBefore, r), 0});
  return !step.values.empty();
}

bool CQvbbDoc::BuildCellAttrChange(const std::vector<qvbb::Pair>& layoutBefore,
                                   const std::vector<qvbb::Pair>& firstBefore,
                                   const std::vector<qvbb::Pair>& lastBefore, CUndoStep& step) const {
  step.kind = UndoKind::CellAttributes;
  step.values.clear();
  const std::vector<qvbb::Pair>* before[3] = {&layoutBefore, &firstBefore, &lastBefore};
  const std::vector<qvbb::Pair>* now[3] = {&report.aLayout, &report.aBlockFirst, &report.aBlockLast};
  // The three arrays may differ in length, so the loop runs to the longest and skips an array that
  // has already ended. The selector stored with each value is the array's place in `now`, the same
  // order that ApplyCellAttrChange uses.
  const std::size_t cells = std::max({now[0]->size(), now[1]->size(), now[2]->size()});
  for (std::size_t i = 0; i < cells; ++i)
    for (int which = 0; which < 3; ++which) {
      if (i >= now[which]->size()) continue;
      const qvbb::Pair old = ValueAt(*before[which], i);
      if (old != (*now[which])[i]) step.values.push_back({which, static_cast<std::int64_t>(i), old.first, old.second});
    }
  return !step.values.empty();
}

bool CQvbbDoc::BuildGridChange(const std::vector<qvbb::Pair>& stylesBefore,
                               const std::vector<qvbb::ColorPair>& coloursBefore,
                               const std::vector<QvColor>& backsBefore, CUndoStep& step) const {
  step.kind = UndoKind::GridLines;
  step.values.clear();
  const int columns = std::max(report.nColNum, 0);
  const int rows = std::max(report.nRowNum, 0);
  // Both loops include their upper bound because line points also lie on the right and bottom
  // edges: 3 columns and 2 rows have 4 by 3 points but only 3 by 2 cells.
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      // Points are numbered with one more per row than cells. With 3 columns, column 1 of row 2 is
      // point 1 + 2 * 4 = 9 but cell 1 + 2 * 3 = 7, so the two indexes must not be mixed.
      // Selectors 0 and 1 carry a point index, selector 2 a cell index.
      const std::size_t point = static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * (columns + 1);
      if (point < report.aLineStyle.size()) {
        const qvbb::Pair old = ValueAt(stylesBefore, point);
        if (old != report.aLineStyle[point])
          step.values.push_back({0, static_cast<std::int64_t>(point), old.first, old.second});
      }
      if (point < report.aLineColor.size()) {
        const qvbb::ColorPair old = ValueAt(coloursBefore, point);
        if (old != report.aLineColor[point])
          step.values.push_back({1, static_cast<std::int64_t>(point), old.first, old.second});
      }
      if (r < rows && c < columns) {
        const std::size_t cell = static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * columns;
        if (cell < report.aBackColor.size()) {
          const QvColor old = ValueAt(backsBefore, cell);
          if (old != report.aBackColor[cell]) step.values.push_back({2, static_cast<std::int64_t>(cell), old, 0});
        }
      }
    }
  return !step.values.empty();
}

// There is one array, so the selector is always 0 and ApplyNumberFormatChange does not read it.
bool CQvbbDoc::BuildNumberFormatChange(const std::vector<qvbb::Pair>& formatsBefore, CUndoStep& step) const {
  step.kind = UndoKind::NumberFormats;
  step.values.clear();
  for (std::size_t i = 0; i < report.aNumFormat.size(); ++i) {
    const qvbb::Pair old = ValueAt(formatsBefore, i);
    if (old != report.aNumFormat[i]) step.values.push_back({0, static_cast<std::int64_t>(i), old.first, old.second});
  }
  return !step.values.empty();
}

void CQvbbDoc::ApplySizeChange(const CUndoStep& step) {
  for (const UndoValue& v : step.values) {
    const bool column = v.selector == 0;
    std::vector<std::int32_t>& sizes = column ? report.aColWidth : report.aRowHeight;
    const int count = column ? report.nColNum : report.nRowNum;
    // An entry must fit both the present column or row count and the real length of the array,
    // since the two are not assumed to agree. Entries that do not fit are skipped and the rest
    // still applied.
    if (v.index < count && Inside(v.index, sizes.size()))
      sizes[static_cast<std::size_t>(v.index)] = static_cast<std::int32_t>(v.first);
  }
  RestorePosition(step);
}

void CQvbbDoc::ApplyCellAttrChange(const CUndoStep& step) {
  std::vector<qvbb::Pair>* arrays[3] = {&report.aLayout, &report.aBlockFirst, &report.aBlockLast};
  const int cells = report.CellCount();
  for (const UndoValue& v : step.values) {
    // The selector is tested before it indexes the array of three pointers. A negative cell index
    // passes this line and is caught by Inside.
    if (v.selector < 0 || v.selector > 2 || v.index >= cells) continue;
    std::vector<qvbb::Pair>& list = *arrays[v.selector];
    if (Inside(v.index, list.size()))
      list[static_cast<std::size_t>(v.index)] = {static_cast<std::int32_t>(v.first), static_cast<std::int32_t>(v.second)};
  }
  RestorePosition(step);
}

void CQvbbDoc::ApplyGridChange(const CUndoStep& step) {
  const int cells = report.CellCount();
  const int points = report.PointCount();
  for (const UndoValue& v : step.values) {
    // The conversion may wrap for a negative index; `i` is used only after Inside has accepted
    // v.index.
    const auto i = static_cast<std::size_t>(v.index);
    if (v.selector == 0 && v.index < points && Inside(v.index, report.aLineStyle.size())) {
      report.aLineStyle[i] = {static_cast<std::int32_t>(v.first), static_cast<std::int32_t>(v.second)};
    } else if (v.selector == 1 && v.index < points && Inside(v.index, report.aLineColor.size())) {
      report.aLineColor[i] = {static_cast<QvColor>(v.first), static_cast<QvColor>(v.second)};
    } else if (v.selector == 2 && v.index < cells && Inside(v.index, report.aBackColor.size())) {
      report.aBackColor[i] = static_cast<QvColor>(v.first);
    }
  }
  RestorePosition(step);
}

void CQvbbDoc::ApplyNumberFormatChange(const CUndoStep& step) {
  const int cells = report.CellCount();
  for (const UndoValue& v : step.values)
    if (v.index < cells && Inside(v.index, report.aNumFormat.size()))
      report.aNumFormat[static_cast<std::size_t>(v.index)] = {static_cast<std::int32_t>(v.first),
                                                              static_cast<std::int32_t>(v.second)};
  RestorePosition(step);
}

// Call this before the report is altered: the copy taken here is what an undo puts back. The step
// itself holds only the rectangle, and the caret and current cell return with the copy.
void CQvbbDoc::RecordStructureChange(const qvbb::Rect& change) {
  CUndoStep step;
  step.kind = UndoKind::Structure;
  step.structure = change;
  // The oldest snapshot leaves with its step when the list is full: push the step first.
  PushUndo(std::move(step), true, true, true);
  undoSnapshots_.push_back(report);
  structureChanges.push_back(change);
}

// Takes the newest step of one side, applies it, turns it into its own reverse and pushes that to
// the other side. One routine therefore serves both directions, and `undo` only selects the lists.
qvbb::UndoOutcome CQvbbDoc::UndoRedo(bool undo) {
  using qvbb::UndoOutcome;
  CUndoStep step;
  if (!PopUndo(step, undo)) return UndoOutcome::Nothing;
  // Set before PushUndo stamps the step again, so the reverse step carries the same state and
  // CountChange lowers the very counters that the recording raised.
  editState = step.editState;
  UndoOutcome outcome = UndoOutcome::Nothing;
  bool takePosition = false;
  switch (step.kind) {
    case UndoKind::CellClosed:
    case UndoKind::Typing: {
      const int index = report.CellIndex(step.column, step.row);
      if (index >= 0) {
        // The swap puts the old text into the cell and leaves the replaced text in the step, which
        // is then ready for the opposite direction.
        std::swap(report.aCell[static_cast<std::size_t>(index)], step.text);
        report.ptCurrent = {step.column, step.row};
        report.nCaret = step.caret;
        report.nSelMode = qvbb::kSelectCell;
        report.nTextSelStart = report.nTextSelEnd = step.caret;
        report.ptAnchor = report.ptRangeEnd = report.ptCurrent;
        outcome = UndoOutcome::Cell;
      }
      // The step that comes back is closed: typing after a redo starts a new one.
      step.kind = UndoKind::CellClosed;
      takePosition = true;
      break;
    }
    case UndoKind::Block:
    case UndoKind::Calculation:
    case UndoKind::Audit: {
      // ApplyChange gives back the change that reverses it. takePosition stays false, so column
      // and row remain the corner needed for the next application.
      step.change = report.ApplyChange(step.change, step.column, step.row);
      if (!step.change.Empty()) {
        report.ptCurrent = {step.column, step.row};
        report.nSelMode = qvbb::kSelectCell;
        report.nCaret = report.nTextSelStart = report.nTextSelEnd = 0;
        report.ptAnchor = report.ptRangeEnd = report.ptCurrent;
        outcome = UndoOutcome::Block;
      }
      break;
    }
    case UndoKind::Sizes: {
      // Copied before the step is applied; comparing these copies with the report afterwards
      // yields the reverse step. For a width that went from 80 to 120, the undo writes 80 and the
      // reverse step holds 120.
      const auto widths = report.aColWidth;
      const auto heights = report.aRowHeight;
      ApplySizeChange(step);
      // Starts as a copy so that the remaining fields survive; the builder replaces only kind and
      // values. Its result is ignored because a step without differences still moves to the other
      // side, which keeps the counters in balance.
      CUndoStep back = step;
      (void)BuildSizeChange(widths, heights, back);
      step = std::move(back);
      takePosition = true;
      outcome = UndoOutcome::Sizes;
      break;
    }
    case UndoKind::CellAttributes: {
      const auto layout = report.aLayout;
      const auto first = report.aBlockFirst;
      const auto last = report.aBlockLast;
      ApplyCellAttrChange(step);
      CUndoStep back = step;
      (void)BuildCellAttrChange(layout, first, last, back);
      step = std::move(back);
      takePosition = true;
      outcome = UndoOutcome::Layout;
      break;
    }
    case UndoKind::GridLines: {
      const auto styles = report.aLineStyle;
      const auto colours = report.aLineColor;
      const auto backs = report.aBackColor;
      ApplyGridChange(step);
      CUndoStep back = step;
      (void)BuildGridChange(styles, colours, backs, back);
      step = std::move(back);
      takePosition = true;
      outcome = UndoOutcome::Layout;
      break;
    }
    case UndoKind::NumberFormats: {
      const auto formats = report.aNumFormat;
      ApplyNumberFormatChange(step);
      CUndoStep back = step;
      (void)BuildNumberFormatChange(formats, back);
      step = std::move(back);
      takePosition = true;
      outcome = UndoOutcome::Layout;
      break;
    }
    case UndoKind::Structure: {
      std::vector<CQvbbData>& from = undo ? undoSnapshots_ : redoSnapshots_;
      std::vector<CQvbbData>& to = undo ? redoSnapshots_ : undoSnapshots_;
      if (from.empty()) return UndoOutcome::Nothing;  // no snapshot: the step cannot be applied
      // After the swap the snapshot slot holds the report as it was a moment ago, and that moves
      // to the other side. Each Structure step thus keeps exactly one report copy, without copying
      // the grid again.
      std::swap(report, from.back());
      to.push_back(std::move(from.back()));
      from.pop_back();
      if (undo) {
        if (!structureChanges.empty()) {
          structureChanges.pop_back();
        } else {
          // Saved since: the file now differs from the report by the opposite change.
          const qvbb::Rect& s = step.structure;
          // A change recorded as {0, 4, 0, 2} is entered here as {0, 4, 0, -2}.
          structureChanges.push_back({s.left, s.top, -s.right, -s.bottom});
        }
      } else {
        structureChanges.push_back(step.structure);
      }
      outcome = UndoOutcome::Structure;
      break;
    }
  }
  // The reverse goes to the opposite side. clearRedo is false, or one redo would throw away all
  // the others.
  PushUndo(std::move(step), takePosition, !undo, false);
  return outcome;
}
