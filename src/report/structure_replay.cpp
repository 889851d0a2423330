/*
 * Works on a scratch copy of the grid and hands it over only when the whole list of changes has
 * gone through and the final size is the report's. ReplayStructureChanges drives the loop, while
 * ReplayOne checks one record against the size the earlier records left and then edits rows and
 * columns. StructureErrorText turns the resulting verdict into the text a person reads.
 */
#include "report/structure_replay.h"

#include <algorithm>
#include <cstdint>

#include "report/bb_data.h"

namespace qvbb {

// Negative sizes are refused before the product is taken: cast to size_t, -1 × -1 would wrap round
// to 1 and match a grid of one cell.
bool TextGrid::Consistent() const {
  return columns >= 0 && rows >= 0 &&
         cells.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

namespace {

StructureVerdict ReplayOne(const Rect& change, TextGrid& g) {
  const std::int64_t startColumn = change.left, startRow = change.top;
  std::int64_t columnCount = change.right, rowCount = change.bottom;
  if (columnCount * rowCount < 0) return StructureVerdict::OppositeSigns;
  if (startColumn < 0 || startRow < 0) return StructureVerdict::BadStart;
  // Opposite signs are already refused, so the sign of the sum is the sign of both counts. A
  // record of two zeros passes as an insertion and alters no cell.
  const bool insertion = columnCount + rowCount >= 0;
  if (!insertion) {
    columnCount = -columnCount;
    rowCount = -rowCount;
  }
  // A start equal to the size is let through because an insertion there appends behind the last
  // row or column.
  if (startColumn > g.columns || startRow > g.rows) return StructureVerdict::BadStart;
  if (!insertion) {
    if (startColumn == g.columns && startRow == g.rows) return StructureVerdict::BadStart;
    if (startColumn + columnCount > g.columns || startRow + rowCount > g.rows) return StructureVerdict::AreaTooLarge;
  }
  // An insertion never grows the grid beyond what a report can hold.
  if (insertion && !CQvbbData::CountsWithinLimits(std::max<std::int64_t>(g.rows + rowCount, 1),
                                                  std::max<std::int64_t>(g.columns + columnCount, 1)))
    return StructureVerdict::SizeMismatch;
  const auto width = static_cast<std::size_t>(g.columns);
  if (rowCount > 0) {
    // Rows go first, while width is still the old column count and each row is one unbroken
    // stretch: in a grid 3 wide, deleting 2 rows from row 1 erases cells 3 to 8.
    const auto at = g.cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(startRow) * width);
    const auto n = static_cast<std::size_t>(rowCount) * width;
    if (insertion) {
      g.cells.insert(at, n, std::string());
      g.rows += static_cast<int>(rowCount);
    } else {
      g.cells.erase(at, at + static_cast<std::ptrdiff_t>(n));
      g.rows -= static_cast<int>(rowCount);
    }
  }
  if (columnCount > 0) {
    const int newColumns = insertion ? g.columns + static_cast<int>(columnCount) : g.columns - static_cast<int>(columnCount);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(newColumns) * static_cast<std::size_t>(g.rows));
    for (int r = 0; r < g.rows; ++r) {
      const std::size_t rowStart = static_cast<std::size_t>(r) * width;
      for (int c = 0; c < g.columns; ++c) {
        // New cells go in front of the old column at startColumn: one column inserted at 1 turns
        // the row a, b into a, empty, b.
        if (insertion && c == startColumn) out.insert(out.end(), static_cast<std::size_t>(columnCount), std::string());
        if (!insertion && c >= startColumn && c < startColumn + columnCount) continue;
        out.push_back(std::move(g.cells[rowStart + static_cast<std::size_t>(c)]));
      }
      // The loop over c ends before g.columns, so columns appended at the right edge are added
      // here, which also serves a grid that had no columns.
      if (insertion && startColumn == g.columns)
        out.insert(out.end(), static_cast<std::size_t>(columnCount), std::string());
    }
    g.cells = std::move(out);
    g.columns = newColumns;
  }
  return StructureVerdict::Ok;
}

}  // namespace

StructureVerdict ReplayStructureChanges(const std::vector<Rect>& changes, TextGrid& grid, int reportColumns,
                                        int reportRows) {
  if (!grid.Consistent()) return StructureVerdict::SizeMismatch;
  TextGrid work = grid;
  for (const Rect& change : changes)
    if (StructureVerdict v = ReplayOne(change, work); v != StructureVerdict::Ok) return v;
  // Only the final size is compared, as the sizes between two records may rightly differ from the
  // report's.
  if (work.columns != reportColumns || work.rows != reportRows) return StructureVerdict::SizeMismatch;
  grid = std::move(work);
  return StructureVerdict::Ok;
}

std::string StructureErrorText(const std::string& label, StructureVerdict verdict) {
  switch (verdict) {
    case StructureVerdict::Ok:
      return {};
    case StructureVerdict::SizeMismatch:
      return label + "\n\n该表和母表的栏、行数目不相等，修改失败！";
    case StructureVerdict::AreaTooLarge:
      return label + "\n\n删除区域过大，修改失败！";
    case StructureVerdict::BadStart:
      return label + "\n\n行、栏起始坐标不合理，修改失败！";
    case StructureVerdict::OppositeSigns:
      return label + "\n\n行栏增减数目不合理，修改失败！";
    case StructureVerdict::Unreadable:
      return label + "\n\n无法读出该表的数据！";
  }
  return {};
}

}  // namespace qvbb
