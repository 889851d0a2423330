/*
 * Checks how alignment codes are stored in a report, reported for a selection and offered by the
 * dialog model. The helpers build a small grid and a selection; SetAlignment then changes the grid
 * and At reads one cell's codes with the first and last cell of its block. A spanning code, 4 to 7
 * across or 4 down, ties the cells of one range into a block, so changing one cell can change its
 * neighbours.
 */
#include "report/cell_alignment.h"

#include <gtest/gtest.h>

#include "report/cell_layout_model.h"

namespace {

using qvbb::Pair;

CQvbbData Grid(int columns, int rows) {
  CQvbbData r;
  r.nColNum = columns;
  r.nRowNum = rows;
  r.FitArrays();
  return r;
}

qvbb::Selection Cell(int column, int row) {
  qvbb::Selection s;
  s.current = {column, row};
  return s;
}

qvbb::Selection Range(int left, int top, int right, int bottom, std::vector<qvbb::Rect> extra = {}) {
  qvbb::Selection s;
  s.mode = qvbb::kSelectRange;
  s.current = {left, top};
  s.anchor = {right, bottom};  // either order
  s.rangeEnd = {left, top};
  s.extraAreas = std::move(extra);
  return s;
}

struct CellAttrs {
  Pair layout, first, last;
};
CellAttrs At(const CQvbbData& r, int column, int row) {
  const auto i = static_cast<std::size_t>(r.CellIndex(column, row));
  return {r.aLayout[i], r.aBlockFirst[i], r.aBlockLast[i]};
}

TEST(CellAlignment, BlocksAcrossColumnsAndLeavingThem) {
  CQvbbData r = Grid(5, 3);
  // Gives the cells a vertical code first, to show that a call that sets the horizontal code alone
  // leaves it.
  for (int c = 1; c <= 3; ++c) r.aLayout[static_cast<std::size_t>(r.CellIndex(c, 1))].second = 2;
  ASSERT_TRUE(qvbb::SetAlignment(r, Range(1, 1, 3, 1), 5, 0, true, false));
  for (int c = 1; c <= 3; ++c) {
    const CellAttrs a = At(r, c, 1);
    EXPECT_EQ(a.layout, (Pair{5, 2})) << c;
    // Each cell of the block stores the block's ends, columns 1 and 3. The row halves stay 0
    // because no vertical spanning code was set.
    EXPECT_EQ(a.first, (Pair{1, 0})) << c;
    EXPECT_EQ(a.last, (Pair{3, 0})) << c;
  }
  EXPECT_EQ(At(r, 4, 1).layout, (Pair{0, 0})) << "outside the block";

  // A plain code on one cell of the block dissolves the whole block; vertical values stay.
  ASSERT_TRUE(qvbb::SetAlignment(r, Cell(2, 1), 0, 0, true, false));
  for (int c = 1; c <= 3; ++c) {
    const CellAttrs a = At(r, c, 1);
    EXPECT_EQ(a.layout, (Pair{0, 2})) << c;
    EXPECT_EQ(a.first, (Pair{0, 0})) << c;
    EXPECT_EQ(a.last, (Pair{0, 0})) << c;
  }
  // The cells already hold {0, 2}, and the result is false when no code changes.
  EXPECT_FALSE(qvbb::SetAlignment(r, Cell(2, 1), 0, 2, true, true)) << "nothing changes";
}

// On one cell a spanning code is stored as the plain code four lower: 5 becomes 1, 7 becomes 3,
// and vertical 4 becomes 0.
TEST(CellAlignment, ASingleCellCannotSpan) {
  const struct {
    int horizontal, vertical;
    bool setH, setV;
    Pair stored;
  } cases[] = {
      {4, 0, true, false, {0, 0}}, {5, 0, true, false, {1, 0}}, {6, 0, true, false, {2, 0}},
      {7, 0, true, false, {3, 0}}, {0, 4, false, true, {0, 0}}, {6, 4, true, true, {2, 0}},
      {0, 2, false, true, {0, 2}},
  };
  for (const auto& c : cases) {
    CQvbbData r = Grid(2, 2);
    // Index 3 is cell (1, 1) of the 2 by 2 grid. Its starting codes {3, 1} must survive in a
    // direction whose flag is off.
    r.aLayout[3] = {3, 1};
    // The result is not checked, because horizontal 7 is stored as 3, which the cell already
    // holds, so that case changes nothing.
    qvbb::SetAlignment(r, Cell(1, 1), c.horizontal, c.vertical, c.setH, c.setV);
    const Pair expected{c.setH ? c.stored.first : 3, c.setV ? c.stored.second : 1};
    EXPECT_EQ(r.aLayout[3], expected) << c.horizontal << "," << c.vertical;
    EXPECT_EQ(r.aBlockFirst[3], (Pair{0, 0}));
  }
}

TEST(CellAlignment, BlockOfThreeByTwoAndSeveralAreas) {
  CQvbbData r = Grid(6, 4);
  ASSERT_TRUE(qvbb::SetAlignment(r, Range(1, 1, 3, 2), 6, 4, true, true));
  for (int row = 1; row <= 2; ++row)
    for (int c = 1; c <= 3; ++c) {
      const CellAttrs a = At(r, c, row);
      EXPECT_EQ(a.layout, (Pair{6, 4}));
      EXPECT_EQ(a.first, (Pair{1, 1}));
      EXPECT_EQ(a.last, (Pair{3, 2}));
    }

  // Two areas: the cell (0, 0) and column 5 from row 0 to 3. Spanning codes are refused here in
  // either direction, while the plain code 2 further down reaches both areas.
  const qvbb::Selection several = Range(0, 0, 0, 0, {{5, 0, 5, 3}});
  const CQvbbData before = r;
  EXPECT_FALSE(qvbb::SetAlignment(r, several, 4, 0, true, false)) << "no block across several areas";
  EXPECT_FALSE(qvbb::SetAlignment(r, several, 0, 4, false, true));
  EXPECT_TRUE(r.SameAttributes(before));
  EXPECT_TRUE(qvbb::SetAlignment(r, several, 2, 0, true, false));
  EXPECT_EQ(At(r, 0, 0).layout.first, 2);
  EXPECT_EQ(At(r, 5, 3).layout.first, 2);
  EXPECT_EQ(At(r, 1, 1).layout.first, 6) << "cells outside the areas keep their codes";
}

TEST(CellAlignment, StateOfTheSelection) {
  CQvbbData r = Grid(4, 4);
  r.aLayout[static_cast<std::size_t>(r.CellIndex(1, 1))] = {6, 1};
  qvbb::AlignmentState s = qvbb::GetAlignmentState(r, Cell(1, 1));
  EXPECT_EQ(s.codes, (Pair{6, 1}));
  EXPECT_FALSE(s.sameHorizontal) << "a single cell's spanning code counts as not uniform";
  EXPECT_TRUE(s.sameVertical);

  // One of the four cells holds {6, 1} and the others {0, 0}, so neither direction is uniform.
  s = qvbb::GetAlignmentState(r, Range(0, 0, 1, 1));
  EXPECT_EQ(s.codes, (Pair{0, 0}));
  EXPECT_FALSE(s.sameHorizontal);
  EXPECT_FALSE(s.sameVertical);
  EXPECT_FALSE(s.multiple);

  // These areas avoid cell (1, 1), so the codes are uniform although there are several areas.
  s = qvbb::GetAlignmentState(r, Range(2, 2, 3, 3, {{0, 0, 0, 0}}));
  EXPECT_TRUE(s.multiple);
  EXPECT_TRUE(s.sameHorizontal && s.sameVertical);
  EXPECT_EQ(qvbb::GetAlignmentState(Grid(0, 0), Cell(0, 0)).codes, (Pair{0, 0}));
}

TEST(CellAlignment, DamagedBlockEndsStayInsideTheGrid) {
  CQvbbData r = Grid(3, 3);
  r.aLayout[4] = {5, 4};
  // Block ends far outside the grid must not be used as indexes as they stand; clearing has to
  // limit them first.
  r.aBlockFirst[4] = {-7, 1};
  r.aBlockLast[4] = {100000, 100000};
  r.aLayout[0] = {4, 0};
  r.aBlockFirst[0] = {2, 0};  // a block that does not hold the cell
  r.aBlockLast[0] = {2, 0};
  qvbb::ClearSpansInRange(r, {-5, -5, 50, 50}, true, true);
  for (const Pair& p : r.aLayout) EXPECT_EQ(p, (Pair{0, 0}));
  qvbb::ApplyAlignment(r, 6, 0, {2, 2, 9, 9}, true, false);
  EXPECT_EQ(At(r, 2, 2).last, (Pair{2, 0})) << "the range is clamped to the grid";
}

TEST(CellLayoutModel, RadiosOnOpeningAndReadBack) {
  qvbb::AlignmentState mixedHorizontal;
  mixedHorizontal.codes = {3, 1};
  mixedHorizontal.sameHorizontal = false;
  qvbb::CellLayoutModel m(mixedHorizontal);
  EXPECT_EQ(m.HorizontalRadio(), qvbb::CellLayoutModel::kNoRadio);
  EXPECT_EQ(m.VerticalRadio(), 1);
  // A direction without a radio is read back as not to be set, so pressing OK on a mixed selection
  // does not level it.
  qvbb::CellLayoutModel::Codes codes = m.ReadCodes();
  EXPECT_FALSE(codes.setHorizontal) << "no horizontal radio: the horizontals stay";
  EXPECT_TRUE(codes.setVertical);
  EXPECT_EQ(codes.vertical, 1);
  m.ChooseHorizontal(5);
  EXPECT_TRUE(m.ReadCodes().setHorizontal);
  EXPECT_EQ(m.ReadCodes().horizontal, 5);

  qvbb::AlignmentState spanning;
  spanning.codes = {7, 4};
  spanning.multiple = true;
  qvbb::CellLayoutModel several(spanning);
  EXPECT_EQ(several.HorizontalRadio(), 7);
  // Radio position and code part here: vertical code 4 sits at radio 3 and reads back as 4, while
  // code 1 above was radio 1.
  EXPECT_EQ(several.VerticalRadio(), 3);
  EXPECT_EQ(several.ReadCodes().vertical, 4);
  EXPECT_FALSE(several.HorizontalEnabled(4));
  EXPECT_FALSE(several.VerticalEnabled(3));
  several.ChooseHorizontal(6);
  EXPECT_EQ(several.HorizontalRadio(), 7) << "a spanning radio cannot be chosen on several areas";
  several.ChooseHorizontal(2);
  EXPECT_EQ(several.HorizontalRadio(), 2);
}

}  // namespace
