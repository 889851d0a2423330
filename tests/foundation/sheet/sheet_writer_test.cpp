// The worksheet interface's helpers and the workbook writer over libxlsxwriter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "foundation/sheet/merge_plan.h"
#include "foundation/sheet/xlsx_sheet_writer.h"
#include "temp_dir.h"

using qvsheet::CellRange;

namespace {

// Needs the unzip tool on the path. If it cannot run or the member is absent, the result is empty,
// so a search in it fails the test instead of crashing it.
std::string Unzipped(const std::string& path, const std::string& member) {
  std::string out;
  if (FILE* p = ::popen(("unzip -p '" + path + "' " + member).c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// The limit counts characters, not bytes: 中 and € take three bytes each in UTF-8 but use up one
// place. The leading "a" shifts the byte offsets, so a cut that counted bytes would land inside a
// character in one of the cases.
TEST(SheetText, CutAtTheCellLimitWithoutSplittingACharacter) {
  const int limit = qvsheet::kMaxCellChars;
  EXPECT_EQ(qvsheet::CutCellText(Repeat("x", limit)), Repeat("x", limit));
  EXPECT_EQ(qvsheet::CutCellText(Repeat("x", limit + 5)), Repeat("x", limit));
  EXPECT_EQ(qvsheet::CutCellText(Repeat("中", limit + 1)), Repeat("中", limit));
  EXPECT_EQ(qvsheet::CutCellText("a" + Repeat("€", limit)), "a" + Repeat("€", limit - 1));
}

// The plan has 4 rows and 5 columns, so valid indexes are 0 to 3 and 0 to 4. The cases share one
// plan and depend on their order: a range is refused because of those taken before it. Corners are
// sorted and clamped first, so {1, 4, 0, 3} is kept as {0, 3, 1, 4}.
TEST(MergePlan, TakesRangesInTheGridThatMeetNoEarlierOne) {
  qvsheet::MergePlan plan(4, 5);
  struct Case {
    CellRange range;
    bool taken;
  } cases[] = {
      {{0, 0, 0, 2}, true},     // A1:C1
      {{0, 2, 1, 3}, false},    // meets A1:C1 at C1
      {{1, 4, 0, 3}, true},     // corners in either order: D1:E2
      {{3, 3, 9, 99}, true},    // clamped to D4:E4
      {{2, 0, 2, 0}, false},    // a single cell
      {{2, 9, 3, 12}, false},   // wholly outside
      {{-5, -5, 0, 0}, false},  // clamped to a single cell
      {{2, 0, 3, 2}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(plan.Take(c.range), c.taken) << c.range.firstRow << "," << c.range.firstColumn;
  EXPECT_EQ(plan.Ranges().size(), 4u);
  ASSERT_NE(plan.RangeStartingAt(0, 3), nullptr);
  EXPECT_EQ(*plan.RangeStartingAt(0, 3), (CellRange{0, 3, 1, 4}));
  EXPECT_EQ(*plan.RangeStartingAt(3, 3), (CellRange{3, 3, 3, 4}));
  // Covered means hidden by a merge: (1, 4) lies inside D1:E2, while (0, 3) is that range's own
  // top left cell and still shows its content. (1, 0) belongs to no range.
  EXPECT_TRUE(plan.IsCovered(1, 4));
  EXPECT_FALSE(plan.IsCovered(0, 3));
  EXPECT_FALSE(plan.IsCovered(1, 0));
  EXPECT_EQ(plan.RangeStartingAt(1, 0), nullptr);
}

TEST(XlsxSheetWriter, WritesCellsMergesAndRefusesWhatTheSheetCannotHold) {
  TempDir dir;
  const std::string path = dir.File("w.xlsx");
  qvsheet::CellFormat bold;
  bold.font.bold = true;
  bold.bottom = qvsheet::BorderStyle::Thick;
  {
    qvsheet::XlsxSheetWriter w(path);
    EXPECT_TRUE(w.MergeRange({0, 0, 1, 1}, bold));
    EXPECT_FALSE(w.MergeRange({1, 1, 2, 2}, bold));  // overlaps
    EXPECT_FALSE(w.MergeRange({3, 3, 3, 3}, bold));  // a single cell
    // Column indexes end at kMaxColumns - 1, so just one cell of this range lies on the sheet, too
    // few for a merge.
    EXPECT_FALSE(w.MergeRange({0, qvsheet::kMaxColumns - 1, 0, qvsheet::kMaxColumns}, bold));
    w.WriteString(0, 0, "标题", bold);
    w.WriteString(2, 0, Repeat("中", qvsheet::kMaxCellChars + 10), {});
    w.WriteNumber(2, 1, 2.5, {});
    w.WriteFormula(2, 2, "=B3*2", {});
    // A cell outside the sheet is dropped without making the later Close fail.
    w.WriteString(-1, 0, "nowhere", {});
    w.SetRowHeight(0, 5000);
    w.SetColumnWidth(0, -3);
    EXPECT_TRUE(w.Close()) << w.Error();
  }
  // Sizes out of range are clamped, not refused: height 5000 becomes 409 and width -3 becomes 0.
  // The formula is stored without its leading equals sign.
  const std::string sheet = Unzipped(path, "xl/worksheets/sheet1.xml");
  for (const char* part : {R"(<mergeCell ref="A1:B2"/>)", "<f>B3*2</f>", "<v>2.5</v>", R"(ht="409")",
                           R"(<col min="1" max="1" width="0")"})
    EXPECT_NE(sheet.find(part), std::string::npos) << part << "\n" << sheet;
  const std::string strings = Unzipped(path, "xl/sharedStrings.xml");
  // The "<" of the closing tag must follow directly, which proves that the text stops at the
  // limit; one character more would break the match.
  EXPECT_NE(strings.find(Repeat("中", qvsheet::kMaxCellChars) + "<"), std::string::npos);
  EXPECT_NE(Unzipped(path, "xl/styles.xml").find(R"(<bottom style="thick">)"), std::string::npos);
}

// The parent folder does not exist, and the failure shows at Close, not at construction or while
// writing. A second Close must not report success for a file that was never made.
TEST(XlsxSheetWriter, CloseTellsAFileThatCannotBeWritten) {
  TempDir dir;
  qvsheet::XlsxSheetWriter w(dir.File("missing/w.xlsx"));
  w.WriteString(0, 0, "x", {});
  EXPECT_FALSE(w.Close());
  EXPECT_FALSE(w.Error().empty());
  EXPECT_FALSE(w.Close());
}

}  // namespace
