// Reports exported as tab-separated text and as workbooks: the texts of the cells, the
// sheet a report lays out (through the recording writer), the workbook file itself and
// the command around them.
#include "command_output.h"
#include "report/report_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_faults.h"
#include "foundation/gbk.h"
#include "recording_sheet_writer.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using qvsheet::BorderStyle;
using qvsheet::CellRange;
using qvsheet::HAlign;
using qvsheet::VAlign;

namespace {

// Separates the parts of a stored cell text: part 0 stands before the first one, part n after the
// nth. It is a std::string so that S + "literal" joins texts; two plain literals could not be
// added.
const std::string S = "\x01";

// A report of rows × columns with the model's default attributes.
CQvbbData Grid(int rows, int columns) {
  CQvbbData d;
  d.nRowNum = rows;
  d.nColNum = columns;
  // Has to come after both counts, which give the arrays their sizes; the tests index the arrays
  // right away.
  d.FitArrays();
  return d;
}

// Takes the column before the row, while At(row, column) of the recording writer takes the row
// first.
std::size_t Cell(const CQvbbData& d, int column, int row) { return static_cast<std::size_t>(d.CellIndex(column, row)); }
// Lines hang on the grid's corner points, one more per row than there are cells: with 4 columns,
// Point(d, 1, 1) is 1 × 5 + 1 = 6. The pair at a point holds the line on the left of the cell
// below and to the right of it, then the line on top of that cell.
std::size_t Point(const CQvbbData& d, int column, int row) {
  return static_cast<std::size_t>(row * (d.nColNum + 1) + column);
}

// Places a block over the columns first..last of one row with the horizontal code (its
// cells inside the grid carry it).
void BlockAcross(CQvbbData& d, int row, int first, int last, int code) {
  // Only the loop stops at the grid's edge. The cells still record the last column as given, so a
  // test can describe a block that reaches too far. The row halves of both corners stay 0 in
  // whatever row the block lies: equal first and last values mean no span in that direction.
  for (int c = first; c <= std::min(last, d.nColNum - 1); ++c) {
    d.aLayout[Cell(d, c, row)] = {code, 0};
    d.aBlockFirst[Cell(d, c, row)] = {first, 0};
    d.aBlockLast[Cell(d, c, row)] = {last, 0};
  }
}

// Binary mode keeps CR LF and GBK bytes as they are in the file. A file that cannot be opened
// gives an empty string.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Output(const std::string& command) { return qvtest::CommandOutput(command); }

// Lays the report out into a recorder and returns that, so the checks look at what was written
// without a workbook file. The edit state selects the part shown by cells whose part 0 is blank.
RecordingSheetWriter Sheet(const CQvbbData& d, int editState = 0) {
  RecordingSheetWriter sheet;
  qvbb::WriteReportSheet(d, editState, sheet);
  return sheet;
}

TEST(ReportExportText, CellsByTabsRowsByLineBreaks) {
  CQvbbData d = Grid(2, 3);
  const char* texts[] = {"a", "b", "c", "d", "e", "f"};
  // Cells are stored row by row: with 3 columns, index 4 is row 1, column 1, the "e" of the second
  // line.
  for (int i = 0; i < 6; ++i) d.aCell[static_cast<std::size_t>(i)] = texts[i];
  EXPECT_EQ(qvbb::ReportExportText(d, 0), "a\tb\tc\nd\te\tf");

  // State n shows part n, but only while part 0 is blank. In the last case the tab, the CR and the
  // LF each become one space, which is why two spaces stand before the z.
  struct Case {
    std::string stored;
    int state;
    std::string text;
  } cases[] = {
      {S + "get(\"A\",1)", 1, "get(\"A\",1)"},      // only a fetch formula: shown in state 1
      {S + "get(\"A\",1)", 0, ""},                  // and empty in state 0
      {"\x1bG收入" + S + "get()", 1, "收入"},        // part 0 wins, without its codes
      {"  " + S + S + "#a>0", 2, "#a>0"},           // a blank part 0 gives way
      {"母" + S + S + S + "子", 3, "母"},
      {"x\ty\r\nz", 0, "x y  z"},                   // every cell stays one field of one line
  };
  for (const Case& c : cases) {
    CQvbbData one = Grid(1, 1);
    one.aCell[0] = c.stored;
    EXPECT_EQ(qvbb::CellExportText(one, 0, 0, c.state), c.text) << c.stored;
  }
}

TEST(ReportExportText, FileIsGbkWithCrLfAndNoBreakAtTheEnd) {
  TempDir dir;
  ScriptedServices services;
  CQvbbData d = Grid(2, 3);
  const char* texts[] = {"a", "b", "c", "d", "e", "合计"};
  for (int i = 0; i < 6; ++i) d.aCell[static_cast<std::size_t>(i)] = texts[i];
  const std::string path = dir.File("报表.txt");
  ASSERT_TRUE(qvbb::ExportReportText(d, path, 0).ok);
  // ReportExportText joins rows with a bare line feed; the file has CR LF instead, and its text is
  // GBK, so the comparison is made on bytes.
  EXPECT_EQ(Bytes(path), "a\tb\tc\r\nd\te\t" + gbk::FromUtf8("合计"));
  // A successful export shows the user no message.
  EXPECT_TRUE(services.shown.empty());
}

TEST(ReportExportNumbers, WhichTextsBecomeNumbers) {
  // The value counts only where number is true. Leading zeros, grouping commas, exponents and
  // surrounding blanks all keep a text a text. The limit lies between 15 and 16 digits, as Excel
  // keeps 15 significant digits and would change the end of a longer number.
  struct Case {
    std::string text;
    bool number;
    double value;
  } cases[] = {
      {"1234.5", true, 1234.5}, {"-0.25", true, -0.25}, {"0", true, 0},     {"12.", true, 12},
      {"007", false, 0},        {"1,234", false, 0},    {"1e3", false, 0},  {"", false, 0},
      {"-", false, 0},          {".", false, 0},        {" 12", false, 0},  {"项目", false, 0},
      {"123456789012345", true, 123456789012345.0},     {"1234567890123456", false, 0},  // an ID number stays text
  };
  for (const Case& c : cases) {
    // No case expects -1, so a call that returns true without storing a value fails the comparison
    // below.
    double value = -1;
    EXPECT_EQ(qvbb::ExportsAsNumber(c.text, value), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ReportExportFont, CodesInFrontOfThePositionApply) {
  // The literal is cut after \x1b because a hex escape takes in every hex digit that follows:
  // "\x1bA" would be read as one number instead of the escape byte and an A.
  const std::string text = "\x1bO黑体\x1c\x1bP20\x1c\x1bG" "ab\x1b" "A" "c";
  QvLogFont font;
  QvColor colour = 0;
  qvbb::GetTextFontAt(text, 0, font, colour);
  EXPECT_EQ(font.faceName, "黑体");
  EXPECT_EQ(font.height, 20);
  EXPECT_EQ(font.weight, 700);
  EXPECT_FALSE(font.italic);
  // Positions count the shown characters, not the codes: 3 is the end of "abc", behind the italic
  // code, although that code lies much further along in the raw text.
  qvbb::GetTextFontAt(text, 3, font, colour);
  EXPECT_TRUE(font.italic);
  QvLogFont base;
  base.faceName = "楷体";
  base.height = 30;
  const QvColor red = 255;
  // The font and colour variables still hold the results of the earlier calls, so this also checks
  // that both are set anew from the given defaults when the text has no codes.
  qvbb::GetTextFontAt("x", 0, font, colour, &base, &red);
  EXPECT_EQ(font, base);
  EXPECT_EQ(colour, red);
}

TEST(ReportSheet, SizesFormatsAlignmentsAndFonts) {
  CQvbbData d = Grid(2, 3);
  d.aRowHeight = {80, 95};
  d.aColWidth = {200, 300, 0};
  d.aNumFormat[Cell(d, 0, 0)] = {-1, -1};
  d.aNumFormat[Cell(d, 1, 0)] = {2, 2};
  // The first number of the pair decides the decimals: {0, 4} gives "#,##0" below, without a trace
  // of the 4, and {2, 2} gives two decimals. The pair {-1, -1} marks a text cell.
  d.aNumFormat[Cell(d, 2, 0)] = {0, 4};
  d.aLayout[Cell(d, 0, 1)] = {1, 1};
  d.aLayout[Cell(d, 1, 1)] = {2, 2};
  d.aLayout[Cell(d, 2, 1)] = {3, 0};
  d.aCell[Cell(d, 0, 0)] = "12";
  d.aCell[Cell(d, 1, 0)] = "\x1bG" "1234.5";
  d.aCell[Cell(d, 2, 0)] = "\x1bP24\x1c\x1b" "A\x1b" "C项目";
  d.aCell[Cell(d, 0, 1)] = "007";

  const RecordingSheetWriter sheet = Sheet(d);
  // Whole points, cut and not rounded: the values agree with tenths of a millimetre, as 80 × 72 /
  // 254 = 22.7 gives 22 and 95 × 72 / 254 = 26.9 gives 26.
  EXPECT_EQ(sheet.rowHeights, (std::map<int, double>{{0, 22}, {1, 26}}));
  EXPECT_EQ(sheet.columnWidths, (std::map<int, double>{{0, 9}, {1, 13}, {2, 0}}));

  // At gives nullptr for a cell that was never written, so a pointer is asserted before its first
  // use; it points into the recorder above.
  const auto* text = sheet.At(0, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, RecordingSheetWriter::Kind::String);  // a number in a text cell stays text
  EXPECT_EQ(text->text, "12");
  EXPECT_EQ(text->format.numberFormat, "@");
  EXPECT_EQ(text->format.font.name, "宋体");
  EXPECT_EQ(text->format.font.size, 10);  // height 14 × 3 / 4
  EXPECT_FALSE(text->format.font.bold);

  const auto* amount = sheet.At(0, 1);
  ASSERT_NE(amount, nullptr);
  // The bold code is taken off before the text is tested as a number; with it in front, the amount
  // would end up as a string.
  EXPECT_EQ(amount->kind, RecordingSheetWriter::Kind::Number);
  EXPECT_EQ(amount->number, 1234.5);
  EXPECT_EQ(amount->format.numberFormat, "#,##0.00");
  EXPECT_TRUE(amount->format.font.bold);

  const auto* caption = sheet.At(0, 2);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "项目");
  EXPECT_EQ(caption->format.numberFormat, "#,##0");
  // The same rule with the height from the text's own code: 24 × 3 / 4 = 18.
  EXPECT_EQ(caption->format.font.size, 18);
  EXPECT_TRUE(caption->format.font.italic);
  EXPECT_TRUE(caption->format.font.underline);

  EXPECT_EQ(sheet.At(1, 0)->kind, RecordingSheetWriter::Kind::String);  // a code keeps its zeros
  struct Align {
    int row, column;
    HAlign h;
    VAlign v;
  } aligns[] = {
      {0, 0, HAlign::Left, VAlign::Center},    // codes (0, 0)
      {1, 0, HAlign::Right, VAlign::Bottom},   // vertical 1: at the bottom, as on screen
      {1, 1, HAlign::Center, VAlign::Top},     // vertical 2: at the top
      {1, 2, HAlign::Center, VAlign::Center},  // spread evenly: centred
  };
  for (const Align& a : aligns) {
    EXPECT_EQ(sheet.At(a.row, a.column)->format.horizontal, a.h) << a.row << "," << a.column;
    EXPECT_EQ(sheet.At(a.row, a.column)->format.vertical, a.v) << a.row << "," << a.column;
  }
  EXPECT_TRUE(sheet.merges.empty());
  // All 2 × 3 cells are written, the two without text included, since they carry formats too.
  EXPECT_EQ(sheet.writes, 6);
}

TEST(ReportSheet, BlocksAreMergedRangesAndTheirOtherCellsWriteNothing) {
  CQvbbData d = Grid(3, 4);
  BlockAcross(d, 0, 0, 2, 6);  // centred across A1:C1
  d.aCell[Cell(d, 0, 0)] = "资产负债表";
  // Lies under the title block, so this text must not reach the sheet.
  d.aCell[Cell(d, 1, 0)] = "hidden";
  // A block over rows 2 and 3 of column D, placed at the top.
  for (int r = 1; r <= 2; ++r) {
    d.aLayout[Cell(d, 3, r)] = {0, 2};
    // Here the column halves are 0 to 0 although the block stands in column 3: only the rows 1 to
    // 2 form a span.
    d.aBlockFirst[Cell(d, 3, r)] = {0, 1};
    d.aBlockLast[Cell(d, 3, r)] = {0, 2};
  }
  d.aCell[Cell(d, 3, 1)] = "备注";

  const RecordingSheetWriter sheet = Sheet(d);
  ASSERT_EQ(sheet.merges.size(), 2u);
  // A range reads first row, first column, last row, last column: this one is A1:C1 and the next,
  // {1, 3, 2, 3}, is D2:D3.
  EXPECT_EQ(sheet.merges[0].range, (CellRange{0, 0, 0, 2}));
  EXPECT_EQ(sheet.merges[0].format.horizontal, HAlign::Center);
  EXPECT_FALSE(sheet.merges[0].format.wrap);
  EXPECT_EQ(sheet.merges[1].range, (CellRange{1, 3, 2, 3}));
  EXPECT_TRUE(sheet.merges[1].format.wrap);  // a block spanning rows wraps
  EXPECT_EQ(sheet.merges[1].format.vertical, VAlign::Top);
  EXPECT_EQ(sheet.At(0, 0)->text, "资产负债表");
  // The cell that holds the text and its merged range have to carry the same format.
  EXPECT_EQ(sheet.At(0, 0)->format, sheet.merges[0].format);
  EXPECT_EQ(sheet.At(1, 3)->text, "备注");
  for (auto [row, column] : {std::pair{0, 1}, {0, 2}, {2, 3}}) EXPECT_EQ(sheet.At(row, column), nullptr);
  // 3 × 4 cells, less the two covered in A1:C1 and the one covered in D2:D3.
  EXPECT_EQ(sheet.writes, 12 - 3);
}

TEST(ReportSheet, BordersFollowTheLinesAroundTheCellOrBlock) {
  CQvbbData d = Grid(2, 4);
  // Clears every line first, so that each border found below comes from one of the settings that
  // follow.
  for (auto& p : d.aLineStyle) p = {0, 0};
  d.aLineStyle[Point(d, 0, 0)] = {1, 2};  // A1: left style 1, top style 2
  d.aLineStyle[Point(d, 0, 1)].second = 3;  // A1 bottom (A2 top): dotted
  d.aLineStyle[Point(d, 1, 1)].second = 3;  // the block's top
  // A cell stores only its left and top lines. Its right line is the left one of the next point,
  // its bottom line the top one of the point a row below.
  d.aLineStyle[Point(d, 1, 0)].first = 2;  // A1 right
  BlockAcross(d, 1, 1, 2, 4);              // B2:C2
  d.aLineStyle[Point(d, 3, 1)].first = 1;  // the line at the block's right side
  d.aLineStyle[Point(d, 2, 1)].first = 3;  // a line inside the block: not the block's edge
  // Row 2 lies below the last cell row of this grid; the points have one more row than the cells
  // so that bottom edges have a place.
  d.aLineStyle[Point(d, 1, 2)].second = 2;  // the line below the block's first column

  const RecordingSheetWriter sheet = Sheet(d);
  const qvsheet::CellFormat& a1 = sheet.At(0, 0)->format;
  // Styles 1 and 2 both come out as double lines, 3 as dotted.
  EXPECT_EQ(a1.left, BorderStyle::Double);
  EXPECT_EQ(a1.top, BorderStyle::Double);
  EXPECT_EQ(a1.bottom, BorderStyle::Dotted);
  EXPECT_EQ(a1.right, BorderStyle::Double);
  EXPECT_EQ(sheet.At(0, 3)->format.left, BorderStyle::None);  // style 0 draws nothing
  ASSERT_EQ(sheet.merges.size(), 1u);
  const qvsheet::CellFormat& block = sheet.merges[0].format;
  EXPECT_EQ(block.top, BorderStyle::Dotted);
  // Comes from the point at column 3, behind the block's last column; the dotted line inside the
  // block at column 2 would show here if the edge were taken one column too early.
  EXPECT_EQ(block.right, BorderStyle::Double);
  EXPECT_EQ(block.bottom, BorderStyle::Double);
}

TEST(ReportSheet, DamagedBlocksAreClampedOrLeftUnmerged) {
  CQvbbData d = Grid(3, 3);
  // A block reaching past the grid's right edge and one overlapping it from below-left.
  BlockAcross(d, 0, 1, 9, 6);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) d.aCell[Cell(d, c, r)] = std::string(1, static_cast<char>('a' + r * 3 + c));
  // B1 and B2 now both describe rows 0 to 1 and columns 1 to 9, while C1 still tells of a single
  // row and C2 of no block. One merge must come of it.
  for (int r = 0; r <= 1; ++r) {
    d.aLayout[Cell(d, 1, r)].second = 4;
    d.aBlockFirst[Cell(d, 1, r)] = {1, 0};
    d.aBlockLast[Cell(d, 1, r)] = {9, 1};
  }
  d.aLayout[Cell(d, 2, 2)] = {6, 4};  // a block beyond the grid altogether
  // Cut to the grid, this block is only its own cell, and a single cell is not merged.
  d.aBlockFirst[Cell(d, 2, 2)] = {2, 2};
  d.aBlockLast[Cell(d, 2, 2)] = {70000, 70000};
  d.aBlockFirst[Cell(d, 0, 2)] = {5, 0};  // last before first: no block
  d.aBlockLast[Cell(d, 0, 2)] = {1, 0};

  const RecordingSheetWriter sheet = Sheet(d);
  ASSERT_EQ(sheet.merges.size(), 1u);
  // Columns 1 to 9 are cut to 1 to 2, which gives B1:C2. C1 lies inside it and starts no second,
  // overlapping range.
  EXPECT_EQ(sheet.merges[0].range, (CellRange{0, 1, 1, 2}));
  EXPECT_EQ(sheet.At(0, 1)->text, "b");
  EXPECT_EQ(sheet.At(2, 0)->text, "g");
  EXPECT_EQ(sheet.At(2, 2)->text, "i");

  CQvbbData torn = Grid(2, 2);
  // The counts still say 2 × 2 while one text is left.
  torn.aCell.resize(1);  // arrays shorter than the counts: nothing to write, no crash
  EXPECT_EQ(Sheet(torn).writes, 0);
}

TEST(ReportSheet, LargeReportExportsWholly) {
  CQvbbData d = Grid(900, 60);
  for (std::size_t i = 0; i < d.aCell.size(); ++i) d.aCell[i] = std::to_string(i);
  for (int r = 0; r < 900; r += 10) BlockAcross(d, r, 0, 59, 6);
  const RecordingSheetWriter sheet = Sheet(d);
  EXPECT_EQ(sheet.merges.size(), 90u);
  // Each of the 90 title rows writes one cell and leaves out the 59 it covers.
  EXPECT_EQ(sheet.writes, 900 * 60 - 90 * 59);
  // The last row is no block row, so its last cell holds its own index, 53999, as a number.
  EXPECT_EQ(sheet.At(899, 59)->number, 899 * 60 + 59);
}

// The report of the workbook checks: a centred bold title block, a text cell, an amount
// and a fetch formula.
CQvbbData WorkbookSample() {
  CQvbbData d = Grid(2, 3);
  d.sNa = "收支表";
  d.aRowHeight = {80, 80};
  d.aColWidth = {200, 200, 200};
  BlockAcross(d, 0, 0, 2, 6);
  d.aCell[Cell(d, 0, 0)] = "\x1bG收支表";
  d.aCell[Cell(d, 0, 1)] = "项目";
  d.aCell[Cell(d, 1, 1)] = "1234.5";
  d.aNumFormat[Cell(d, 0, 1)] = {-1, -1};
  // The formula is part 1 of the cell, so it appears only in exports with edit state 1; with 0 the
  // cell would be empty.
  d.aCell[Cell(d, 2, 1)] = S + "get(\"A\")";
  return d;
}

class ReportWorkbookTest : public ::testing::Test {
 protected:
  // Prints one member of the workbook's zip archive. The path stands in single quotes and so must
  // not contain one.
  std::string SheetXml(const std::string& path) { return Output("unzip -p '" + path + "' xl/worksheets/sheet1.xml"); }

