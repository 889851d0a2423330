/*
 * Checks how line styles, line colours and backgrounds are written to a block of cells, read back
 * as a state, and edited in the dialog model. The path is the dialog's: GetBorderState gives
 * settings with a flag for each value, TableLineModel changes them, and ApplyBorders writes the
 * flagged values. A clear flag means keep, either because the edges differ or because the choice
 * was left alone. StyleAt and ColourAt reach single edges, so the tests can set up and check the
 * grid line by line.
 */
#include "report/cell_borders.h"

#include <gtest/gtest.h>

#include "report/table_line_model.h"

namespace {

using qvbb::BorderPreset;
using qvbb::Pair;

constexpr QvColor kRed = 255, kGrey = 12632256;

CQvbbData Grid(int columns, int rows) {
  CQvbbData r;
  r.nColNum = columns;
  r.nRowNum = rows;
  r.FitArrays();
  for (auto& c : r.aLineColor) c = {kGrey, kGrey};
  return r;
}

qvbb::Selection Range(int left, int top, int right, int bottom) {
  qvbb::Selection s;
  s.mode = qvbb::kSelectRange;
  s.anchor = {left, top};
  s.rangeEnd = {right, bottom};
  return s;
}

qvbb::Selection Cell(int column, int row) {
  qvbb::Selection s;
  s.current = {column, row};
  return s;
}

// A row of the line arrays has one entry more than the grid has columns, for the last right edge:
// in a 5 by 5 grid, (4, 1) is at 1 * 6 + 4 = 10. The first value is the vertical line left of the
// cell, the second the horizontal line above it, so a block's right side is stored at the next
// column and its bottom at the next row. The reference lets callers write too.
Pair& StyleAt(CQvbbData& r, int column, int row) {
  return r.aLineStyle[static_cast<std::size_t>(row * (r.nColNum + 1) + column)];
}
qvbb::ColorPair& ColourAt(CQvbbData& r, int column, int row) {
  return r.aLineColor[static_cast<std::size_t>(row * (r.nColNum + 1) + column)];
}

// The style and colour of every line of the block (1..3, 1..3) of a 5 × 5 grid, by kind.
struct Lines {
  int sides, inner;
  QvColor sideColour, innerColour;
};
// Takes one side edge and one inner edge as samples, then expects every other edge of its kind to
// match, so the caller can check four values for the whole block.
Lines Read(CQvbbData& r) {
  const Lines lines{StyleAt(r, 1, 1).first, StyleAt(r, 2, 1).first, ColourAt(r, 1, 1).first, ColourAt(r, 2, 1).first};
  for (int i = 1; i <= 3; ++i) {
    // Left, right, top and bottom: the block ends at column and row 3, so its far sides are stored
    // at 4.
    for (int side : {StyleAt(r, 1, i).first, StyleAt(r, 4, i).first, StyleAt(r, i, 1).second, StyleAt(r, i, 4).second})
      EXPECT_EQ(side, lines.sides);
    for (QvColor c : {ColourAt(r, 1, i).first, ColourAt(r, 4, i).first, ColourAt(r, i, 1).second, ColourAt(r, i, 4).second})
      EXPECT_EQ(c, lines.sideColour);
    // Three cells in a row have two lines between them, stored at positions 2 and 3.
    for (int k = 2; k <= 3; ++k) {
      EXPECT_EQ(StyleAt(r, k, i).first, lines.inner);
      EXPECT_EQ(StyleAt(r, i, k).second, lines.inner);
      EXPECT_EQ(ColourAt(r, k, i).first, lines.innerColour);
      EXPECT_EQ(ColourAt(r, i, k).second, lines.innerColour);
    }
  }
  return lines;
}

TEST(CellBorders, PresetsOnABlock) {
  const struct {
    BorderPreset preset;
    int sides, inner;
    QvColor sideColour, innerColour;
  } cases[] = {
      {BorderPreset::ThickFrameThinGrid, 2, 1, 0, 0}, {BorderPreset::ThickFrameNoGrid, 2, 0, 0, 0},
      {BorderPreset::ThinFrameThinGrid, 1, 1, 0, 0},  {BorderPreset::ThickFrame, 2, 3, 0, kRed},
      {BorderPreset::ThinFrame, 1, 3, 0, kRed},       {BorderPreset::ThickGrid, 3, 2, kRed, 0},
      {BorderPreset::ThinGrid, 3, 1, kRed, 0},        {BorderPreset::NoGrid, 3, 0, kRed, 0},
      {BorderPreset::NoLines, 0, 0, kRed, 0},
  };
  for (const auto& c : cases) {
    CQvbbData r = Grid(5, 5);
    // Starts every line at style 3 and red, values no preset here writes, so a 3 or kRed in the
    // table means the preset left that value alone. NoLines, for instance, sets the styles to 0
    // but keeps the colours.
    for (auto& s : r.aLineStyle) s = {3, 3};
    for (auto& k : r.aLineColor) k = {kRed, kRed};
    r.aBackColor.assign(r.aBackColor.size(), kRed);
    ASSERT_TRUE(qvbb::ApplyBorders(r, Range(1, 1, 3, 3), qvbb::BorderPresetSettings(c.preset)));
    const Lines lines = Read(r);
    EXPECT_EQ(lines.sides, c.sides) << static_cast<int>(c.preset);
    EXPECT_EQ(lines.inner, c.inner) << static_cast<int>(c.preset);
    EXPECT_EQ(lines.sideColour, c.sideColour) << static_cast<int>(c.preset);
    EXPECT_EQ(lines.innerColour, c.innerColour) << static_cast<int>(c.preset);
    // These two edges run on from the block's lines, one column to the left and one row above,
    // where an index off by one would show.
    EXPECT_EQ(StyleAt(r, 0, 2).first, 3) << "lines outside the block stay";
    EXPECT_EQ(StyleAt(r, 4, 0).first, 3);
    for (QvColor b : r.aBackColor) EXPECT_EQ(b, kRed) << "no preset sets the background";
  }
  EXPECT_EQ(qvbb::BorderPresetCommand(BorderPreset::NoLines), 33354);
  EXPECT_EQ(qvbb::BorderPresetOfCommand(43341), BorderPreset::ThickGrid);
  // A command that belongs to no preset gives an empty result.
  EXPECT_FALSE(qvbb::BorderPresetOfCommand(43303));
}

TEST(CellBorders, StateOfSmallBlocksAndOfBlocksThatDiffer) {
  CQvbbData r = Grid(4, 4);
  // Neither a single cell nor a 2 by 2 block raises the inner flags, although the second does have
  // lines inside; the block three rows high further down does.
  for (const qvbb::Selection& s : {Cell(1, 1), Range(1, 1, 2, 2)}) {
    const auto state = qvbb::GetBorderState(r, s);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->innerStyle, 1);
    EXPECT_EQ(state->innerColour, kGrey);
    EXPECT_FALSE(state->innerStyleSet);
    EXPECT_FALSE(state->innerColourSet);
    EXPECT_TRUE(state->styleSet[qvbb::kLeftSide] && state->backgroundSet);
  }

