/*
 * Holds the grid's arrays to its row and column counts, compares two grids group by group, and
 * turns differing cell texts into changes that can be applied and undone. Reads and writes of one
 * cell go through CellIndex, which checks the counts and the real length of aCell. BuildChange and
 * BuildChangeBack first gather the differing cells in a CellBounds, then fill a change of that
 * size. ApplyChange writes such a change and hands back its inverse, which restores the old texts
 * when applied in turn.
 */
#include "report/bb_data.h"

#include <algorithm>
#include <limits>

namespace qvbb {

Rect Rect::Normalized() const {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Puts the corners in order: anchor (5, 4) with range end (2, 7) gives left 2, top 4, right 5,
// bottom 7.
Rect Selection::Range() const { return Rect{anchor.x, anchor.y, rangeEnd.x, rangeEnd.y}.Normalized(); }

}  // namespace qvbb

namespace {

const std::string kNoText;

// A negative count must become 0 before the cast, since -1 cast directly would be a huge size.
std::size_t Count(std::int32_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

}  // namespace

CQvbbData::CQvbbData() { InitDefaults(); }

void CQvbbData::InitDefaults() {
  sShowName.clear();
  srptNo.clear();
  sAttrText.clear();
  sNa.clear();
  sCopyRight = kSignature;
  sWritePsd.clear();
  sReadPsd.clear();
  nRowNum = nColNum = 0;
  aRowHeight.clear();
  aColWidth.clear();
  aLineStyle.assign(1, qvbb::Pair{1, 1});
  aLineColor.assign(1, qvbb::ColorPair{0xC0C0C0, 0xC0C0C0});
  aBackColor.clear();
  aLayout.clear();
  aBlockFirst.clear();
  aBlockLast.clear();
  aNumFormat.clear();
  aCell.clear();
  rectBound = {200, 250, 200, 200};
  rectStatic = {1, 2, 1, 1};
  sizePaper = {2100, 2970};
  aColBreak.clear();
  aRowBreak.clear();
  bIsRowFirst = 0;
  nScrFact = nLpFact = 100;
  ptCurrent = {};
  nFirstChar = nCaret = nSelMode = 0;
  aExtraArea.clear();
  ptAnchor = ptRangeEnd = {};
  nTextSelStart = nTextSelEnd = 0;
  varTable.RemoveAll();
  varTable.SetKey(kVariableModule, 0);
}

int CQvbbData::CellCount() const { return static_cast<int>(Count(nRowNum) * Count(nColNum)); }

// A grid of 2 rows and 3 columns has 6 cells but 3 × 4 = 12 points; an empty grid still has 1.
int CQvbbData::PointCount() const { return static_cast<int>((Count(nRowNum) + 1) * (Count(nColNum) + 1)); }

int CQvbbData::CellIndex(int column, int row) const {
  if (column < 0 || row < 0 || column >= nColNum || row >= nRowNum) return -1;
  // With 5 columns, column 2 of row 3 gives 3 × 5 + 2 = 17.
  std::size_t i = static_cast<std::size_t>(row) * Count(nColNum) + static_cast<std::size_t>(column);
  return i < aCell.size() ? static_cast<int>(i) : -1;
}

const std::string& CQvbbData::CellText(int column, int row) const {
  int i = CellIndex(column, row);
  return i < 0 ? kNoText : aCell[static_cast<std::size_t>(i)];
}

bool CQvbbData::SetCellText(int column, int row, std::string text) {
  int i = CellIndex(column, row);
  if (i < 0) return false;
  aCell[static_cast<std::size_t>(i)] = std::move(text);
  return true;
}

// resize cuts or extends each flat array at its end and moves nothing. After a change of the
// column count the kept elements belong to other cells: index 3 is column 0 of row 1 with 3
// columns, but column 3 of row 0 with 4.
void CQvbbData::FitArrays() {
  std::size_t cells = Count(nRowNum) * Count(nColNum);
  std::size_t points = (Count(nRowNum) + 1) * (Count(nColNum) + 1);
  aRowHeight.resize(Count(nRowNum), 0);
  aColWidth.resize(Count(nColNum), 0);
  aLineStyle.resize(points, qvbb::Pair{1, 1});
  aLineColor.resize(points, qvbb::ColorPair{0, 0});
  aBackColor.resize(cells, 0xFFFFFF);
  aLayout.resize(cells);
  aBlockFirst.resize(cells);
  aBlockLast.resize(cells);
  aNumFormat.resize(cells, qvbb::Pair{2, 2});
  aCell.resize(cells);
}

// ---- comparisons -------------------------------------------------------------------

bool CQvbbData::SameHeader(const CQvbbData& o) const {
  return sNa == o.sNa && srptNo == o.srptNo && sCopyRight == o.sCopyRight && sWritePsd == o.sWritePsd &&
         sReadPsd == o.sReadPsd && nRowNum == o.nRowNum && nColNum == o.nColNum;
}

bool CQvbbData::SamePrintSettings(const CQvbbData& o) const {
  return bIsRowFirst == o.bIsRowFirst && nScrFact == o.nScrFact && nLpFact == o.nLpFact &&
         rectBound == o.rectBound && rectStatic == o.rectStatic && sizePaper == o.sizePaper;
}

bool CQvbbData::SamePageBreaks(const CQvbbData& o) const {
  return aColBreak == o.aColBreak && aRowBreak == o.aRowBreak;
}

bool CQvbbData::SameSizes(const CQvbbData& o) const {
  return aRowHeight == o.aRowHeight && aColWidth == o.aColWidth;
}

bool CQvbbData::SameAttributes(const CQvbbData& o) const {
  return nRowNum == o.nRowNum && nColNum == o.nColNum && aLineStyle == o.aLineStyle && aLineColor == o.aLineColor &&
         aBackColor == o.aBackColor && aLayout == o.aLayout && aBlockFirst == o.aBlockFirst &&
         aBlockLast == o.aBlockLast && aNumFormat == o.aNumFormat && sAttrText == o.sAttrText;
}

// The counts must agree as well, because a 2 × 3 and a 3 × 2 grid can hold the same 6 texts in a
// row.
bool CQvbbData::SameCells(const CQvbbData& o) const {
  return nRowNum == o.nRowNum && nColNum == o.nColNum && aCell == o.aCell;
}

bool CQvbbData::SameVariables(const CQvbbData& o) const { return varTable == o.varTable; }

bool CQvbbData::SameReport(const CQvbbData& o) const {
  return SameHeader(o) && SamePrintSettings(o) && SamePageBreaks(o) && SameSizes(o) && SameAttributes(o) &&
         SameCells(o) && SameVariables(o);
}

// ---- change records ------------------------------------------------------------------

namespace {

// The smallest rectangle holding the cells added.
struct CellBounds {
  // The sides start inverted so that the first Add sets all four; right stays -1 until then, which
  // is what Empty tests.
  int left = std::numeric_limits<int>::max();
  int top = std::numeric_limits<int>::max();
  int right = -1;
  int bottom = -1;
  void Add(int c, int r) {
    left = std::min(left, c);
    top = std::min(top, r);
    right = std::max(right, c);
    bottom = std::max(bottom, r);
  }
  // Has to be ruled out before Unchanged is called, whose size means nothing while the sides are
  // inverted.
  [[nodiscard]] bool Empty() const { return right < 0; }
  // The rectangle as a change whose cells are all "unchanged".
  [[nodiscard]] CQvbbChange Unchanged() const { return CQvbbChange(left, top, right - left + 1, bottom - top + 1); }
};

}  // namespace

CQvbbChange CQvbbData::BuildChange(const CQvbbData& after) const {
  int rows = std::min(nRowNum, after.nRowNum);
  int columns = std::min(nColNum, after.nColNum);
  if (rows <= 0 || columns <= 0) return {};
  CellBounds bounds;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (CellText(c, r) != after.CellText(c, r)) bounds.Add(c, r);
  if (bounds.Empty()) return {};
  CQvbbChange change = bounds.Unchanged();
  // The rectangle also takes in equal cells, so each is compared again and only the differing ones
  // are set. Differences at column 1, row 2 and column 4, row 3 give a change of 4 × 2 cells with
  // 2 of the 8 set.
  for (int r = bounds.top; r <= bounds.bottom; ++r)
    for (int c = bounds.left; c <= bounds.right; ++c)
      if (CellText(c, r) != after.CellText(c, r)) change.Set(c - bounds.left, r - bounds.top, after.CellText(c, r));
  return change;
}

CQvbbChange CQvbbData::BuildChangeBack(CellTextsBefore&& before) const {
  const std::size_t columns = Count(nColNum);
  if (nRowNum <= 0 || columns == 0) return {};
  // The cells whose text differs from the one kept, as BuildChange finds them.
  std::vector<std::pair<std::size_t, std::string>*> differing;
  CellBounds bounds;
  for (auto& kept : before.cells) {
    // Remainder and quotient undo row × columns + column: index 17 with 5 columns is column 2, row
    // 3.
    const int c = static_cast<int>(kept.first % columns);
    const int r = static_cast<int>(kept.first / columns);
    if (r >= nRowNum || CellText(c, r) == kept.second) continue;
    // The pointers stay valid because before.cells is not resized here, and they let the loop
    // below move the kept texts instead of copying them.
    differing.push_back(&kept);
    bounds.Add(c, r);
  }
  if (bounds.Empty()) return {};
  CQvbbChange change = bounds.Unchanged();
  for (auto* kept : differing)
    change.Set(static_cast<int>(kept->first % columns) - bounds.left,
               static_cast<int>(kept->first / columns) - bounds.top, std::move(kept->second));
  return change;
}

CQvbbChange CQvbbData::ApplyChange(const CQvbbChange& change, int column, int row) {
  if (change.Empty()) return {};
  // Clips the target to the grid. A change 3 columns wide placed at column -1 of a 10-column grid
  // covers columns 0 and 1, which take the change's columns 1 and 2 because At is asked for c -
  // column.
  int right = std::min(column + change.Columns(), nColNum);
  int bottom = std::min(row + change.Rows(), nRowNum);
  int left = std::max(column, 0);
  int top = std::max(row, 0);
  if (left >= right || top >= bottom) return {};
  CQvbbChange inverse(left, top, right - left, bottom - top);
  for (int r = top; r < bottom; ++r)
    for (int c = left; c < right; ++c) {
      const std::string* text = change.At(c - column, r - row);
      int i = CellIndex(c, r);
      if (!text || i < 0) continue;
      std::string& cell = aCell[static_cast<std::size_t>(i)];
      // An equal text stays "unchanged" in the inverse, so the inverse lists just the cells this
      // call altered.
      if (cell == *text) continue;
      inverse.Set(c - left, r - top, cell);
      cell = *text;
    }
  return inverse;
}

CQvbbChange CQvbbData::ApplyChange(const CQvbbChange& change) {
  return ApplyChange(change, change.Left(), change.Top());
}

qvbb::Selection CQvbbData::Selection() const {
  qvbb::Selection s;
  s.mode = nSelMode;
  s.current = ptCurrent;
  s.caret = nCaret;
  s.textStart = nTextSelStart;
  s.textEnd = nTextSelEnd;
  s.anchor = ptAnchor;
  s.rangeEnd = ptRangeEnd;
  s.extraAreas = aExtraArea;
  return s;
}

// The single limits are tested first, which keeps the 64-bit product from overflowing. 3000 × 2000
// passes them but is refused, as 6000000 exceeds 4000000.
bool CQvbbData::CountsWithinLimits(std::int64_t rows, std::int64_t columns) {
  return rows >= 1 && columns >= 1 && rows <= kMaxRows && columns <= kMaxColumns && rows * columns <= kMaxCells;
}
