/*
 * Reads and changes the alignment codes and block ends of report cells. SelectedBlock and
 * ClampToGrid turn a selection or a raw rectangle into one inside the grid, whose cells
 * ForEachCell then visits. SetAlignment first dissolves the blocks it touches and only then writes
 * new codes, so that the rest of a broken block does not keep its spanning code. aLayout,
 * aBlockFirst and aBlockLast run in parallel under one cell index, which is why HasCells checks
 * their sizes first.
 */
#include "report/cell_alignment.h"

#include <algorithm>

namespace qvbb {

namespace {

// The three arrays must be equally long and cover the grid, since one index is used for all of
// them; arrays longer than the grid are accepted.
bool HasCells(const CQvbbData& r) {
  return r.nRowNum > 0 && r.nColNum > 0 && r.aLayout.size() >= static_cast<std::size_t>(r.CellCount()) &&
         r.aBlockFirst.size() == r.aLayout.size() && r.aBlockLast.size() == r.aLayout.size();
}

bool IsRange(const Selection& s) { return s.mode == kSelectRange; }

// Code a single cell can hold: a spanning code becomes its plain form.
int Unspanned(int code) { return code >= 0 ? code % 4 : code; }

// Goes row by row with both corners included and skips positions for which CellIndex gives a
// negative index.
template <typename F>
void ForEachCell(const CQvbbData& r, const Rect& area, F&& f) {
  for (int row = area.top; row <= area.bottom; ++row)
    for (int column = area.left; column <= area.right; ++column) {
      const int i = r.CellIndex(column, row);
      if (i >= 0) f(column, row, static_cast<std::size_t>(i));
    }
}

}  // namespace

// The area is taken by value, so a caller may pass the same variable as input and result. With 5
// columns and 4 rows, (-2, 1, 9, 2) becomes (0, 1, 4, 2). On false the result is left untouched.
bool ClampToGrid(const CQvbbData& report, Rect area, Rect& clamped) {
  area = area.Normalized();
  if (report.nRowNum <= 0 || report.nColNum <= 0) return false;
  if (area.right < 0 || area.bottom < 0 || area.left >= report.nColNum || area.top >= report.nRowNum) return false;
  clamped = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, report.nColNum - 1),
             std::min(area.bottom, report.nRowNum - 1)};
  return true;
}

// Further areas are ignored here; callers that accept them go through extraAreas themselves.
bool SelectedBlock(const CQvbbData& report, const Selection& selection, Rect& block) {
  if (IsRange(selection)) return ClampToGrid(report, selection.Range(), block);
  if (report.CellIndex(selection.current.x, selection.current.y) < 0) return false;
  block = {selection.current.x, selection.current.y, selection.current.x, selection.current.y};
  return true;
}

AlignmentState GetAlignmentState(const CQvbbData& report, const Selection& selection) {
  AlignmentState state;
  if (!HasCells(report)) return state;
  state.multiple = IsRange(selection) && !selection.extraAreas.empty();
  Rect block;
  if (!SelectedBlock(report, selection, block)) return state;
  // The top left cell of the main block is the reference, even when further areas are selected.
  state.codes = report.aLayout[static_cast<std::size_t>(report.CellIndex(block.left, block.top))];
  if (!IsRange(selection)) {
    state.sameHorizontal = state.codes.first <= 3;
    state.sameVertical = state.codes.second <= 3;
    return state;
  }
  std::vector<Rect> areas = selection.extraAreas;
  areas.push_back(block);
  for (const Rect& area : areas) {
    Rect clamped;
    if (!ClampToGrid(report, area, clamped)) continue;
    ForEachCell(report, clamped, [&](int, int, std::size_t i) {
      if (report.aLayout[i].first != state.codes.first) state.sameHorizontal = false;
      if (report.aLayout[i].second != state.codes.second) state.sameVertical = false;
    });
    // The flags only ever go from true to false, so once both are down the remaining areas cannot
    // change the answer.
    if (!state.sameHorizontal && !state.sameVertical) break;
  }
  return state;
}