  StyleAt(r, 0, 2).first = 2;  // one edge of the left side of the block (0..0, 0..2)
  r.aBackColor[4] = kRed;       // cell (0, 1)
  auto state = qvbb::GetBorderState(r, Range(0, 0, 0, 2));
  ASSERT_TRUE(state);
  // One of the three left edges now has style 2, which clears the style flag of that side. Its
  // colours still agree, so the colour flag stays: the two are judged apart.
  EXPECT_FALSE(state->styleSet[qvbb::kLeftSide]);
  EXPECT_TRUE(state->colourSet[qvbb::kLeftSide]);
  EXPECT_TRUE(state->styleSet[qvbb::kRightSide]);
  EXPECT_TRUE(state->innerStyleSet) << "three rows high: the inner horizontal lines count";
  EXPECT_FALSE(state->backgroundSet);

  // The dialog opens that side on keep; OK leaves each of its edges as it was.
  qvbb::TableLineModel model(*state);
  model.SetCurrent(qvbb::LineTarget::Left);
  EXPECT_EQ(model.Style(qvbb::LineTarget::Left), qvbb::kKeepStyle);
  const qvbb::BorderSettings results = model.GetResults();
  EXPECT_FALSE(results.styleSet[qvbb::kLeftSide]);
  EXPECT_FALSE(results.backgroundSet);
  const CQvbbData before = r;
  // The flagged values are written back as they were read, so the report stays the same. The
  // result is true even so: it tells that the settings were applied, not that anything changed.
  ASSERT_TRUE(qvbb::ApplyBorders(r, Range(0, 0, 0, 2), results));
  EXPECT_TRUE(r.SameAttributes(before));

