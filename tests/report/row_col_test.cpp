/*
 * Tests inserting, deleting and resizing rows and columns, along with the checks of the dialogs
 * that ask for them. Most tests build a report with Doc, change it through CQvbbDoc and then look
 * at the arrays, whose lengths must follow the row and column counts. The dialog tests pass forms
 * or requests to the check functions and compare messages, and the selection tests take the path
 * from selection to form to checked request to SetSizes. Indices are 0-based in the report, while
 * the size form shows rows from 1 and columns as letters.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/qvbb_doc.h"
#include "report/row_col_checks.h"
#include "report_window_fixture.h"
#include "scoped_globals.h"

namespace {

// Heights of 10, 20, 30 and so on and texts of the form "column:row" make every cell traceable:
// after a change, the text or height found at an index tells which old row or column moved there.
CQvbbDoc Doc(int rows, int columns) {
  CQvbbDoc doc;
  doc.report = rw::Grid(rows, columns);
  for (int r = 0; r < rows; ++r) {
    doc.report.aRowHeight[static_cast<std::size_t>(r)] = 10 * (r + 1);
    for (int c = 0; c < columns; ++c) rw::Put(doc.report, c, r, std::to_string(c) + ":" + std::to_string(r));
  }
  return doc;
}

// The vertical span of a cell as (first row, last row).
std::pair<int, int> RowSpan(const CQvbbData& d, int column, int row) {
  const int i = d.CellIndex(column, row);
  return {d.aBlockFirst[static_cast<std::size_t>(i)].second, d.aBlockLast[static_cast<std::size_t>(i)].second};
}

// The arrays are parallel, so a change to the size must reach all of them. Cell arrays hold rows ×
// columns entries, but the line arrays hold one per grid point: a 10 × 2 report has 20 cells and
// 33 points.
void ExpectShape(const CQvbbData& d) {
  const std::size_t cells = static_cast<std::size_t>(d.nRowNum) * d.nColNum;
  const std::size_t points = static_cast<std::size_t>(d.nRowNum + 1) * (d.nColNum + 1);
  EXPECT_EQ(d.aCell.size(), cells);
  EXPECT_EQ(d.aLayout.size(), cells);
  EXPECT_EQ(d.aBackColor.size(), cells);
  EXPECT_EQ(d.aNumFormat.size(), cells);
  EXPECT_EQ(d.aLineStyle.size(), points);
  EXPECT_EQ(d.aLineColor.size(), points);
  EXPECT_EQ(d.aRowHeight.size(), static_cast<std::size_t>(d.nRowNum));
  EXPECT_EQ(d.aColWidth.size(), static_cast<std::size_t>(d.nColNum));
}

TEST(RowsColumns, InsertRowsMovesAndGrowsSpans) {
  CQvbbDoc doc = Doc(8, 2);
  rw::Block(doc.report, 0, 3, 0, 6, 0, 4);  // column A, rows 3..6 (0-based)
  doc.report.aBackColor[static_cast<std::size_t>(doc.report.CellIndex(1, 4))] = 0x00FF00;
  // Two columns give three points per row, so 4 * 3 + 1 is the top-left point of row 4 in column
  // B.
  doc.report.aLineStyle[static_cast<std::size_t>(4 * 3 + 1)] = {2, 3};  // upper edge of row 4, column B
  doc.InsertRows(4, 2);  // inside the span
  ExpectShape(doc.report);
  EXPECT_EQ(doc.report.nRowNum, 10);
  // The insertion row 4 lies inside the span 3 to 6, so the start stays and the end moves by two,
  // to 8.
  EXPECT_EQ(RowSpan(doc.report, 0, 3), std::make_pair(3, 8));
  // The new rows 4 and 5 are empty, copy row 4's (now 6's) height, backgrounds and upper edge.
  EXPECT_EQ(doc.report.CellText(1, 4), "");
  EXPECT_EQ(doc.report.CellText(1, 6), "1:4");
  EXPECT_EQ(doc.report.aRowHeight[4], 50);
  EXPECT_EQ(doc.report.aRowHeight[6], 50);
  EXPECT_EQ(doc.report.aBackColor[static_cast<std::size_t>(doc.report.CellIndex(1, 5))], 0x00FF00u);
  EXPECT_EQ(doc.report.aLineStyle[static_cast<std::size_t>(5 * 3 + 1)], (qvbb::Pair{2, 3}));

  CQvbbDoc above = Doc(8, 1);
  rw::Block(above.report, 0, 3, 0, 6, 0, 4);
  above.InsertRows(1, 2);
  // Row 1 is above the span, so both ends move by two: 3 to 6 becomes 5 to 8.
  EXPECT_EQ(RowSpan(above.report, 0, 5), std::make_pair(5, 8));
  // A span starting exactly at the insertion row grows rather than moves.
  CQvbbDoc at = Doc(8, 1);
  rw::Block(at.report, 0, 3, 0, 6, 0, 4);
  at.InsertRows(3, 1);
  EXPECT_EQ(RowSpan(at.report, 0, 4), std::make_pair(3, 7));
  // Appending after the last row copies the last row.
  CQvbbDoc end = Doc(2, 1);
  // A start of -1 means append. The new row takes the height 20 of the old last row, which itself
  // stays at index 1 with its text.
  end.InsertRows(-1, 1);
  EXPECT_EQ(end.report.aRowHeight, (std::vector<std::int32_t>{10, 20, 20}));
  EXPECT_EQ(end.report.CellText(0, 1), "0:1");
}

TEST(RowsColumns, InsertColumnsCopiesTheModelColumn) {
  CQvbbDoc doc = Doc(2, 3);
  doc.report.aColWidth = {100, 200, 300};
  doc.report.aLineColor[1] = {0xFF, 0xFF};  // top-left point of column B
  rw::Block(doc.report, 0, 0, 2, 0, 4, 0);  // row 1 spans A..C
  doc.InsertColumns(1, 1);
  ExpectShape(doc.report);
  // The new column at index 1 takes the width 200 of the column that stood there, which moves on
  // to index 2. The line colour set at point 1 is likewise expected at both points.
  EXPECT_EQ(doc.report.aColWidth, (std::vector<std::int32_t>{100, 200, 200, 300}));
  EXPECT_EQ(doc.report.aLineColor[1], (qvbb::ColorPair{0xFF, 0xFF}));
  EXPECT_EQ(doc.report.aLineColor[2], (qvbb::ColorPair{0xFF, 0xFF}));
  EXPECT_EQ(doc.report.CellText(2, 1), "1:1");
  EXPECT_EQ(doc.report.aBlockLast[0].first, 3);
  EXPECT_EQ(doc.report.aNumFormat[1], (qvbb::Pair{2, 2}));
}

TEST(RowsColumns, DeleteRowsShortensSpansAndKeepsHeights) {
  CQvbbDoc doc = Doc(10, 2);
  rw::Block(doc.report, 0, 3, 0, 6, 0, 4);  // rows 4..7 as the dialog counts them
  doc.report.ptCurrent = {1, 4};
  // The arguments are start column, start row, number of columns, number of rows. Rows 2 to 4 go,
  // which cuts the first two rows off the span 3 to 6; its remaining rows 5 and 6 close up to 2
  // and 3.
  doc.DeleteRowsColumns(0, 2, 0, 3);        // rows 3..5 as the dialog counts them
  ExpectShape(doc.report);
  EXPECT_EQ(doc.report.nRowNum, 7);
  EXPECT_EQ(RowSpan(doc.report, 0, 2), std::make_pair(2, 3));
  EXPECT_EQ(RowSpan(doc.report, 0, 3), std::make_pair(2, 3));
  EXPECT_EQ(doc.report.aRowHeight, (std::vector<std::int32_t>{10, 20, 60, 70, 80, 90, 100}));
  EXPECT_EQ(doc.report.CellText(1, 2), "1:5");
  // The current cell was in row 4, one of the deleted rows, so it lands on the first row after the
  // gap, now row 2.
  EXPECT_EQ((doc.report.ptCurrent), (qvbb::Point{1, 2}));

  // A span cut down to one row becomes a plain alignment.
  CQvbbDoc cut = Doc(6, 1);
  rw::Block(cut.report, 0, 1, 0, 3, 0, 5);
  cut.DeleteRowsColumns(0, 2, 0, 2);
  // Only row 1 of the span 1 to 3 is left, so the vertical code 5 turns into 1. The corners are
  // expected at row 0, not at the cell's own row.
  EXPECT_EQ(cut.report.aLayout[1], (qvbb::Pair{0, 1}));
  EXPECT_EQ(RowSpan(cut.report, 0, 1), std::make_pair(0, 0));

  // Columns and rows at once, the left edges of the removed columns go with them.
  CQvbbDoc both = Doc(3, 4);
  both.report.aLineStyle[3] = {3, 3};  // top edge, column D
  both.DeleteRowsColumns(1, 0, 2, 1);
  ExpectShape(both.report);
  EXPECT_EQ(both.report.CellText(1, 0), "3:1");
  // The thick point sat on the top edge of row 0 and goes with that row. What now stands at point
  // 1 is the old point of column D in row 1, which still has the thin style from Grid.
  EXPECT_EQ(both.report.aLineStyle[1], (qvbb::Pair{1, 1}));
}

TEST(RowsColumns, ImpossibleDeletionsChangeNothing) {
  struct Case {
    int a, b, c, d;
  };
  // Same argument order as DeleteRowsColumns, on a 4 × 4 report: no counts at all, a negative
  // count beside a valid one, negative starts, and ranges that run over the end, such as columns 3
  // and 4 or rows 2 to 4. A range that is too long is refused whole, not shortened.
  const Case cases[] = {{0, 0, 0, 0}, {0, 0, -1, 1}, {-1, 0, 1, 0}, {0, -1, 0, 1},
                        {3, 0, 2, 0}, {0, 2, 0, 3},  {4, 4, 0, 0}};
  for (const Case& c : cases) {
    CQvbbDoc doc = Doc(4, 4);
    const CQvbbData before = doc.report;
    doc.DeleteRowsColumns(c.a, c.b, c.c, c.d);
    EXPECT_TRUE(doc.report.SameReport(before)) << c.a << " " << c.b << " " << c.c << " " << c.d;
  }
}

TEST(RowsColumns, ShiftCellAfterDelete) {
  struct Case {
    int position, first, count, remaining, expected;
  };
  // In order: a position before the gap stays; one inside moves to the first deleted index; one
  // behind moves up by the count (6 - 3 = 3); position 7 in a gap at the end would become 5 but is
  // held to the last remaining index, 4; with nothing remaining the result is 0, not -1.
  const Case cases[] = {{1, 2, 3, 5, 1}, {3, 2, 3, 5, 2}, {6, 2, 3, 5, 3}, {7, 5, 3, 5, 4}, {0, 0, 2, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CQvbbDoc::ShiftCellAfterDelete(c.position, c.first, c.count, c.remaining), c.expected) << c.position;
}

TEST(RowsColumns, DialogChecks) {
  using qvbb::RowColControl;
  using qvbb::RowColMode;
  struct Case {
    RowColMode mode;
    int rows, columns;
    qvbb::RowColRequest request;
    std::string message;
    RowColControl control;
  };
  // A request lists start row, start column, rows, columns, so the row comes first here, unlike in
  // DeleteRowsColumns. The cases pin the bounds: 59 + 1 columns pass and 59 + 2 do not, 890 + 11
  // rows are too many, and deleting from row 8 of 10 may take two rows but not three.
  const Case cases[] = {
      {RowColMode::Insert, 10, 59, {0, 0, 0, 1}, "", RowColControl::None},
      {RowColMode::Insert, 10, 59, {0, 0, 0, 2}, "企图增加的栏数太多！", RowColControl::ColumnCount},
      {RowColMode::Insert, 890, 5, {0, 0, 11, 0}, "企图增加的行数太多！", RowColControl::RowCount},
      {RowColMode::Insert, 10, 5, {11, 0, 1, 0}, "开始行不合理！", RowColControl::StartRow},
      {RowColMode::Insert, 10, 5, {0, -1, 1, 0}, "开始栏不合理！", RowColControl::StartColumn},
      {RowColMode::Delete, 10, 5, {8, 0, 3, 0}, "企图删除的行数太多！", RowColControl::RowCount},
      {RowColMode::Delete, 10, 5, {8, 0, 2, 0}, "", RowColControl::None},
      {RowColMode::Delete, 10, 5, {0, 4, 0, 2}, "企图删除的栏数太多！", RowColControl::ColumnCount},
  };
  for (const Case& c : cases) {
    const qvbb::RowColCheck check = qvbb::CheckRowColRequest(c.mode, c.rows, c.columns, c.request);
    // An empty message stands for success, so `ok` needs no column of its own in the table.
    EXPECT_EQ(check.ok, c.message.empty()) << c.message;
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.control, c.control) << c.message;
  }
}

TEST(RowsColumns, SizesOfASelection) {
  CQvbbDoc doc = Doc(5, 4);  // heights 10, 20, ...; widths 200
  doc.report.nSelMode = qvbb::kSelectRange;
  doc.report.ptAnchor = {2, 3};
  doc.report.ptRangeEnd = {1, 1};
  const qvbb::SizeQuery q = doc.GetSizes();
  // The anchor lies below and to the right of the range end, so the corners must come back sorted.
  // The height 20 is that of the range's first row, because the heights differ.
  EXPECT_EQ(q.range, (qvbb::Rect{1, 1, 2, 3}));
  EXPECT_EQ(q.width, 200);
  EXPECT_EQ(q.height, 20);
  EXPECT_TRUE(q.widthsEqual);
  EXPECT_FALSE(q.heightsEqual);

  // Differing heights: the rows section opens kept, showing 8.0 mm.
  qvbb::SizeForm form = qvbb::OpenSizeForm(q);
  EXPECT_FALSE(form.rowsActive);
  EXPECT_EQ(form.height, "8.0");
  EXPECT_TRUE(form.firstRow.empty());
  EXPECT_TRUE(form.columnsActive);
  EXPECT_EQ(form.firstColumn, "B");
  EXPECT_EQ(form.lastColumn, "C");
  EXPECT_EQ(form.width, "20.0");
  form.width = "12.5";
  qvbb::SizeCheck check = qvbb::CheckSizeForm(form, 5, 4);
  ASSERT_TRUE(check.ok);
  EXPECT_FALSE(check.request.applyHeights);
  // The sizes are in 0.1 mm, so "12.5" arrives as 125. The rows section was kept, so applyHeights
  // is false and the heights must survive whatever height the request carries.
  doc.SetSizes(check.request.range, check.request.width, check.request.height, check.request.applyWidths,
               check.request.applyHeights);
  EXPECT_EQ(doc.report.aColWidth, (std::vector<std::int32_t>{200, 125, 125, 200}));
  EXPECT_EQ(doc.report.aRowHeight, (std::vector<std::int32_t>{10, 20, 30, 40, 50}));

  // Clearing the keep box fills the section from the selection.
  qvbb::SetRowsActive(form, q, true);
  EXPECT_EQ(form.firstRow, "2");
  EXPECT_EQ(form.lastRow, "4");
  EXPECT_EQ(form.height, "2.0");

  // 10 + 20 + 30 + 40 + 50 is 150 tenths of a millimetre, or 1.5 cm.
  EXPECT_EQ(qvbb::CentimetreTotal(doc.report.aRowHeight), "1.5厘米");
}

TEST(RowsColumns, SizeFormChecks) {
  struct Case {
    bool rows, columns;
    std::string firstRow, lastRow, height, firstColumn, lastColumn, width, message;
  };
  // Checked against 5 rows and 4 columns, so row 6 and column E are just outside. A height of
  // 200.0 mm is the largest accepted, as 200.1 fails. Sections that are not active may hold empty
  // fields, and with both active a wrong size gives the message that names both.
  const Case cases[] = {
      {true, false, "1", "5", "200.0", "", "", "", ""},
      {true, false, "1", "5", "200.1", "", "", "", "行高不合理！"},
      {true, false, "1", "5", "-0.1", "", "", "", "行高不合理！"},
      {true, false, "3", "2", "8.0", "", "", "", "开始行或终止行不合理！"},
      {true, false, "1", "6", "8.0", "", "", "", "开始行或终止行不合理！"},
      {false, true, "", "", "", "A", "E", "20.0", "开始栏或终止栏不合理！"},
      {false, true, "", "", "", "C", "B", "20.0", "开始栏或终止栏不合理！"},
      {false, true, "", "", "", "A", "D", "x", "栏宽不合理！"},
      {true, true, "1", "1", "300", "A", "A", "1", "行高或栏宽不合理！"},
      {false, false, "", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    qvbb::SizeForm form;
    form.rowsActive = c.rows;
    form.columnsActive = c.columns;
    form.firstRow = c.firstRow;
    form.lastRow = c.lastRow;
    form.height = c.height;
    form.firstColumn = c.firstColumn;
    form.lastColumn = c.lastColumn;
    form.width = c.width;
    const qvbb::SizeCheck check = qvbb::CheckSizeForm(form, 5, 4);
    EXPECT_EQ(check.message, c.message) << c.height << c.width;
    EXPECT_EQ(check.ok, c.message.empty());
  }
}

// The program runs in the user's locale: one whose decimal mark is a comma shows and
// reads the same sizes.
TEST(RowsColumns, TheUserLocaleChangesNoSize) {
  ScopedCommaLocale comma;
  // Without the comma locale in force the rest would pass without testing anything, so the test
  // stops here.
  ASSERT_TRUE(comma.Installed());
  CQvbbDoc doc = Doc(5, 4);  // heights 10, 20, ...; widths 200
  doc.report.nSelMode = qvbb::kSelectRange;
  doc.report.ptAnchor = {2, 3};
  doc.report.ptRangeEnd = {1, 1};
  qvbb::SizeForm form = qvbb::OpenSizeForm(doc.GetSizes());
  EXPECT_EQ(form.width, "20.0");
  qvbb::SetRowsActive(form, doc.GetSizes(), true);
  EXPECT_EQ(form.height, "2.0");
  form.height = "3.5";
  form.width = "12.5";
  const qvbb::SizeCheck check = qvbb::CheckSizeForm(form, 5, 4);
  ASSERT_TRUE(check.ok) << check.message;
  EXPECT_EQ(check.request.height, 35);
  EXPECT_EQ(check.request.width, 125);
  EXPECT_EQ(qvbb::CentimetreTotal(doc.report.aRowHeight), "1.5厘米");
  form.width = "12,5";
  // The comma is refused even under this locale. The message names height and width because
  // SetRowsActive has switched on the rows section as well.
  EXPECT_EQ(qvbb::CheckSizeForm(form, 5, 4).message, "行高或栏宽不合理！");
}

TEST(RowsColumns, WidthsFromPixels) {
  CQvbbDoc doc = Doc(3, 3);
  doc.report.nScrFact = 200;
  // 76 / (200 × 0.379147 × 0.01) = 100.2; 100 would show as 75 pixels, 101 shows as 76.
  doc.SetColumnWidthFromPixels(1, 76);
  // The size is rounded up to the smallest one that shows the wanted pixels; rounding to the
  // nearest would make the column a pixel narrower.
  EXPECT_EQ(doc.report.aColWidth[1], 101);
  EXPECT_EQ(qvbb::ColumnPixels(doc.report, 1, qvbb::DeviceScale::Screen(200)), 76);
  doc.SetRowHeightFromPixels(2, 0);
  EXPECT_EQ(doc.report.aRowHeight[2], 0);
  doc.SetColumnWidthFromPixels(7, 50);  // outside: nothing grows
  EXPECT_EQ(doc.report.aColWidth.size(), 3u);
  // Only inside the one selected block.
  doc.report.nSelMode = qvbb::kSelectRange;
  doc.report.ptAnchor = {0, 0};
  doc.report.ptRangeEnd = {1, 2};
  // The selection covers columns 0 and 1, so column 2 is outside it and nothing is resized.
  EXPECT_FALSE(doc.ResizeSelected(2, 0, 38));
  // A column of -1 asks for a row instead. All three selected rows get the size: 38 / 0.758294 is
  // 50.1, rounded up to 51.
  EXPECT_TRUE(doc.ResizeSelected(-1, 1, 38));
  EXPECT_EQ(doc.report.aRowHeight, (std::vector<std::int32_t>{51, 51, 51}));
  doc.report.aExtraArea.push_back({2, 2, 2, 2});
  // With an extra area the selection is no longer a single block, so the same call is now refused.
  EXPECT_FALSE(doc.ResizeSelected(-1, 1, 76));
}

}  // namespace
