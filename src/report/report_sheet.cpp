// The workbook form of a report export: the report laid out on one worksheet.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/numbers.h"
#include "foundation/sheet/merge_plan.h"
#include "foundation/sheet/sheet_writer.h"
#include "report/cell_parts.h"
#include "report/report_export.h"
#include "shell/export_file.h"

namespace qvbb {

namespace {

using qvsheet::BorderStyle;
using qvsheet::CellRange;

// The block a cell belongs to, as the export sees it: a direction counts only when the
// block spans more than one cell in it; in a direction it does not span, the cell's own
// row or column stands.
struct CellBlock {
  bool acrossColumns = false;
  bool acrossRows = false;
  bool hidden = false;  // inside a block but not in its first column or row: writes nothing
  CellRange range;
};

CellBlock BlockOf(const CQvbbData& report, int column, int row) {
  CellBlock b;
  b.range = {row, column, row, column};
  const int index = report.CellIndex(column, row);
  if (index < 0) return b;
  const auto i = static_cast<std::size_t>(index);
  if (i >= report.aBlockFirst.size() || i >= report.aBlockLast.size()) return b;
  const Pair first = report.aBlockFirst[i];
  const Pair last = report.aBlockLast[i];
  const std::int64_t columns = std::int64_t{last.first} - first.first + 1;
  const std::int64_t rows = std::int64_t{last.second} - first.second + 1;
  b.acrossColumns = columns > 1;
  b.acrossRows = rows > 1;
  b.hidden = (b.acrossColumns && column != first.first) || (b.acrossRows && row != first.second);
  // The range is limited to the grid by the merge plan; the sums stay inside int here.
  if (b.acrossColumns) b.range.lastColumn = static_cast<int>(std::min<std::int64_t>(column + columns - 1, report.nColNum));
  if (b.acrossRows) b.range.lastRow = static_cast<int>(std::min<std::int64_t>(row + rows - 1, report.nRowNum));
  return b;
}

// The line of a style code; 0 and unknown codes draw nothing.
BorderStyle LineOf(std::int32_t style) {
  switch (style) {
    case 1:
    case 2: return BorderStyle::Double;
    case 3: return BorderStyle::Dotted;
    default: return BorderStyle::None;
  }
}

// The lines at grid point (row, column): the vertical one running down, the horizontal
// one running right. None outside the points.
Pair PointLines(const CQvbbData& report, int column, int row) {
  if (row < 0 || column < 0 || row > report.nRowNum || column > report.nColNum) return {0, 0};
  const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(report.nColNum + 1) +
                        static_cast<std::size_t>(column);
  return i < report.aLineStyle.size() ? report.aLineStyle[i] : Pair{0, 0};
}

template <class T>
T At(const std::vector<T>& values, int index, T fallback) {
  return index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)]
                                                                       : fallback;
}

}  // namespace

qvsheet::CellFormat CellSheetFormat(const CQvbbData& report, int column, int row) {
  qvsheet::CellFormat f;
  const int index = report.CellIndex(column, row);
  QvLogFont font;
  QvColor colour = 0;
  GetTextFontAt(PartOf(report.CellText(column, row), kPartReport), 0, font, colour);
  f.font.name = font.faceName;
  f.font.size = std::abs(font.height) * 3 / 4;
  f.font.bold = font.weight == 700;
  f.font.italic = font.italic;
  f.font.underline = font.underline;

  const Pair layout = At(report.aLayout, index, Pair{0, 0});
  switch (layout.first) {
    case 0:
    case 4: f.horizontal = qvsheet::HAlign::Left; break;
    case 1:
    case 5: f.horizontal = qvsheet::HAlign::Right; break;
    default: f.horizontal = qvsheet::HAlign::Center;
  }
  // As the screen places them: code 1 at the bottom, code 2 at the top.
  switch (layout.second) {
    case 1: f.vertical = qvsheet::VAlign::Bottom; break;
    case 2: f.vertical = qvsheet::VAlign::Top; break;
    default: f.vertical = qvsheet::VAlign::Center;
  }
  const Pair decimals = At(report.aNumFormat, index, Pair{2, 2});
  f.numberFormat = decimals.first >= 0 ? MakeNumberFormat(decimals.first) : "@";
  return f;
}

void WriteReportSheet(const CQvbbData& report, int editState, qvsheet::SheetWriter& sheet) {
  // A model whose arrays do not match its counts has no cells to write.
  const bool whole = report.nRowNum > 0 && report.nColNum > 0 && report.CellIndex(report.nColNum - 1, report.nRowNum - 1) >= 0;
  const int rows = whole ? report.nRowNum : 0;
  const int columns = whole ? report.nColNum : 0;
  for (int row = 0; row < rows; ++row)
    sheet.SetRowHeight(row, static_cast<double>(std::int64_t{At(report.aRowHeight, row, 0)} * 28 / 100));
  for (int column = 0; column < columns; ++column)
    sheet.SetColumnWidth(column, static_cast<double>(std::int64_t{At(report.aColWidth, column, 0)} * 46 / 1000));

  // Every merge is known before the first cell is written.
  qvsheet::MergePlan plan(rows, columns);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const CellBlock block = BlockOf(report, column, row);
      if (!block.hidden && (block.acrossColumns || block.acrossRows)) plan.Take(block.range);
    }

  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      if (BlockOf(report, column, row).hidden || plan.IsCovered(row, column)) continue;
      qvsheet::CellFormat format = CellSheetFormat(report, column, row);
      const Pair here = PointLines(report, column, row);
      format.left = LineOf(here.first);
      format.top = LineOf(here.second);
      format.bottom = LineOf(PointLines(report, column, row + 1).second);
      format.right = LineOf(PointLines(report, column + 1, row).first);
      if (const CellRange* merged = plan.RangeStartingAt(row, column)) {
        format.right = LineOf(PointLines(report, merged->lastColumn + 1, row).first);
        format.bottom = LineOf(PointLines(report, column, merged->lastRow + 1).second);
        format.wrap = merged->lastRow > merged->firstRow;
        (void)sheet.MergeRange(*merged, format);
      }
      const std::string text = CellExportText(report, column, row, editState);
      double value = 0;
      if (format.numberFormat != "@" && ExportsAsNumber(text, value)) sheet.WriteNumber(row, column, value, format);
      else sheet.WriteString(row, column, text, format);
    }
}

Result ExportReportExcel(const CQvbbData& report, const std::string& path, int editState) {
  if (report.nColNum > qvsheet::kMaxColumns)
    return Result::Fail("报表有 " + std::to_string(report.nColNum) + " 列，Excel 工作表最多只能有 " +
                        std::to_string(qvsheet::kMaxColumns) + " 列，不能导出“" + path + "”！");
  if (report.nRowNum > qvsheet::kMaxRows)
    return Result::Fail("报表有 " + std::to_string(report.nRowNum) + " 行，Excel 工作表最多只能有 " +
                        std::to_string(qvsheet::kMaxRows) + " 行，不能导出“" + path + "”！");
  std::string error;
  if (!qvexport::WriteWorkbookFile(
          path, [&](qvsheet::SheetWriter& sheet) { WriteReportSheet(report, editState, sheet); }, error))
    return Result::Fail(error);
  return Result::Ok();
}

}  // namespace qvbb
