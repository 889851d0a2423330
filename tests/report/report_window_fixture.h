#pragma once
// Small reports the report-window tests draw, scroll and print.

#include "report/bb_data.h"

namespace rw {

/// rows × columns cells, every column `width` and every row `height` (0.1 mm), thin grey
/// lines, empty texts.
CQvbbData Grid(int rows, int columns, int width = 200, int height = 80);
/// Sets the text (part 0) of a cell.
void Put(CQvbbData& report, int column, int row, const std::string& text);
/// Makes the cells of the rectangle one block with the layout codes.
void Block(CQvbbData& report, int firstColumn, int firstRow, int lastColumn, int lastRow, int horizontal,
           int vertical);
/// Sets the line style and colour of every edge of the cell (left, top, right, bottom).
void Frame(CQvbbData& report, int column, int row, int style, QvColor color);

}  // namespace rw
