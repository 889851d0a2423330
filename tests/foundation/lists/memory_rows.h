/*
 * Keeps a list's rows and their selection in plain vectors, so list logic can run without a real
 * control. A test fills the table through one of the setters, the logic reads and changes it
 * through the ListRows overrides, and the test then inspects the public fields or Selected().
 */
#pragma once
// Rows of a list kept in memory, standing in for the list control.

#include <string>
#include <vector>

#include "foundation/lists/list_rows.h"

struct MemoryRows : qvlist::ListRows {
  struct Row {
    std::vector<std::string> cells;
    bool selected = false;
  };
  std::vector<Row> rows;
  bool multiple = true;
  int scrolledTo = -1;

  // Replaces the whole table, so an earlier selection is lost; scrolledTo and multiple stay as
  // they were.
  void SetTexts(const std::vector<std::vector<std::string>>& texts) {
    rows.clear();
    for (const auto& t : texts) rows.push_back({t, false});
  }
  void SetFirstColumn(const std::vector<std::string>& texts) {
    rows.clear();
    for (const auto& t : texts) rows.push_back({{t}, false});
  }
  std::vector<int> Selected() const {
    std::vector<int> s;
    for (int r = 0; r < RowCount(); ++r)
      if (rows[static_cast<std::size_t>(r)].selected) s.push_back(r);
    return s;
  }

  int RowCount() const override { return static_cast<int>(rows.size()); }
  // A column past the end of a short row reads as empty text, while a row past the end throws from
  // at().
  std::string CellText(int row, int column) const override {
    const auto& cells = rows.at(static_cast<std::size_t>(row)).cells;
    return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
  }
  bool IsRowSelected(int row) const override { return rows.at(static_cast<std::size_t>(row)).selected; }
  void SetRowSelected(int row, bool selected) override { rows.at(static_cast<std::size_t>(row)).selected = selected; }
  void ScrollToRow(int row) override { scrolledTo = row; }
  bool AllowsMultipleSelection() const override { return multiple; }
};
