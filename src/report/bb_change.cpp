/*
 * Keeps the new texts row by row in one vector of optionals. At, Set and SetUnchanged all go
 * through Index, whose -1 turns a position outside the rectangle into a null or an ignored write.
 */
#include "report/bb_change.h"

// A size of 0 or less in one direction zeroes both, so columns_ × rows_ equals cells_.size().
CQvbbChange::CQvbbChange(int left, int top, int columns, int rows)
    : left_(left), top_(top), columns_(columns > 0 && rows > 0 ? columns : 0), rows_(columns > 0 && rows > 0 ? rows : 0) {
  cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
}

int CQvbbChange::Index(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return -1;
  return row * columns_ + column;
}

const std::string* CQvbbChange::At(int column, int row) const {
  int i = Index(column, row);
  if (i < 0 || !cells_[static_cast<std::size_t>(i)]) return nullptr;
  return &*cells_[static_cast<std::size_t>(i)];
}

void CQvbbChange::Set(int column, int row, std::string text) {
  int i = Index(column, row);
  if (i >= 0) cells_[static_cast<std::size_t>(i)] = std::move(text);
}

void CQvbbChange::SetUnchanged(int column, int row) {
  int i = Index(column, row);
  if (i >= 0) cells_[static_cast<std::size_t>(i)].reset();
}

int CQvbbChange::ChangedCount() const {
  int n = 0;
  for (const auto& c : cells_) n += c.has_value();
  return n;
}
