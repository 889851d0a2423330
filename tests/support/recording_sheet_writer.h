#pragma once
// A SheetWriter that records what an export writes: row heights, column widths, merged
// ranges in order, and the last value and format written into each cell.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/sheet/sheet_writer.h"

class RecordingSheetWriter : public qvsheet::SheetWriter {
 public:
  enum class Kind { String, Number, Formula };
  struct Cell {
    Kind kind = Kind::String;
    std::string text;  // the string or formula
    double number = 0;
    qvsheet::CellFormat format;
  };
  struct Merge {
    qvsheet::CellRange range;
    qvsheet::CellFormat format;
  };

  void SetRowHeight(int row, double points) override { rowHeights[row] = points; }
  void SetColumnWidth(int column, double characters) override { columnWidths[column] = characters; }
  /// Refuses single cells and overlaps, as the workbook writer does.
  bool MergeRange(const qvsheet::CellRange& range, const qvsheet::CellFormat& format) override;
  void WriteString(int row, int column, std::string_view text, const qvsheet::CellFormat& format) override;
  void WriteNumber(int row, int column, double value, const qvsheet::CellFormat& format) override;
  void WriteFormula(int row, int column, std::string_view formula, const qvsheet::CellFormat& format) override;

  /// The cell written at (row, column), or null.
  [[nodiscard]] const Cell* At(int row, int column) const;

  std::map<int, double> rowHeights;
  std::map<int, double> columnWidths;
  std::vector<Merge> merges;
  std::map<std::pair<int, int>, Cell> cells;  // keyed (row, column)
  int writes = 0;                             // value calls of any kind
};
