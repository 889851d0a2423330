#include <gtest/gtest.h>

#include "foundation/code_text.h"
#include "recording_painter.h"
#include "report/report_geometry.h"
#include "report/report_pane_draw.h"
#include "report_window_fixture.h"

namespace {

using qvbb::ScrollCode;

TEST(ReportGeometry, HeaderBandsFollowTheZoomWithIntegerDivision) {
  struct Case {
    int zoom;
    qvbb::PanePlace place;
    qvdraw::Size bands;
  } cases[] = {
      {25, {0, 0}, {7, 5}},   {200, {0, 0}, {60, 40}}, {100, {0, 0}, {30, 20}},
      {100, {0, 1}, {0, 20}}, {100, {1, 0}, {30, 0}},  {100, {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(qvbb::HeaderSize(c.zoom, c.place), c.bands) << c.zoom;
  // Reports come from outside: the screen zoom is kept within 25 .. 200.
  EXPECT_EQ(qvbb::DeviceScale::Screen(1000).zoom, 200);
  EXPECT_EQ(qvbb::DeviceScale::Screen(-5).zoom, 25);
}

TEST(ReportGeometry, ColumnsAreTruncatedOneByOneAndHiddenColumnsTakeNoPixels) {
  CQvbbData d = rw::Grid(2, 4, 100);
  d.aColWidth[1] = 0;
  const auto s = qvbb::DeviceScale::Screen(100);
  EXPECT_EQ(qvbb::ColumnPixels(d, 0, s), 37);  // 100 × 0.379147 = 37.9
  EXPECT_EQ(qvbb::ColumnPixels(d, 1, s), 0);
  EXPECT_EQ(qvbb::ColumnsExtent(d, 0, 4, s), 3 * 37);  // sums of truncated widths, not 113
  const qvbb::PaneGeometry g(d, qvbb::ReportPane{{0, 0}, 0, 0, 400, 300}, s);
  EXPECT_EQ(g.CellRect(1, 0).Width(), 0);
  EXPECT_EQ(g.CellRect(1, 0).left, g.CellRect(2, 0).left);
  EXPECT_EQ(g.CellRect(0, 0).left, 30);
  EXPECT_EQ(g.CellRect(0, 0).top, 20);
  // Printing measures with the printer's resolution and the print zoom; zoom 0 gives nothing.
  EXPECT_EQ(qvbb::ColumnPixels(d, 0, qvbb::DeviceScale::Printer(100, 254, 254)), 100);
  EXPECT_EQ(qvbb::ColumnPixels(d, 0, qvbb::DeviceScale::Printer(0, 254, 254)), 0);
}

TEST(ReportGeometry, ColumnLettersInTheHeaderBand) {
  EXPECT_EQ(ColumnIndexToLetters(26), "AA");
  EXPECT_EQ(ColumnIndexToLetters(27), "AB");
  EXPECT_EQ(ColumnIndexToLetters(59), "BH");
  CQvbbData d = rw::Grid(3, 60, 20);
  RecordingPainter p;
  qvbb::DrawHeaders(p, d, qvbb::ReportPane{{0, 0}, 25, 1, 2000, 200}, {});
  const auto texts = p.Texts();
  EXPECT_EQ(texts.front(), "Z");  // the first visible column
  EXPECT_NE(std::find(texts.begin(), texts.end(), "BH"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());   // row numbers from the first visible row
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "1"), texts.end());
}

TEST(ReportGeometry, ScrollNotificationsMoveByWholeColumns) {
  const std::vector<int> px = {40, 0, 40, 100, 40, 40};
  struct Case {
    ScrollCode code;
    int first;
    int area;
    int position;
    int expected;
  } cases[] = {
      {ScrollCode::LineForward, 0, 100, 0, 1},  // a hidden column is passed one step at a time
      {ScrollCode::LineForward, 5, 100, 0, 5},  {ScrollCode::LineBack, 0, 100, 0, 0},
      {ScrollCode::ThumbTrack, 0, 100, 50, 2},  // snaps to the column whose right edge reaches 50
      {ScrollCode::ThumbTrack, 0, 100, 80, 2},  {ScrollCode::ThumbTrack, 0, 100, 81, 3},
      {ScrollCode::ThumbTrack, 0, 100, 99999, 5},
      {ScrollCode::ThumbPosition, 3, 100, 0, 3},  // only the thumb track scrolls
      {ScrollCode::EndScroll, 3, 100, 0, 3},
      {ScrollCode::PageForward, 0, 100, 0, 3},   // moved by less than one area (80 pixels)
      {ScrollCode::PageForward, 2, 50, 0, 3},    // at least one column, even a wide one
      {ScrollCode::PageBack, 4, 150, 0, 1},      {ScrollCode::PageBack, 4, 10, 0, 3},
      {ScrollCode::First, 4, 100, 0, 0},         {ScrollCode::Last, 0, 100, 0, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvbb::ScrollAxis(px, c.first, c.area, c.code, c.position), c.expected)
        << static_cast<int>(c.code) << " from " << c.first;
  EXPECT_EQ(qvbb::ScrollAxis({}, 3, 100, ScrollCode::LineForward, 0), 0);
}

TEST(ReportGeometry, PanesOfASplitFollowTheirSplitterColumnAndRow) {
  CQvbbData d = rw::Grid(50, 30);
  qvbb::PaneGrid grid;
  grid.Split(2, 2);
  for (int i = 0; i < 4; ++i) grid.Pane(i).clientWidth = 300, grid.Pane(i).clientHeight = 200;
  const auto changed = grid.ScrollColumns(d, 0, ScrollCode::LineForward, 0);
  EXPECT_FALSE(changed.empty());
  EXPECT_EQ(grid.Pane(0).firstColumn, 1);
  EXPECT_EQ(grid.Pane(2).firstColumn, 1);  // bottom-left follows
  EXPECT_EQ(grid.Pane(1).firstColumn, 0);  // the right panes stay
  EXPECT_EQ(grid.Pane(3).firstColumn, 0);
  grid.ScrollRows(d, 3, ScrollCode::LineForward, 0);
  EXPECT_EQ(grid.Pane(3).firstRow, 1);
  EXPECT_EQ(grid.Pane(2).firstRow, 1);
  EXPECT_EQ(grid.Pane(0).firstRow, 0);
  EXPECT_EQ(grid.Pane(1).firstRow, 0);
  // Bands: only splitter row 0 has letters, only splitter column 0 has numbers.
  EXPECT_EQ(qvbb::PaneGeometry(d, grid.Pane(3), qvbb::DeviceScale::Screen(100)).Header(), (qvdraw::Size{0, 0}));
  // An empty report ignores scrolling.
  CQvbbData empty;
  EXPECT_TRUE(grid.ScrollColumns(empty, 0, ScrollCode::LineForward, 0).empty());
}

TEST(ReportGeometry, EnsureCellVisibleBringsTheCellIntoTheArea) {
  CQvbbData d = rw::Grid(100, 40);
  qvbb::PaneGrid grid;
  grid.Pane(0).clientWidth = 300;
  grid.Pane(0).clientHeight = 200;
  grid.EnsureCellVisible(d, 0, 20, 60);
  const qvbb::PaneGeometry g(d, grid.Pane(0), qvbb::DeviceScale::Screen(100));
  const auto cell = g.CellRect(20, 60);
  const auto area = g.CellArea();
  // The cell's top-left corner lies in the area, its far edges within one cell of the area's.
  EXPECT_GE(cell.left, area.left);
  EXPECT_LT(cell.left, area.right);
  EXPECT_GE(cell.top, area.top);
  EXPECT_LT(cell.top, area.bottom);
  EXPECT_LE(cell.right, area.right);
  EXPECT_LE(cell.bottom, area.bottom);
  EXPECT_GT(grid.Pane(0).firstColumn, 0);
  grid.EnsureCellVisible(d, 0, 0, 0);
  EXPECT_EQ(grid.Pane(0).firstColumn, 0);
  EXPECT_EQ(grid.Pane(0).firstRow, 0);
}

TEST(ReportGeometry, CaretOutsideTheCellAreaIsHidden) {
  CQvbbData d = rw::Grid(20, 20);
  d.ptCurrent = {0, 0};
  RecordingPainter p;
  qvbb::ReportPane pane{{0, 0}, 0, 0, 400, 300};
  EXPECT_NE(qvbb::MeasureCaret(p, d, pane, 0).place, qvbb::kHiddenCaret);
  pane.firstColumn = 3;  // the current cell scrolled out of the pane
  EXPECT_EQ(qvbb::MeasureCaret(p, d, pane, 0).place, qvbb::kHiddenCaret);
  // An empty text gives a caret as high as the default font at the zoom.
  d.nScrFact = 200;
  pane.firstColumn = 0;
  EXPECT_EQ(qvbb::MeasureCaret(p, d, pane, 0).height, 28);
}

TEST(ReportGeometry, HelpKeywordIsTheFormulaWordAtTheCaret) {
  struct Case {
    std::string text;
    int caret;
    int mode;
    int selStart;
    int selEnd;
    std::string word;
  } cases[] = {
      {"sum(A1:B2)+bbna()", 2, 0, 0, 0, "sum"},
      {"sum(A1:B2)+bbna()", 13, 0, 0, 0, "bbna"},
      {"1+#dw", 4, 0, 0, 0, "#"},
      {"(1)", 1, 0, 0, 0, ""},
      {"", 0, 0, 0, 0, ""},
      {"sum(A1)", 2, 2, 0, 0, ""},  // a range of cells has no keyword
      // A caret beyond the selected part is brought to its last character.
      {"x+page()+sum(1)", 14, 1, 2, 6, "page"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvbb::GetHelpKeyword(c.text, c.caret, c.mode, c.selStart, c.selEnd), c.word) << c.text << " @" << c.caret;
}

}  // namespace
