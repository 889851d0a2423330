// The grid's painting on a recording painter: the order of a page, the ruling and its
// frame, the selection, texts in cells, one-line texts and block texts.

#include <gtest/gtest.h>

#include <algorithm>

#include "docframe/draw_context.h"
#include "grid_test_view.h"

using docframe::DrawContext;
using docframe::RegionName;

namespace {

const std::vector<int> kDefaultWidths = {20, 10, 6, 12, 18};

// The vertical lines drawn, as (top, bottom) pairs.
std::vector<std::pair<int, int>> VerticalLines(const RecordingPainter& painter) {
  std::vector<std::pair<int, int>> lines;
  for (const DrawOp& op : painter.Of(DrawOp::Line))
    if (op.from.x == op.to.x) lines.emplace_back(op.from.y, op.to.y);
  return lines;
}

class GridPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_.Layout(100, 1, 1, 1, 1, kDefaultWidths);
    view_.host.client = docframe::ClientArea{1003, 700, 20, 20};
  }
  GridTestView view_;
  RecordingPainter painter_;
};

TEST_F(GridPaintTest, AScreenIsDrawnInTheHooksOrderFromTheFirstRowShown) {
  view_.ScrollTo(30);
  view_.calls.clear();
  DrawContext dc(painter_, false);
  view_.OnPrepareDC(dc, nullptr);
  view_.OnDraw(dc);
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"DrawGridLines", "DrawPageExtras", "DrawExtras", "DrawBody"}));
  ASSERT_FALSE(view_.drawnRows.empty());
  EXPECT_EQ(view_.drawnRows.front(), 30);
  EXPECT_EQ(view_.drawnRows.back(), 46);  // 17 rows
  // The first row shown sits where row 0 sits unscrolled.
  EXPECT_EQ(painter_.TextOp("r30c0").text.y, 110);
}

TEST_F(GridPaintTest, TheViewIsReadyOnceAfterTheFirstUpdate) {
  GridTestView view;
  view.OnInitialUpdate();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"OnViewReady", "OnViewReadyLate"}));
}

TEST_F(GridPaintTest, ThinLinesAndAFrameThreeTimesAsWide) {
  view_.SetPrinterScales(1.0, 1.0);
  DrawContext dc(painter_, true);
  dc.dpiX = dc.dpiY = 600;
  view_.DrawGridLines(dc);
  const int w = dc.LineWidth();
  ASSERT_GT(w, 1);
  for (const DrawOp& op : painter_.Of(DrawOp::Line)) {
    EXPECT_EQ(op.pen.width, w);
    EXPECT_EQ(op.pen.color, 0x111111u);
  }
  const std::vector<DrawOp> frames = painter_.Of(DrawOp::Frame);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].pen.width, 3 * w);
  EXPECT_EQ(frames[0].pen.color, 0x222222u);
  EXPECT_EQ(frames[0].rect.left, view_.GetColumnLineX(0, true, RegionName::TEXT, 0) - w);
  EXPECT_EQ(frames[0].rect.bottom, view_.GetRowLineY(0, &dc, RegionName::FOOT) + 1);
}

TEST_F(GridPaintTest, ColumnLinesRunThroughTheTableOrOnlyThroughTheBodyShown) {
  view_.ScrollTo(5);
  {
    RecordingPainter painter;
    DrawContext dc(painter, false);
    view_.OnPrepareDC(dc, nullptr);
    view_.DrawGridLines(dc);
    // Full lines: from the top of the column heads (75) to the top of the foot (645).
    EXPECT_EQ(VerticalLines(painter).front(), std::make_pair(75, 645));
  }
  view_.SetFullColumnLines(false);
  RecordingPainter painter;
  DrawContext dc(painter, false);
  view_.OnPrepareDC(dc, nullptr);
  view_.DrawGridLines(dc);
  // From the first body row shown (105) to the top of the table foot (615); the outline
  // still closes the table.
  const auto lines = VerticalLines(painter);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::make_pair(105, 615)), 6);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::make_pair(75, 645)), 2);
}

TEST_F(GridPaintTest, ASelectedBlockIsHighlightedOnTheScreenOnly) {
  view_.Select(0, 0, 2, 1);
  {
    DrawContext dc(painter_, false);
    view_.OnPrepareDC(dc, nullptr);
    view_.OnDraw(dc);
    const auto highlights = painter_.Of(DrawOp::Highlight);
    ASSERT_EQ(highlights.size(), 1u);
    // The lines around rows 0..2 and columns 0..1, inside the lines.
    EXPECT_EQ(highlights[0].rect, (qvdraw::Rect{17, 106, 432, 195}));
    // The current cell is framed with a one-unit pen; the other frames are the table's.
    const auto frames = painter_.Of(DrawOp::Frame);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const DrawOp& op) { return op.pen.width == 1; }), 1);
  }
  // On paper: neither highlight nor cell frame.
  view_.SetPrinterScales(1.0, 1.0);
  RecordingPainter paper;
  DrawContext dc(paper, true);
  dc.dpiX = dc.dpiY = 600;
  view_.OnDraw(dc);
  EXPECT_TRUE(paper.Of(DrawOp::Highlight).empty());
  const auto frames = paper.Of(DrawOp::Frame);
  ASSERT_FALSE(frames.empty());
  for (const DrawOp& op : frames) EXPECT_EQ(op.pen.width, 3 * dc.LineWidth());
}