bool SetAlignment(CQvbbData& report, const Selection& selection, int horizontal, int vertical, bool setHorizontal,
                  bool setVertical) {
  if (!HasCells(report) || (!setHorizontal && !setVertical)) return false;
  if (!IsRange(selection)) {
    const int i = report.CellIndex(selection.current.x, selection.current.y);
    if (i < 0) return false;
    const Pair old = report.aLayout[static_cast<std::size_t>(i)];
    // Taken from the old codes before anything is cleared, so the axis not asked for keeps its
    // value. Horizontal 6 becomes 2 and vertical 4 becomes 0.
    const Pair codes{setHorizontal ? Unspanned(horizontal) : old.first, setVertical ? Unspanned(vertical) : old.second};
    if (codes == old) return false;
    // Must run before the new codes are stored, because it sets the cleared axes of this cell to 0
    // as well.
    ClearSpan(report, selection.current.x, selection.current.y, setHorizontal, setVertical);
    report.aLayout[static_cast<std::size_t>(i)] = codes;
    return true;
  }
  Rect block;
  if (!SelectedBlock(report, selection, block)) return false;
  std::vector<Rect> areas;
  if (!selection.extraAreas.empty()) {
    // Refused before the first write, so the report is still unchanged.
    if ((setHorizontal && horizontal > 3) || (setVertical && vertical > 3)) return false;
    for (const Rect& area : selection.extraAreas) {
      Rect clamped;
      if (ClampToGrid(report, area, clamped)) areas.push_back(clamped);
    }
  }
  areas.push_back(block);
  for (const Rect& area : areas) {
    // Blocks that reach beyond the area are dissolved as a whole; otherwise their outer cells
    // would still name columns or rows that now belong to another block.
    ClearSpansInRange(report, area, setHorizontal, setVertical);
    ApplyAlignment(report, horizontal, vertical, area, setHorizontal, setVertical);
  }
  // A range counts as changed even when its cells already had these codes.
  return true;
}

// The codes are read afresh at each cell: after the first cell of an intact block has cleared it,
// the others read 0 and are passed over.
void ClearSpansInRange(CQvbbData& report, Rect range, bool horizontal, bool vertical) {
  if (!HasCells(report) || !ClampToGrid(report, range, range)) return;
  ForEachCell(report, range, [&](int column, int row, std::size_t i) {
    const bool h = horizontal && report.aLayout[i].first > 3;
    const bool v = vertical && report.aLayout[i].second > 3;
    if (h || v) ClearSpan(report, column, row, h, v);
  });
}

void ClearSpan(CQvbbData& report, int column, int row, bool horizontal, bool vertical) {
  if (!HasCells(report)) return;
  const int i = report.CellIndex(column, row);
  if (i < 0) return;
  const Pair layout = report.aLayout[static_cast<std::size_t>(i)];
  const Pair first = report.aBlockFirst[static_cast<std::size_t>(i)];
  const Pair last = report.aBlockLast[static_cast<std::size_t>(i)];
  // The span grows on both axes, whichever is being cleared. For a cell in a block of columns 1 to
  // 3 and rows 2 to 4, clearing only the horizontal axis resets it in all nine cells and leaves
  // their vertical codes alone.
  Rect span{column, row, column, row};
  if (layout.first > 3) span.left = first.first, span.right = last.first;
  if (layout.second > 3) span.top = first.second, span.bottom = last.second;
  // A block that does not hold the cell is damaged data: only the cell itself leaves it.
  if (span.left > column || span.right < column || span.top > row || span.bottom < row) span = {column, row, column, row};
  if (!ClampToGrid(report, span, span)) return;
  ForEachCell(report, span, [&](int, int, std::size_t k) {
    if (horizontal) {
      report.aLayout[k].first = 0;
      report.aBlockFirst[k].first = 0;
      report.aBlockLast[k].first = 0;
    }
    if (vertical) {
      report.aLayout[k].second = 0;
      report.aBlockFirst[k].second = 0;
      report.aBlockLast[k].second = 0;
    }
  });
}

// Does not dissolve blocks already there; SetAlignment does that beforehand. The range is clamped
// first, so the stored ends lie inside the grid. Horizontal code 6 on columns 1 to 3 stores first
// 1 and last 3 in each cell, while code 2 stores 0 and 0.
void ApplyAlignment(CQvbbData& report, int horizontal, int vertical, Rect range, bool setHorizontal,
                    bool setVertical) {
  if (!HasCells(report) || !ClampToGrid(report, range, range)) return;
  ForEachCell(report, range, [&](int, int, std::size_t i) {
    if (setHorizontal) {
      report.aLayout[i].first = horizontal;
      report.aBlockFirst[i].first = horizontal > 3 ? range.left : 0;
      report.aBlockLast[i].first = horizontal > 3 ? range.right : 0;
    }
    if (setVertical) {
      report.aLayout[i].second = vertical;
      report.aBlockFirst[i].second = vertical > 3 ? range.top : 0;
      report.aBlockLast[i].second = vertical > 3 ? range.bottom : 0;
    }
  });
}

}  // namespace qvbb
