/*
 * Keeps an export's output in memory: merges are checked and listed in order, while cell values go
 * into a map keyed by position. A later write to a cell replaces the earlier one, yet writes still
 * counts both.
 */
#include "recording_sheet_writer.h"

bool RecordingSheetWriter::MergeRange(const qvsheet::CellRange& range, const qvsheet::CellFormat& format) {
  if (range.IsSingleCell() || !range.IsValidIn(qvsheet::kMaxRows, qvsheet::kMaxColumns)) return false;
  // Bounds are inclusive, and two ranges overlap only when both their rows and their columns meet:
  // rows 0-2 and 2-4 share row 2, but clash only if a column is shared too.
  for (const Merge& m : merges)
    if (range.firstRow <= m.range.lastRow && m.range.firstRow <= range.lastRow &&
        range.firstColumn <= m.range.lastColumn && m.range.firstColumn <= range.lastColumn)
      return false;
  merges.push_back({range, format});
  return true;
}

void RecordingSheetWriter::WriteString(int row, int column, std::string_view text, const qvsheet::CellFormat& format) {
  ++writes;
  cells[{row, column}] = {Kind::String, qvsheet::CutCellText(text), 0, format};
}

void RecordingSheetWriter::WriteNumber(int row, int column, double value, const qvsheet::CellFormat& format) {
  ++writes;
  cells[{row, column}] = {Kind::Number, std::string(), value, format};
}

void RecordingSheetWriter::WriteFormula(int row, int column, std::string_view formula,
                                        const qvsheet::CellFormat& format) {
  ++writes;
  cells[{row, column}] = {Kind::Formula, std::string(formula), 0, format};
}

const RecordingSheetWriter::Cell* RecordingSheetWriter::At(int row, int column) const {
  auto found = cells.find({row, column});
  return found == cells.end() ? nullptr : &found->second;
}
