#pragma once
// What the list logic needs of the control that shows the rows: their texts and their
// selection. The list widgets implement it over their rows; tests over a plain vector.

#include <string>

namespace qvlist {

class ListRows {
 public:
  virtual ~ListRows() = default;
  virtual int RowCount() const = 0;
  // The text of a cell; empty for a column the row does not have.
  virtual std::string CellText(int row, int column) const = 0;
  virtual bool IsRowSelected(int row) const = 0;
  // Gives the row selection and focus, or takes both away.
  virtual void SetRowSelected(int row, bool selected) = 0;
  virtual void ScrollToRow(int row) = 0;
  // False for a list that allows one selected row only.
  virtual bool AllowsMultipleSelection() const = 0;
};

}  // namespace qvlist
