#pragma once
// The merged ranges of one sheet, chosen before anything is written: a range is taken
// only when it covers more than one cell, lies in the grid (after clamping) and meets no
// range taken before it. The export then asks, cell by cell, whether the cell begins a
// taken range (declare the merge, write the value) or lies inside one (write nothing).
//
//   qvsheet::MergePlan plan(rows, columns);
//   for (each block in order) plan.Take(block);
//   ... if (const CellRange* r = plan.RangeStartingAt(row, column)) writer.MergeRange(*r, format);
//       else if (plan.IsCovered(row, column)) continue;

#include <cstdint>
#include <vector>

#include "foundation/sheet/sheet_writer.h"

namespace qvsheet {

class MergePlan {
 public:
  /// A grid of rows × columns (negative counts count as 0).
  MergePlan(int rows, int columns);

  /// The range limited to the grid (first and last put in order first). A range wholly
  /// outside the grid comes back invalid (IsValidIn false).
  [[nodiscard]] CellRange Clamp(CellRange range) const;

  /// Takes the range clamped to the grid. False, nothing taken, when the clamped range
  /// is a single cell or empty, or meets a range taken before.
  bool Take(const CellRange& range);

  /// The taken range whose first cell this is, or null.
  [[nodiscard]] const CellRange* RangeStartingAt(int row, int column) const;
  /// Whether the cell lies inside a taken range but is not its first cell.
  [[nodiscard]] bool IsCovered(int row, int column) const;
  [[nodiscard]] const std::vector<CellRange>& Ranges() const { return ranges_; }

 private:
  // Per cell: 0 free, else 1 + the index of the range that holds it.
  [[nodiscard]] std::uint32_t Owner(int row, int column) const;

  int rows_;
  int columns_;
  std::vector<std::uint32_t> owner_;
  std::vector<CellRange> ranges_;
};

}  // namespace qvsheet
