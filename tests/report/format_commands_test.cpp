/*
 * Exercises the commands behind the format bar, which store a cell's format inside its text as
 * codes that begin with ESC. A test builds a small grid and a selection and lets a toggle or combo
 * function change the report in place. It then reads the result back, either from the raw cell
 * text or through the state computed for the bar. The returned result carries the change that
 * restores the former texts. The later tests cover the mapping between alignment commands and
 * codes, the print modes and the texts shown in combos and the status line.
 */
#include "report/format_commands.h"

#include <gtest/gtest.h>

#include "report/cell_parts.h"
#include "report/text_format.h"

namespace {

const std::string kBold = "\x1bG";

// The counts are set before FitArrays, which has nothing else to take the array sizes from.
CQvbbData Grid(int columns, int rows) {
  CQvbbData r;
  r.nColNum = columns;
  r.nRowNum = rows;
  r.FitArrays();
  return r;
}

// Both corners belong to the range and count from 0, so Range(0, 0, 2, 0) covers three cells of
// the first row. The current cell keeps its default here.
qvbb::Selection Range(int left, int top, int right, int bottom) {
  qvbb::Selection s;
  s.mode = qvbb::kSelectRange;
  s.anchor = {left, top};
  s.rangeEnd = {right, bottom};
  return s;
}

// Looks at row 0 alone, so it suits one-row grids. Weight 700 is bold and 400 is normal; a grid
// without columns would count as bold.
bool AllBold(const CQvbbData& r) {
  for (int c = 0; c < r.nColNum; ++c)
    if (qvbb::ParseFormatState(r.CellText(c, 0), 1).font.weight != 700) return false;
  return true;
}

TEST(FormatCommands, BoldOnAMixedSelectionSetsThenRemoves) {
  CQvbbData r = Grid(3, 1);
  r.SetCellText(0, 0, "ab");
  r.SetCellText(1, 0, kBold + "cd");
  r.SetCellText(2, 0, "ef");
  const CQvbbData before = r;
  const qvbb::Selection all = Range(0, 0, 2, 0);
  // One bold cell among three is a mixed selection, which reads as not bold. That is why the first
  // toggle below sets bold instead of removing it.
  EXPECT_FALSE(qvbb::ReadFormatBarState(r, 0, all).bold);

  qvbb::ToggleResult first = qvbb::ToggleFont(r, 0, all, qvbb::FontToggle::Bold);
  EXPECT_TRUE(first.shown);
  EXPECT_TRUE(first.format.severalCells);
  EXPECT_TRUE(AllBold(r));
  EXPECT_TRUE(qvbb::ReadFormatBarState(r, 0, all).bold);

  // The selection is now uniformly bold, so the same command removes bold, also from the middle
  // cell that had it at the start. Two toggles therefore do not lead back to the first texts; the
  // undo changes do.
  qvbb::ToggleResult second = qvbb::ToggleFont(r, 0, all, qvbb::FontToggle::Bold);
  EXPECT_FALSE(second.shown);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(qvbb::ParseFormatState(r.CellText(c, 0), 1).font.weight, 400) << c;

  // The change a toggle returns takes the texts back.
  r.ApplyChange(second.format.undo);
  // Newest first: the second change leads back to the texts that are bold throughout, and from
  // there this one leads back to the mixed start.
  r.ApplyChange(first.format.undo);
  EXPECT_TRUE(r.SameCells(before));

  for (qvbb::FontToggle t : {qvbb::FontToggle::Italic, qvbb::FontToggle::Underline}) {
    EXPECT_TRUE(qvbb::ToggleFont(r, 0, all, t).shown);
    EXPECT_FALSE(qvbb::ToggleFont(r, 0, all, t).shown);
  }
}

// A month sub-table's values (part 3) and the formulas keep no codes of their own: bold
// in those edit states goes to the front of the cell's report text, so the cell shows
// bold, and every other part stays as it was.
TEST(FormatCommands, BoldOutsideTheReportTextMakesTheCellBold) {
  // The byte 1 separates the parts: part 0 is empty, part 1 is the formula, part 2 is empty and
  // part 3 is "1200". The literals stay apart because "\x011200" would be read as one long hex
  // escape.
  const std::string values = std::string("\x01") + "sum(B1:B2)" + "\x01" + "\x01" + "1200";
  struct Case {
    int editState;
    qvbb::Selection selection;
  };
  // The mode stays at its default, so this is a caret in a cell and not a range. In these edit
  // states the whole cell still turns bold.
  qvbb::Selection caret;
  caret.current = {1, 0};
  caret.caret = 2;  // inside the value "1200"
  const Case cases[] = {{qvbb::kPartSubTable, caret}, {qvbb::kPartSubTable, Range(1, 0, 1, 0)}, {qvbb::kPartFetch, caret}};
  for (const Case& c : cases) {
    CQvbbData r = Grid(2, 1);
    r.SetCellText(0, 0, "工资");
    r.SetCellText(1, 0, values);
    const CQvbbData before = r;
    const qvbb::ToggleResult on = qvbb::ToggleFont(r, c.editState, c.selection, qvbb::FontToggle::Bold);
    EXPECT_TRUE(on.shown) << c.editState;
    // The code stands before the first separator and so lands in part 0, which was empty. The
    // separators keep their count, and the value is still found as part 3.
    EXPECT_EQ(r.CellText(1, 0), kBold + values) << c.editState;
    EXPECT_EQ(r.CellText(0, 0), "工资");
    EXPECT_TRUE(qvbb::ReadFormatBarState(r, c.editState, c.selection).bold) << c.editState;
    EXPECT_EQ(qvbb::GetPlainPart(r.CellText(1, 0), qvbb::kPartSubTable), "1200");
    r.ApplyChange(on.format.undo);
    EXPECT_TRUE(r.SameCells(before)) << c.editState;
  }
}

TEST(FormatCommands, FaceAndSizeFromTheCombos) {
  CQvbbData r = Grid(2, 1);
  r.SetCellText(0, 0, "ab");
  r.SetCellText(1, 0, "cd");
  const qvbb::Selection all = Range(0, 0, 1, 0);
  ASSERT_TRUE(qvbb::ApplyFace(r, 0, all, "黑体"));
  ASSERT_TRUE(qvbb::ApplySizeText(r, 0, all, "20"));
  // A face is stored as ESC O, the name and a closing FS (0x1c); a size is stored the same way
  // with ESC P and its digits.
  EXPECT_NE(r.CellText(1, 0).find("\x1bO黑体\x1c"), std::string::npos) << r.CellText(1, 0);
  EXPECT_NE(r.CellText(1, 0).find("\x1bP20\x1c"), std::string::npos);
  const qvbb::FormatBarState bar = qvbb::ReadFormatBarState(r, 0, all);
  EXPECT_EQ(bar.face, "黑体");
  EXPECT_EQ(bar.size, 20);

  const CQvbbData before = r;
  // A size is a whole number from 1 to 999. 0 and 1000 lie just outside, and text with a fraction,
  // a sign or a trailing letter is refused as a whole, not read up to the bad character. A refusal
  // returns an empty result and leaves the cells as they were.
  for (const char* typed : {"0", "1000", "12.5", "abc", "", "-3", "9x"})
    EXPECT_FALSE(qvbb::ApplySizeText(r, 0, all, typed)) << typed;
  EXPECT_FALSE(qvbb::ApplyFace(r, 0, all, ""));
  EXPECT_TRUE(r.SameCells(before));
  // Blanks around the number are dropped. 999 and 1 are the ends of the accepted range.
  EXPECT_EQ(qvbb::ParseFontSize(" 999 "), 999);
  EXPECT_EQ(qvbb::ParseFontSize("1"), 1);

  // The 20 letters take 20 bytes and a Chinese character takes two in GBK. Five of them reach byte
  // 30; a sixth would end at byte 32, past the limit of 31, so it is dropped whole.
  ASSERT_TRUE(qvbb::ApplyFace(r, 0, all, std::string(20, 'A') + "宋体宋体宋体宋体"));
  EXPECT_EQ(qvbb::ReadFormatBarState(r, 0, all).face, std::string(20, 'A') + "宋体宋体宋") << "cut to 31 GBK bytes, no half character";
}

TEST(FormatCommands, BrokenCodesAreReadSafely) {
  // A lone ESC at the end, a face without FS, a size that is no number, an unknown code.
  const std::string texts[] = {"ab\x1b", "\x1bOabc", "\x1bP" "abc\x1cxy", "x\x1bZy", "\x1b", "\x1bQ"};
  for (const std::string& t : texts) {
    CQvbbData r = Grid(2, 1);
    r.SetCellText(0, 0, t);
    r.SetCellText(1, 0, t);
    // The default selection is a caret in the first cell. The calls run one after another on the
    // same report, so the later ones also meet broken codes mixed with codes just added.
    for (const qvbb::Selection& s : {Range(0, 0, 1, 0), qvbb::Selection{}}) {
      (void)qvbb::ReadFormatBarState(r, 0, s);
      (void)qvbb::ToggleFont(r, 0, s, qvbb::FontToggle::Italic);
      EXPECT_TRUE(qvbb::ApplySizeText(r, 0, s, "10"));
      EXPECT_TRUE(qvbb::ApplyFace(r, 0, s, "宋体"));
    }
    EXPECT_TRUE(qvbb::ToggleFont(r, 0, Range(0, 0, 1, 0), qvbb::FontToggle::Bold).shown) << t;
    // The bar is checked just for texts that have something visible to be bold.
    if (qvbb::VisibleLength(t) > 0) EXPECT_TRUE(qvbb::ReadFormatBarState(r, 0, Range(0, 0, 1, 0)).bold) << t;
    if (t == "x\x1bZy") EXPECT_NE(r.CellText(1, 0).find("x\x1bZy"), std::string::npos) << "unknown codes stay";
  }
}

TEST(FormatCommands, FormatBarState) {
  qvbb::FormatState state = qvbb::DefaultFormatState();
  state.font.weight = 700;
  state.font.italic = true;
  qvbb::AlignmentState align;
  align.codes = {6, 4};
  qvbb::FormatBarState bar = qvbb::ComputeFormatBarState(state, "", align);
  EXPECT_TRUE(bar.bold && bar.italic && !bar.underline);
  EXPECT_EQ(bar.face, state.font.faceName);
  EXPECT_EQ(bar.horizontal, 6);
  EXPECT_EQ(bar.vertical, 4);
  EXPECT_EQ(qvbb::AlignmentCommandOfCode(bar.vertical + 10), 43335) << "跨行居中 is checked";

  align.sameHorizontal = false;
  // The second argument names the codes that differ within the selection. Mixed bold is named by
  // ESC H here, although ESC G is the code that turns bold on. Face and size become empty, while
  // italic is not named and keeps its value.
  bar = qvbb::ComputeFormatBarState(state, "\x1bH\x1bO\x1bP", align);
  EXPECT_FALSE(bar.bold) << "mixed bold is shown off";
  EXPECT_TRUE(bar.italic);
  EXPECT_FALSE(bar.face);
  EXPECT_FALSE(bar.size);
  EXPECT_EQ(bar.horizontal, -1);

  // On a single cell a spanning code is not uniform (its state says so).
  CQvbbData r = Grid(2, 2);
  // Entry 0 belongs to the cell where the default selection stands. Code 5 spans cells and reads
  // as -1 on one cell, while the vertical code 1 beside it is still reported.
  r.aLayout[0] = {5, 1};
  EXPECT_EQ(qvbb::ReadFormatBarState(r, 0, qvbb::Selection{}).horizontal, -1);
  EXPECT_EQ(qvbb::ReadFormatBarState(r, 0, qvbb::Selection{}).vertical, 1);
}

TEST(FormatCommands, AlignmentCommandsAndRequests) {
  // Horizontal codes run from 0 to 7. Vertical ones are stored from 0 but carry 10 more here, so
  // 14 means vertical 4. The table has no 8, 9 or 13.
  const struct {
    int command, code;
  } commands[] = {{43310, 0}, {43312, 1}, {43311, 2},  {43327, 3},  {43328, 4},  {43330, 5},
                  {43329, 6}, {43331, 7}, {43334, 10}, {43333, 11}, {43332, 12}, {43335, 14}};
  for (const auto& c : commands) {
    EXPECT_EQ(qvbb::AlignmentCodeOfCommand(c.command), c.code);
    EXPECT_EQ(qvbb::AlignmentCommandOfCode(c.code), c.command);
  }
  EXPECT_FALSE(qvbb::AlignmentCodeOfCommand(43303));

  qvbb::AlignmentState state;
  state.codes = {2, 0};
  EXPECT_FALSE(qvbb::AlignmentRequestOfCode(2, state)) << "already centred throughout";
  const auto vertical = qvbb::AlignmentRequestOfCode(14, state);
  ASSERT_TRUE(vertical);
  EXPECT_TRUE(vertical->setVertical && !vertical->setHorizontal);
  EXPECT_EQ(vertical->vertical, 4);
  // The same code 2 that gave no request above gives one now, because some cells of a mixed
  // selection still have to change.
  state.sameHorizontal = false;
  const auto horizontal = qvbb::AlignmentRequestOfCode(2, state);
  ASSERT_TRUE(horizontal);
  EXPECT_TRUE(horizontal->setHorizontal && !horizontal->setVertical);
}

TEST(FormatCommands, PrintModesCombosAndStatusTexts) {
  qvbb::StripModes modes;
  qvbb::TogglePrintMode(modes, true);
  EXPECT_TRUE(modes.rows);
  qvbb::TogglePrintMode(modes, false);
  EXPECT_TRUE(modes.columns && !modes.rows) << "one mode clears the other";
  // Columns is still set from the step before, so this press clears it. The two presses after it
  // set rows and clear it again.
  qvbb::TogglePrintMode(modes, false);
  qvbb::TogglePrintMode(modes, true);
  qvbb::TogglePrintMode(modes, true);
  EXPECT_FALSE(modes.rows || modes.columns) << "pressed twice both are clear";

  EXPECT_EQ(qvbb::SizeComboTexts().front(), "8");
  EXPECT_EQ(qvbb::SizeComboTexts().back(), "72");
  EXPECT_EQ(qvbb::ZoomComboTexts().front(), " 25%");
  EXPECT_EQ(qvbb::ZoomOfItem(4), 125);
  EXPECT_EQ(qvbb::ItemOfZoom(125), 4);

  // Column and row count from 0: 26 is AA, so 27 is AB, and row 4 is shown as 5.
  EXPECT_EQ(qvbb::CellPositionText(27, 4), "AB栏,5行");
  // 8.25 is held exactly in binary, so it lies halfway between 8.2 and 8.3, and the expected text
  // takes the even digit.
  EXPECT_EQ(qvbb::RowResizeText(2, 8.25), "3 行高：8.2毫米");
  EXPECT_EQ(qvbb::ColumnResizeText(0, 12), "A 栏宽：12.0毫米");
  EXPECT_DOUBLE_EQ(qvbb::PixelsToMillimetres(50, 100, 1.0), 5.0);
}

}  // namespace
