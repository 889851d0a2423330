/*
 * Checks the in-memory report model without a database. The tests cover the defaults of a new
 * grid, the comparisons by group of fields, and change records. A change record is built from two
 * models and applied to one of them, and applying it returns the inverse that restores the earlier
 * texts. Cells are held row by row, so in a grid of four columns the cell in row 1, column 1 is
 * element 5.
 */
#include "report/bb_data.h"

#include <gtest/gtest.h>

#include "sample_report.h"

namespace {

TEST(ReportModel, FreshGridHasTheDefaults) {
  CQvbbData d;
  EXPECT_EQ(d.nRowNum, 0);
  EXPECT_EQ(d.nColNum, 0);
  EXPECT_TRUE(d.aCell.empty());
  // A grid with no rows or columns still has one line style entry, although it has no cells.
  ASSERT_EQ(d.aLineStyle.size(), 1u);
  EXPECT_EQ(d.aLineStyle[0], (qvbb::Pair{1, 1}));
  EXPECT_EQ(d.aLineColor[0], (qvbb::ColorPair{0xC0C0C0, 0xC0C0C0}));
  EXPECT_EQ(d.sCopyRight, "Qvbb-> 1.0");
  EXPECT_EQ(d.nScrFact, 100);
  EXPECT_EQ(d.nLpFact, 100);
  EXPECT_EQ(d.rectBound, (qvbb::Rect{200, 250, 200, 200}));
  EXPECT_EQ(d.rectStatic, (qvbb::Rect{1, 2, 1, 1}));
  EXPECT_EQ(d.sizePaper, (qvbb::Size{2100, 2970}));
  EXPECT_EQ(d.varTable.Count(), 0);
  EXPECT_EQ(d.varTable.Module(), 3);
}

TEST(ReportModel, EachGroupComparesItsOwnFields) {
  const CQvbbData base = sample::ThreeByFour();
  CQvbbData copy = base;
  EXPECT_TRUE(copy.SameReport(base));
  copy.sShowName = "shown";
  copy.nCaret = 9;
  copy.aExtraArea.clear();
  EXPECT_TRUE(copy.SameReport(base)) << "the shown name and the selection take part in no comparison";

  struct Case {
    const char* what;
    void (*change)(CQvbbData&);
    bool (CQvbbData::*same)(const CQvbbData&) const;
  } cases[] = {
      {"read password", [](CQvbbData& d) { d.sReadPsd = "R3AD"; }, &CQvbbData::SameHeader},
      {"upward number", [](CQvbbData& d) { d.srptNo = "1"; }, &CQvbbData::SameHeader},
      {"zoom", [](CQvbbData& d) { d.nLpFact = 80; }, &CQvbbData::SamePrintSettings},
      {"paper", [](CQvbbData& d) { d.sizePaper.cx = 1; }, &CQvbbData::SamePrintSettings},
      {"row break", [](CQvbbData& d) { d.aRowBreak.push_back(3); }, &CQvbbData::SamePageBreaks},
      {"width", [](CQvbbData& d) { d.aColWidth[2] = 1; }, &CQvbbData::SameSizes},
      {"line colour", [](CQvbbData& d) { d.aLineColor[3].second = 9; }, &CQvbbData::SameAttributes},
      {"attribute text", [](CQvbbData& d) { d.sAttrText = "x"; }, &CQvbbData::SameAttributes},
      {"cell", [](CQvbbData& d) { d.aCell[2] = "x"; }, &CQvbbData::SameCells},
      {"variable note", [](CQvbbData& d) { d.varTable.SetAt(1, {"#t", "\"期末\"", 5, "n"}); }, &CQvbbData::SameVariables},
  };
  using Same = bool (CQvbbData::*)(const CQvbbData&) const;
  const Same all[] = {&CQvbbData::SameHeader,     &CQvbbData::SamePrintSettings, &CQvbbData::SamePageBreaks,
                      &CQvbbData::SameSizes,      &CQvbbData::SameAttributes,    &CQvbbData::SameCells,
                      &CQvbbData::SameVariables};
  // Every change is tried against all seven comparisons. The expected value s != c.same is false
  // just for the group that owns the field, so a field compared in the wrong group, or in two,
  // fails here.
  for (const Case& c : cases) {
    CQvbbData changed = base;
    c.change(changed);
    for (Same s : all) EXPECT_EQ((changed.*s)(base), s != c.same) << c.what;
  }
}

// Builds a grid from its texts, which must number rows times columns. FitArrays runs after the
// counts are set because it sizes the arrays by them.
CQvbbData Grid(int rows, int columns, const std::vector<std::string>& texts) {
  CQvbbData d;
  d.nRowNum = rows;
  d.nColNum = columns;
  d.FitArrays();
  d.aCell = texts;
  return d;
}

TEST(ReportModel, ChangeRecordBuildApplyAndInverse) {
  const CQvbbData a = Grid(3, 3, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  // Seen against a, this grid has a fourth column of "x" and new texts at (1,1) and (2,2). The
  // fourth column lies outside the common 3 by 3 part and is ignored, so the record starts at
  // (1,1) and is 2 by 2.
  CQvbbData b = Grid(3, 4, {"1", "2", "3", "x", "4", " b\tc ", "6", "x", "7", "8", "9\n", "x"});
  b.aNumFormat[0] = {0, 0};
  CQvbbChange change = a.BuildChange(b);
  ASSERT_FALSE(change.Empty());
  EXPECT_EQ(change.Bounds(), (qvbb::Rect{1, 1, 2, 2})) << "only the common rows and columns, smallest rectangle";
  EXPECT_EQ(change.At(0, 1), nullptr) << "8 is unchanged";
  // Positions in a record count from its own corner, so At(0, 0) is the grid cell (1,1).
  ASSERT_NE(change.At(0, 0), nullptr);
  EXPECT_EQ(*change.At(0, 0), " b\tc ");

  CQvbbData applied = a;
  CQvbbChange inverse = applied.ApplyChange(change);
  EXPECT_EQ(applied.CellText(1, 1), " b\tc ") << "texts are kept exactly";
  EXPECT_EQ(applied.CellText(2, 2), "9\n");
  // Empty although b still has its extra column and another number format, since neither belongs
  // to a change of common texts.
  EXPECT_TRUE(applied.BuildChange(b).Empty());
  applied.ApplyChange(inverse);
  EXPECT_TRUE(applied.SameCells(a));

  EXPECT_TRUE(a.BuildChange(a).Empty());
  CQvbbData sameTexts = a;
  sameTexts.aBackColor[0] = 1;
  EXPECT_TRUE(a.BuildChange(sameTexts).Empty()) << "attributes are not texts";
  EXPECT_TRUE(CQvbbData().BuildChange(a).Empty());
}

TEST(ReportModel, ChangeNearTheEdgeWritesOnlyExistingCells) {
  CQvbbData d = Grid(2, 2, {"a", "b", "c", "d"});
  CQvbbChange change(0, 0, 3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) change.Set(c, r, "n");
  // Shifted by (1,1), the 3 by 3 record covers rows and columns 1 to 3, of which a 2 by 2 grid has
  // just (1,1). The inverse therefore holds that one cell in grid positions, and is applied
  // without a shift.
  CQvbbChange inverse = d.ApplyChange(change, 1, 1);
  EXPECT_EQ(d.aCell, (std::vector<std::string>{"a", "b", "c", "n"}));
  EXPECT_EQ(inverse.Bounds(), (qvbb::Rect{1, 1, 1, 1}));
  d.ApplyChange(inverse);
  EXPECT_EQ(d.CellText(1, 1), "d");
  EXPECT_TRUE(d.ApplyChange(change, 5, 0).Empty());
}

}  // namespace