  TempDir dir_;
  ScriptedServices services_;
};

TEST_F(ReportWorkbookTest, FileHoldsMergeFormatsSizesAndValues) {
  const std::string path = dir_.File("收支表.xlsx");
  ASSERT_TRUE(qvbb::ExportReportExcel(WorkbookSample(), path, 1).ok);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);  // no temporary left
  const std::string sheet = SheetXml(path);
  ASSERT_FALSE(sheet.empty()) << "unzip could not read " << path;
  for (const char* part : {R"(<mergeCell ref="A1:C1"/>)", R"(<row r="1" spans="1:3" ht="22" customHeight="1">)",
                           R"(<col min="1" max="1" width="9.7109375" customWidth="1"/>)", "<v>1234.5</v>"})
    EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
  const std::string styles = Output("unzip -p '" + path + "' xl/styles.xml");
  // The sample sets no lines and no font names or sizes, so the double border, 宋体 and the 10
  // points come from the model's defaults, as does the amount's format.
  for (const char* part : {R"(formatCode="@")", R"(formatCode="#,##0.00")", R"(<left style="double">)", "<b/>",
                           R"(<sz val="10"/>)", R"(<name val="宋体"/>)", R"(horizontal="center")"})
    EXPECT_NE(styles.find(part), std::string::npos) << part << "\n" << styles;
  const std::string strings = Output("unzip -p '" + path + "' xl/sharedStrings.xml");
  for (const char* part : {"收支表", "项目", "get(\"A\")"})
    EXPECT_NE(strings.find(part), std::string::npos) << part << "\n" << strings;
}