  qvbb::Selection several = Range(0, 0, 1, 1);
  several.extraAreas = {{3, 3, 3, 3}};
  // Both functions refuse a selection of several areas, as there is no single block whose sides
  // they could mean.
  EXPECT_FALSE(qvbb::GetBorderState(r, several));
  EXPECT_FALSE(qvbb::ApplyBorders(r, several, qvbb::BorderPresetSettings(BorderPreset::NoLines)));
  EXPECT_FALSE(qvbb::GetBorderState(Grid(0, 0), Cell(0, 0)));
}

TEST(CellBorders, OnlyTheFlaggedValuesAreWritten) {
  CQvbbData r = Grid(4, 4);
  qvbb::BorderSettings top;
  top.style[qvbb::kTopSide] = 2;
  top.styleSet[qvbb::kTopSide] = true;
  CQvbbData expected = r;
  // The top side of the block is the second value of cells (1, 1) and (2, 1). Comparing the whole
  // arrays afterwards also catches writes to any other line.
  for (int c = 1; c <= 2; ++c) StyleAt(expected, c, 1).second = 2;
  ASSERT_TRUE(qvbb::ApplyBorders(r, Range(1, 1, 2, 3), top));
  EXPECT_EQ(r.aLineStyle, expected.aLineStyle);
  EXPECT_EQ(r.aLineColor, expected.aLineColor);

  // A single cell has no inner lines: the inner values change nothing.
  qvbb::BorderSettings inner;
  inner.innerStyle = 3;
  inner.innerStyleSet = true;
  inner.background = kRed;
  inner.backgroundSet = true;
  ASSERT_TRUE(qvbb::ApplyBorders(r, Cell(3, 3), inner));
  EXPECT_EQ(r.aLineStyle, expected.aLineStyle);
  // Index 15 is cell (3, 3): 3 * 4 + 3.
  EXPECT_EQ(r.aBackColor[15], kRed);
}

TEST(TableLineModel, TargetsColoursAndResults) {
  qvbb::BorderSettings state = qvbb::BorderPresetSettings(BorderPreset::ThickFrameThinGrid);
  state.colour[qvbb::kBottomSide] = kRed;
  state.colourSet[qvbb::kTopSide] = false;
  qvbb::TableLineModel m(state);
  EXPECT_EQ(m.Current(), qvbb::LineTarget::Top);
  EXPECT_EQ(m.Style(qvbb::LineTarget::Bottom), 2);
  EXPECT_EQ(m.Style(qvbb::LineTarget::Inner), 1);
  EXPECT_EQ(m.Colour(qvbb::LineTarget::Bottom), kRed);
  EXPECT_FALSE(m.ColourSet(qvbb::LineTarget::Top));
  // SetStyle, ChooseColour and KeepColour act on the current target, so SetCurrent has to come
  // before them.
  m.SetCurrent(qvbb::LineTarget::Inner);
  m.SetStyle(3);
  m.ChooseColour(kRed);
  m.SetCurrent(qvbb::LineTarget::Right);
  m.SetStyle(qvbb::kKeepStyle);
  m.KeepColour();
  m.SetStyle(9);  // no such style: ignored
  m.ChooseBackground(kRed);
  const qvbb::BorderSettings out = m.GetResults();
  EXPECT_EQ(out.innerStyle, 3);
  EXPECT_TRUE(out.innerStyleSet && out.innerColourSet);
  EXPECT_EQ(out.innerColour, kRed);
  // Choosing keep clears the flag of the right side, and the ignored style 9 must not raise it
  // again.
  EXPECT_FALSE(out.styleSet[qvbb::kRightSide]);
  EXPECT_FALSE(out.colourSet[qvbb::kRightSide]);
  // The bottom side was never made current, so its style and colour pass through from the opening
  // state.
  EXPECT_EQ(out.style[qvbb::kBottomSide], 2);
  EXPECT_EQ(out.colour[qvbb::kBottomSide], kRed);
  EXPECT_TRUE(out.backgroundSet);
  EXPECT_EQ(out.background, kRed);
}

}  // namespace
