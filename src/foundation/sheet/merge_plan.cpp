/*
 * Every grid cell has an owner number, stored row after row, and the taken ranges stand in a list
 * beside it. Take clamps a range, refuses it if one of its cells is owned, and otherwise stamps
 * its number on all of them. The queries then need one lookup per cell and no search through the
 * ranges.
 */
#include "foundation/sheet/merge_plan.h"

#include <algorithm>
#include <utility>

namespace qvsheet {

MergePlan::MergePlan(int rows, int columns) : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)) {
  owner_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0);
}

CellRange MergePlan::Clamp(CellRange r) const {
  if (r.firstRow > r.lastRow) std::swap(r.firstRow, r.lastRow);
  if (r.firstColumn > r.lastColumn) std::swap(r.firstColumn, r.lastColumn);
  // The answer for a range wholly outside has its last cell before its first, so IsValidIn rejects
  // it in any grid.
  if (r.lastRow < 0 || r.lastColumn < 0 || r.firstRow >= rows_ || r.firstColumn >= columns_) return {0, 0, -1, -1};
  r.firstRow = std::max(r.firstRow, 0);
  r.firstColumn = std::max(r.firstColumn, 0);
  r.lastRow = std::min(r.lastRow, rows_ - 1);
  r.lastColumn = std::min(r.lastColumn, columns_ - 1);
  return r;
}

std::uint32_t MergePlan::Owner(int row, int column) const {
  if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return 0;
  return owner_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

bool MergePlan::Take(const CellRange& range) {
  const CellRange r = Clamp(range);
  if (!r.IsValidIn(rows_, columns_) || r.IsSingleCell()) return false;
  // The corners first: a range that meets another usually shows it there.
  if (Owner(r.firstRow, r.firstColumn) != 0 || Owner(r.lastRow, r.lastColumn) != 0) return false;
  // Free corners prove nothing: with row 1, columns 0 to 2 taken, column 1 over rows 0 to 2
  // crosses it between its corners.
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int column = r.firstColumn; column <= r.lastColumn; ++column)
      if (Owner(row, column) != 0) return false;
  ranges_.push_back(r);
  // Taken after the push, so the first range gets 1 and 0 still means free.
  const auto id = static_cast<std::uint32_t>(ranges_.size());
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int column = r.firstColumn; column <= r.lastColumn; ++column)
      owner_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] = id;
  return true;
}

const CellRange* MergePlan::RangeStartingAt(int row, int column) const {
  const std::uint32_t id = Owner(row, column);
  if (id == 0) return nullptr;
  const CellRange& r = ranges_[id - 1];
  // The pointer goes into ranges_, so a later Take may invalidate it.
  return r.firstRow == row && r.firstColumn == column ? &r : nullptr;
}

bool MergePlan::IsCovered(int row, int column) const {
  return Owner(row, column) != 0 && RangeStartingAt(row, column) == nullptr;
}

}  // namespace qvsheet