TEST_F(GridPaintTest, OneLineTextsAcrossTheBody) {
  struct Case {
    std::string align;
    int x;
  };
  // Text area 963 from the margin 10; "ABC" is 30 wide.
  const Case cases[] = {{"LEFT", 10}, {"MID", 10 + 466}, {"RIGHT", 943}, {"XYZ", 943}, {"", 943}};
  for (const Case& c : cases) {
    RecordingPainter painter;
    DrawContext dc(painter, false);
    view_.DrawCellText(0, dc, "ABC", c.align, RegionName::TOPIC);
    EXPECT_EQ(painter.TextOp("ABC").text.x, c.x) << c.align;
    EXPECT_EQ(painter.TextOp("ABC").text.y, 20) << c.align;
  }
}

TEST_F(GridPaintTest, ACellTextStopsHalfACharacterBeforeItsRightLine) {
  DrawContext dc(painter_, false);
  // Cell (0, 0): [17, 274); half a character is 5, so the text area is [22, 269).
  view_.DrawFormattedText(0, 0, dc, std::string(40, 'W'), "LEFT", RegionName::TEXT, 0);
  const DrawOp text = painter_.TextOp(std::string(40, 'W'));
  EXPECT_EQ(text.text.x, 22);
  ASSERT_TRUE(text.text.clip.has_value());
  EXPECT_EQ(text.text.clip->right, 269);
  EXPECT_TRUE(text.text.opaque);
  const auto fills = painter_.Of(DrawOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.left, 269);
  EXPECT_EQ(fills[0].rect.right, 274);
  // "RIGHT" ends at the same place, whole inside its clip (its last pixel not shaved).
  RecordingPainter right;
  DrawContext rdc(right, false);
  view_.DrawFormattedText(0, 0, rdc, "12", "RIGHT", RegionName::TEXT, 3);
  const DrawOp amount = right.TextOp("12");
  EXPECT_EQ(amount.text.x, 269 - 20);
  EXPECT_EQ(amount.text.y, 113);
  ASSERT_TRUE(amount.text.clip.has_value());
  EXPECT_LE(amount.text.x + 20, amount.text.clip->right);
  for (const DrawOp& fill : right.Of(DrawOp::Fill)) EXPECT_GE(fill.rect.left, amount.text.x + 20);
}

TEST_F(GridPaintTest, BlockTextsBreakAtABackslash) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {{"甲\\乙", {"甲", "乙"}}, {"甲\\\\乙", {"甲\\乙"}}, {"金额", {"金额"}}};
  for (const Case& c : cases) {
    RecordingPainter painter;
    DrawContext dc(painter, false);
    view_.DrawMultilineText(dc, {0, 0, 200, 100}, c.text, 20, RegionName::FORMHEAD, "MID");
    EXPECT_EQ(painter.Texts(), c.lines) << c.text;
  }
  // Two lines of 20 in 100: a gap of 15 above and below each.
  RecordingPainter painter;
  DrawContext dc(painter, false);
  view_.DrawMultilineText(dc, {0, 0, 200, 100}, "甲\\乙", 20, RegionName::FORMHEAD, "MID");
  EXPECT_EQ(painter.TextOp("甲").text.y, 15);
  EXPECT_EQ(painter.TextOp("乙").text.y, 65);
}

TEST_F(GridPaintTest, ABlockTextAtMostFourUnitsNarrowerStartsAtTheLeftEdge) {
  struct Case {
    int width;
    std::string align;
    int x;
  };
  // "ABCD" is 40 wide.
  const Case cases[] = {{44, "MID", 100},  {44, "LEFT", 100}, {44, "RIGHT", 100},
                        {46, "MID", 103},  {46, "LEFT", 102}, {46, "RIGHT", 104},
                        {30, "MID", 100}};
  for (const Case& c : cases) {
    RecordingPainter painter;
    DrawContext dc(painter, false);
    view_.DrawMultilineText(dc, {100, 0, 100 + c.width, 40}, "ABCD", 20, RegionName::FORMHEAD, c.align);
    EXPECT_EQ(painter.TextOp("ABCD").text.x, c.x) << c.width << " " << c.align;
  }
}

TEST_F(GridPaintTest, ColumnHeadBlocksDrawTheirLinesAndTexts) {
  CFormDefinition definition;
  definition.topWords = {CFormTopWord(1, 1, 2, 1, "名称\\规格"), CFormTopWord(3, 1, 5, 1, "数量")};
  DrawContext dc(painter_, false);
  view_.DrawColumnHeadBlocks(dc, definition, RegionName::FORMHEAD, "MID");
  // One row has no height for two lines: they stand side by side, the block being wide enough.
  EXPECT_EQ(painter_.Texts(), (std::vector<std::string>{"名称规格", "数量"}));
  // Block 2's left line at column 2's line, from the top of the heads to the body.
  const auto lines = painter_.Of(DrawOp::Line);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const DrawOp& op) {
    return op.from == qvdraw::Point{432, 75} && op.to == qvdraw::Point{432, 105};
  }));
}

TEST_F(GridPaintTest, BlockLinesStandOneAboveTheOtherWhereTheRowsHoldThem) {
  view_.Layout(100, 2, 1, 1, 1, kDefaultWidths);
  CFormDefinition definition;
  definition.topWords = {CFormTopWord(1, 1, 2, 2, "名称\\规格")};
  DrawContext dc(painter_, false);
  view_.DrawColumnHeadBlocks(dc, definition, RegionName::FORMHEAD, "MID");
  EXPECT_EQ(painter_.Texts(), (std::vector<std::string>{"名称", "规格"}));
}

TEST_F(GridPaintTest, NoColumnsDrawNoBody) {
  GridTestView view;
  view.Layout(10, 1, 0, 0, 0, {});
  RecordingPainter painter;
  DrawContext dc(painter, false);
  view.OnDraw(dc);
  EXPECT_TRUE(view.drawnRows.empty());
  EXPECT_TRUE(painter.Of(DrawOp::Line).empty());
  EXPECT_EQ(view.HitTest(100, 120).kind, "OUTCLIENT");
}

}  // namespace
