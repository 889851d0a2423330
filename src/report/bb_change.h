#pragma once
// A change of a rectangle of cell texts: undo steps and the results of calculation,
// summary and audit reach the grid in this form. Each cell of the rectangle holds a new
// text, kept exactly (blanks, tabs and line breaks included), or "unchanged".
// CQvbbData::BuildChange builds one from two grids (BuildChangeBack from the texts a
// block write replaced); CQvbbData::ApplyChange writes one and returns the change that
// undoes it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/bb_types.h"

/// The texts cells had before a block write changed them (the first change of a cell
/// counts): cell index (row × columns + column) and its text then.
struct CellTextsBefore {
  std::vector<std::pair<std::size_t, std::string>> cells;
  std::vector<char> kept;  // per cell index: its text is kept already
};

class CQvbbChange {
 public:
  /// The empty change (no cells).
  CQvbbChange() = default;
  /// columns × rows cells with the top-left cell (left, top), every cell unchanged.
  /// Negative sizes count as 0.
  CQvbbChange(int left, int top, int columns, int rows);

  [[nodiscard]] bool Empty() const { return columns_ == 0 || rows_ == 0; }
  [[nodiscard]] int Left() const { return left_; }
  [[nodiscard]] int Top() const { return top_; }
  [[nodiscard]] int Columns() const { return columns_; }
  [[nodiscard]] int Rows() const { return rows_; }
  /// (left column, top row, right column, bottom row); meaningless when Empty.
  [[nodiscard]] qvbb::Rect Bounds() const { return {left_, top_, left_ + columns_ - 1, top_ + rows_ - 1}; }

  /// The new text of the cell at (column, row) counted from the top-left cell of the
  /// change; nullptr when it is unchanged or outside the change.
  [[nodiscard]] const std::string* At(int column, int row) const;
  /// Sets the new text of a cell inside the change (ignored outside).
  void Set(int column, int row, std::string text);
  void SetUnchanged(int column, int row);
  /// Number of cells that carry a text.
  [[nodiscard]] int ChangedCount() const;

  bool operator==(const CQvbbChange&) const = default;

 private:
  [[nodiscard]] int Index(int column, int row) const;

  int left_ = 0;
  int top_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::optional<std::string>> cells_;  // row by row
};
