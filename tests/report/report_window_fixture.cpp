/*
 * Builds reports for the tests to change and measure. Grid comes first, because it sizes the
 * arrays through FitArrays, and Block and Frame then write into them by index without a range
 * check.
 */
#include "report_window_fixture.h"

namespace rw {

CQvbbData Grid(int rows, int columns, int width, int height) {
  CQvbbData d;
  d.nRowNum = rows;
  d.nColNum = columns;
  d.FitArrays();
  for (auto& w : d.aColWidth) w = width;
  for (auto& h : d.aRowHeight) h = height;
  for (auto& c : d.aLineColor) c = {0, 0};
  for (auto& l : d.aLineStyle) l = {1, 1};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int i = d.CellIndex(c, r);
      // Each cell starts as a block of its own, with itself as both corners.
      d.aBlockFirst[i] = {c, r};
      d.aBlockLast[i] = {c, r};
    }
  return d;
}

void Put(CQvbbData& report, int column, int row, const std::string& text) { report.SetCellText(column, row, text); }

void Block(CQvbbData& report, int firstColumn, int firstRow, int lastColumn, int lastRow, int horizontal,
           int vertical) {
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c) {
      const int i = report.CellIndex(c, r);
      report.aLayout[i] = {horizontal, vertical};
      // Every cell of the block stores the same two corners, so the extent can be read from
      // whichever cell is asked.
      report.aBlockFirst[i] = {firstColumn, firstRow};
      report.aBlockLast[i] = {lastColumn, lastRow};
    }
}

void Frame(CQvbbData& report, int column, int row, int style, QvColor color) {
  // Lines belong to grid points, one more per row than there are columns: `first` runs down from
  // the point, `second` runs right. With 4 columns, cell (1, 2) has point 11; its right edge is at
  // 12 and its bottom edge at 16.
  const int stride = report.nColNum + 1;
  const int p = row * stride + column;
  report.aLineStyle[p].first = style;
  report.aLineColor[p].first = color;
  report.aLineStyle[p].second = style;
  report.aLineColor[p].second = color;
  report.aLineStyle[p + 1].first = style;
  report.aLineColor[p + 1].first = color;
  report.aLineStyle[p + stride].second = style;
  report.aLineColor[p + stride].second = color;
}

}  // namespace rw
