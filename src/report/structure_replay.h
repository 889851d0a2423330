#pragma once
// Carrying a report's row and column insertions and deletions into one of its sub-tables.
//
// A sub-table has no layout of its own: its texts lie over the report's grid, so when the
// report gains or loses rows or columns every sub-table must gain or lose the same ones,
// in the order they were made, before it is stored again.

#include <string>
#include <vector>

#include "report/bb_types.h"

namespace qvbb {

/// The texts of a sub-table, row by row (cells.size() == columns × rows).
struct TextGrid {
  int columns = 0;
  int rows = 0;
  std::vector<std::string> cells;

  [[nodiscard]] bool Consistent() const;
};

/// Why a sub-table could not follow its report (the codes of the messages).
enum class StructureVerdict {
  Ok = 0,
  Unreadable = -1,     ///< the sub-table could not be read
  OppositeSigns = -2,  ///< a record adds columns and removes rows, or the other way
  BadStart = -3,       ///< a start outside the grid (or a deletion starting at its far corner)
  AreaTooLarge = -4,   ///< a deletion reaching beyond the grid
  SizeMismatch = -5,   ///< after the replay the sub-table's size is not the report's
};

/// Replays the structure-change records (left = start column, top = start row, right =
/// column count, bottom = row count; negative counts delete) on the grid, in order, and
/// checks that it ends with the report's size. Inserted cells are empty. Assumes a
/// consistent grid (an inconsistent one is SizeMismatch). On any verdict but Ok the grid
/// is left as it was.
[[nodiscard]] StructureVerdict ReplayStructureChanges(const std::vector<Rect>& changes, TextGrid& grid,
                                                      int reportColumns, int reportRows);

/// The message of a verdict: the label (a path or "(%d)%s/%s") followed by the reason;
/// "" for Ok.
[[nodiscard]] std::string StructureErrorText(const std::string& label, StructureVerdict verdict);

}  // namespace qvbb