// Where LibreOffice is installed, it reads the values back.
TEST_F(ReportWorkbookTest, LibreOfficeReadsTheValuesBack) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  const std::string path = dir_.File("book.xlsx");
  ASSERT_TRUE(qvbb::ExportReportExcel(WorkbookSample(), path, 1).ok);
  // A profile of its own keeps the run apart from the user's settings and from an instance already
  // running.
  const std::string profile = "file://" + dir_.File("profile");
  // The converter writes its result to the current directory, so the command changes there first
  // and can name the book without a path.
  Output("cd '" + dir_.Path().string() + "' && HOME='" + dir_.Path().string() +
         "' soffice -env:UserInstallation=" + profile + " --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 book.xlsx >/dev/null 2>&1");
  // The two covered cells of the title leave empty fields. The amount appears as formatted, and
  // its comma puts it in quotes; the quotes inside the formula are doubled.
  EXPECT_EQ(Bytes(dir_.File("book.csv")), "收支表,,\n项目,\"1,234.50\",\"get(\"\"A\"\")\"\n");
}

// The command: the proposal, the choice, the wait, the file and the log.
class ReportExportCommandTest : public ::testing::Test {
 protected:
  // Every hook records its call in the fixture, so the hooks must not outlive it. The choice is
  // captured by value, as the parameter is gone when the command asks for it; nullopt plays the
  // user who cancels.
  qvbb::ReportExportHooks Hooks(std::optional<qvexport::ExportFileChoice> choice) {
    qvbb::ReportExportHooks h;
    h.choose = [this, choice](const std::string& name, const std::vector<qvexport::ExportType>& offered) {
      proposed_ = name;
      offered_ = offered;
      return choice;
    };
    h.busy = [this](bool writing) { busy_.push_back(writing); };
    h.log = [this](const std::string& note) { log_.push_back(note); };
    return h;
  }

