/*
 * Lets calculation tests set and read the parts of a cell by a name such as B2.
 */
#include "calc_fixture.h"

#include "foundation/code_text.h"

namespace calctest {

namespace {
// Splits at the first character that is not a capital letter: B12 gives the letters B and row 11,
// counted from zero. A name without digits makes stoi throw.
void Locate(const std::string& cell, int& column, int& row) {
  std::size_t letters = 0;
  while (letters < cell.size() && cell[letters] >= 'A' && cell[letters] <= 'Z') ++letters;
  column = ColumnLettersToIndex(cell.substr(0, letters));
  row = std::stoi(cell.substr(letters)) - 1;
}
}  // namespace

void SetPart(CQvbbDoc& doc, const std::string& cell, int part, const std::string& text) {
  int column = 0, row = 0;
  Locate(cell, column, row);
  doc.report.SetCellPartText(column, row, part, text);
}

std::string Part(const CQvbbDoc& doc, const std::string& cell, int part) {
  int column = 0, row = 0;
  Locate(cell, column, row);
  return qvbb::GetPlainPart(doc.report.CellText(column, row), part);
}

}  // namespace calctest