  TempDir dir_;
  ScriptedServices services_;
  std::string proposed_;
  std::vector<qvexport::ExportType> offered_;
  std::vector<bool> busy_;
  std::vector<std::string> log_;
};

TEST_F(ReportExportCommandTest, ProposesTheNameAndLogsAfterTheFileIsWritten) {
  CQvbbData d = Grid(1, 2);
  d.aCell = {"a", "b"};
  const std::string path = dir_.File("out.txt");
  EXPECT_EQ(qvbb::ExportReport(d, 0, Hooks(std::nullopt)), qvbb::ExportOutcome::Cancelled);
  EXPECT_EQ(proposed_, "Quvane报表");
  EXPECT_EQ(offered_, (std::vector{qvexport::ExportType::Text, qvexport::ExportType::Workbook}));
  // A cancelled choice ends the command before the wait is shown and before anything is logged.
  EXPECT_TRUE(busy_.empty());
  EXPECT_TRUE(log_.empty());

  d.sNa = "月报/2026";
  EXPECT_EQ(qvbb::ExportReport(d, 0, Hooks(qvexport::ExportFileChoice{path, qvexport::ExportType::Text})),
            qvbb::ExportOutcome::Written);
  EXPECT_EQ(proposed_, "月报_2026");  // never a folder of its own
  EXPECT_EQ(Bytes(path), "a\tb");
  // The wait is switched on once and off again.
  EXPECT_EQ(busy_, (std::vector{true, false}));
  EXPECT_EQ(log_, (std::vector<std::string>{"“月报_2026”导出：“" + path + "”"}));
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(ReportExportCommandTest, UnwritableFolderShowsWhyWritesNoLogAndKeepsTheOldFile) {
  const CQvbbData d = WorkbookSample();
  for (auto type : {qvexport::ExportType::Text, qvexport::ExportType::Workbook}) {
    // A folder for each type, so that the count of files at the end sees only the one old file.
    const std::string folder = dir_.File(type == qvexport::ExportType::Text ? "t" : "w");
    fs::create_directories(folder);
    const std::string path = folder + (type == qvexport::ExportType::Text ? "/old.txt" : "/old.xlsx");
    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // the folder is locked.
    std::ofstream(path) << "old";
    ::chmod(folder.c_str(), 0555);
    // Both rounds share one fixture; without clearing, the second would still count the first
    // one's message.
    services_.Clear();
    log_.clear();
    {
      testfaults::ScopedFileModes modes;
      EXPECT_EQ(qvbb::ExportReport(d, 0, Hooks(qvexport::ExportFileChoice{path, type})), qvbb::ExportOutcome::Failed);
    }
    ::chmod(folder.c_str(), 0755);
    // The folder is writable again by now: a failing ASSERT leaves the test at once, and files in
    // a locked folder could not be removed.
    ASSERT_EQ(services_.shown.size(), 1u);
    EXPECT_EQ(services_.shown[0].icon, MessageIcon::Error);
    EXPECT_TRUE(services_.shown[0].text.starts_with("写文件“" + path + "”失败：")) << services_.shown[0].text;
    // Something must follow the fixed words, namely the reason; its wording is left open.
    EXPECT_GT(services_.shown[0].text.size(), ("写文件“" + path + "”失败：").size());
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Bytes(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

TEST_F(ReportExportCommandTest, ReportWiderThanASheetIsRefused) {
  CQvbbData d;
  d.nRowNum = 1;
  // One column more than a sheet holds: 16384 + 1 = 16385, the two numbers in the message below.
  d.nColNum = qvsheet::kMaxColumns + 1;
  d.FitArrays();
  const std::string path = dir_.File("wide.xlsx");
  const qvbb::Result r = qvbb::ExportReportExcel(d, path, 0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "报表有 16385 列，Excel 工作表最多只能有 16384 列，不能导出“" + path + "”！");
  // The refusal leaves no file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
