/*
 * Draws report cells into a RecordingPainter and checks the recorded operations, so positions,
 * fonts, colours and clips can be compared as numbers. DrawOne sends a single text through
 * CellRenderer with the Screen or Paper options, while the block tests draw a whole pane with
 * DrawPaneCells, whose cells start at (30, 20) behind the headers. The order of the recorded
 * operations matters where blanking has to come before the lines. A random test at the end runs
 * the drawing, caret and printing calls on out-of-range data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "recording_painter.h"
#include "report/cell_alignment.h"
#include "report/report_pane_draw.h"
#include "report/report_render.h"
#include "report_window_fixture.h"

namespace {

using qvdraw::Rect;

qvbb::RenderOptions Screen(int zoom = 100) {
  qvbb::RenderOptions o;
  o.scale = qvbb::DeviceScale::Screen(zoom);
  o.colors.windowText = 0;
  return o;
}

// At 254 dots per inch a pixel is a tenth of a millimetre. Selection is off, so selected cells
// keep their own colours on paper.
qvbb::RenderOptions Paper(int page = 1, int pages = 1) {
  qvbb::RenderOptions o;
  o.scale = qvbb::DeviceScale::Printer(100, 254, 254);
  o.scale.unit = 1;
  o.colors.windowText = 0;
  o.pageNumber = page;
  o.pageCount = pages;
  o.showSelection = false;
  return o;
}

// The text comes from the argument and not from the grid. The default layout {0, 1} puts it at the
// left and the bottom.
void DrawOne(RecordingPainter& p, const CQvbbData& d, const std::string& text, qvbb::RenderOptions o,
             Rect rect = {0, 0, 200, 40}, qvbb::Pair layout = {0, 1}) {
  qvbb::CellRenderer r(d, p, o);
  qvbb::CellAttributes a;
  a.layout = layout;
  r.DrawCellText(0, 0, rect, a, text);
}

TEST(ReportRender, FormatCodesSwitchTheRunningFont) {
  CQvbbData d = rw::Grid(1, 1);
  RecordingPainter p;
  DrawOne(p, d, "a\x1bGb\x1bHc", Screen());
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(p.TextOp("a").font.weight, 400);
  EXPECT_EQ(p.TextOp("b").font.weight, 700);
  EXPECT_EQ(p.TextOp("c").font.weight, 400);
  EXPECT_EQ(p.TextOp("b").text.x, p.TextOp("a").text.x + 7);  // runs follow each other

  RecordingPainter q;
  // The number after P or Q ends at \x1c, and the height 28 is halved by the zoom. The literal is
  // split before Az because A would otherwise be read as another digit of the hex escape.
  DrawOne(q, d, "x\x1bP28\x1cy\x1bQ255\x1c\x1b" "Az", Screen(50));
  EXPECT_EQ(q.TextOp("x").font.height, 7);  // the default 14 at zoom 50
  EXPECT_EQ(q.TextOp("y").font.height, 14);
  EXPECT_EQ(q.TextOp("z").text.color, 255u);
  EXPECT_TRUE(q.TextOp("z").font.italic);
}

TEST(ReportRender, BadCodesStayHarmless) {
  CQvbbData d = rw::Grid(1, 1);
  RecordingPainter p;
  DrawOne(p, d, "a\x1bP99999999\x1c" "b", Screen(200));
  EXPECT_LE(p.TextOp("b").font.height, 2000);  // a height code is limited to a sane size
  RecordingPainter q;
  DrawOne(q, d, "a\x1bP28 no fs", Screen());
  EXPECT_EQ(q.Texts(), (std::vector<std::string>{"a"}));  // the code without FS runs to the end
}

TEST(ReportRender, DistributedTextSharesTheFreeWidthByItsGaps) {
  CQvbbData d = rw::Grid(1, 1);
  RecordingPainter p;
  // 110 wide: 100 after the insets of 5 on either side; two characters of 20 pixels.
  DrawOne(p, d, "\x1bP20\x1c中文", Screen(), {0, 0, 110, 40}, {3, 1});
  // 100 - 2 × 20 leaves 60, shared by three gaps of 20: before, between and after the characters.
  EXPECT_EQ(p.TextOp("中").text.x, 5 + 20);
  EXPECT_EQ(p.TextOp("文").text.x, 5 + 20 + 20 + 20);
}

TEST(ReportRender, AlignmentsPlaceTheTextInTheInsetRectangle) {
  CQvbbData d = rw::Grid(1, 1);
  // Across, 1 is the right at 105 - 14 = 91 and 2 the centre at 5 + (100 - 14) / 2 = 48. Down, 1
  // is the bottom at 37 - 14 = 23, 2 the top and 0 the middle at 3 + (34 - 14) / 2 = 13.
  struct Case {
    qvbb::Pair layout;
    int x;
    int y;  // top of the text line
  } cases[] = {
      // rect 0..110 × 0..40: text area 5..105 × 3..37; "ab" is 14 × 14.
      {{0, 1}, 5, 23}, {{1, 1}, 91, 23}, {{2, 1}, 48, 23}, {{0, 2}, 5, 3}, {{0, 0}, 5, 13},
  };
  for (const Case& c : cases) {
    RecordingPainter p;
    DrawOne(p, d, "ab", Screen(), {0, 0, 110, 40}, c.layout);
    EXPECT_EQ(p.TextOp("ab").text.x, c.x) << c.layout.first << "," << c.layout.second;
    EXPECT_EQ(p.TextOp("ab").text.y, c.y) << c.layout.first << "," << c.layout.second;
  }
}

TEST(ReportRender, ABlockAcrossColumnsIsOneCentredTextWithoutInnerLines) {
  CQvbbData d = rw::Grid(1, 3);  // columns of 75 pixels
  rw::Block(d, 0, 0, 2, 0, 6, 0);
  rw::Put(d, 0, 0, "Title");
  RecordingPainter p;
  qvbb::PaneDrawOptions o;
  o.readOnly = true;
  qvbb::DrawPaneCells(p, d, qvbb::ReportPane{{0, 0}, 0, 0, 400, 200}, o);
  const auto texts = p.Of(DrawOp::Text);
  ASSERT_FALSE(texts.empty());
  for (const DrawOp& t : texts) {
    EXPECT_EQ(t.text.text, "Title");
    // The left 35 is 30 + 5; 215 is the block's 225 pixels less both insets, and the 35 taken from
    // it is the width of five characters of 7.
    EXPECT_EQ(t.text.x, 35 + (215 - 35) / 2);  // centred over the three cells' text area
  }
  std::vector<int> verticals;
  for (const DrawOp& l : p.Of(DrawOp::Line))
    if (l.from.x == l.to.x) verticals.push_back(l.from.x);
  // The outer edges are at 30 and 255; 105 and 180 are the column boundaries inside the block.
  EXPECT_NE(std::find(verticals.begin(), verticals.end(), 30), verticals.end());
  EXPECT_NE(std::find(verticals.begin(), verticals.end(), 255), verticals.end());
  EXPECT_EQ(std::find(verticals.begin(), verticals.end(), 105), verticals.end());
  EXPECT_EQ(std::find(verticals.begin(), verticals.end(), 180), verticals.end());
}

TEST(ReportRender, ABlockAcrossColumnsMadeByTheLayoutCommandInAnyRow) {
  // The layout command keeps the block positions of a direction without a block at 0:
  // a block across columns in row 4 holds the rows 0 and 0. It still is one block there.
  for (int row : {0, 3}) {
    CQvbbData d = rw::Grid(5, 3);  // columns of 75 pixels, rows of 30
    // A new report's cells start without block positions, as rows and columns inserted
    // into an empty report have them.
    std::fill(d.aBlockFirst.begin(), d.aBlockFirst.end(), qvbb::Pair{0, 0});
    std::fill(d.aBlockLast.begin(), d.aBlockLast.end(), qvbb::Pair{0, 0});
    qvbb::Selection range;
    range.mode = qvbb::kSelectRange;
    range.current = range.anchor = {0, row};
    range.rangeEnd = {2, row};
    ASSERT_TRUE(qvbb::SetAlignment(d, range, 6, 0, true, false));
    // In row 3 the stored end row is still 0, so the drawing can't take it as the block's real
    // row.
    ASSERT_EQ(d.aBlockLast[static_cast<std::size_t>(d.CellIndex(1, row))], (qvbb::Pair{2, 0}));
    rw::Put(d, 0, row, "Title");
    RecordingPainter p;
    qvbb::PaneDrawOptions o;
    o.readOnly = true;
    qvbb::DrawPaneCells(p, d, qvbb::ReportPane{{0, 0}, 0, 0, 400, 300}, o);
    const auto texts = p.Of(DrawOp::Text);
    ASSERT_FALSE(texts.empty()) << row;
    for (const DrawOp& t : texts) {
      EXPECT_EQ(t.text.text, "Title") << row;
      EXPECT_EQ(t.text.x, 35 + (215 - 35) / 2) << row;
    }
    const int top = 20 + 30 * row;
    // Other rows may keep their lines at 105 and 180, so only a line that overlaps this row's
    // height counts; one that merely ends at its top or bottom passes.
    for (const DrawOp& l : p.Of(DrawOp::Line))
      if (l.from.x == l.to.x && (l.from.x == 105 || l.from.x == 180))
        EXPECT_FALSE(std::min(l.from.y, l.to.y) < top + 30 && std::max(l.from.y, l.to.y) > top)
            << "an inner line in row " << row << " at x " << l.from.x;
  }
}

TEST(ReportRender, TheStripsBesideTheLastColumnAndRowAreBlankedBeforeTheLines) {
  // The window does not clear itself: the 3 pixels that a thick last line would take are
  // painted blank first, so thin last lines leave no old pixels there.
  const CQvbbData d = rw::Grid(5, 3);  // cells from (30, 20) to (255, 170)
  RecordingPainter p;
  qvbb::PaneDrawOptions o;
  o.readOnly = true;
  qvbb::DrawPaneCells(p, d, qvbb::ReportPane{{0, 0}, 0, 0, 400, 300}, o);
  const auto firstLine = std::find_if(p.ops.begin(), p.ops.end(), [](const DrawOp& op) { return op.kind == DrawOp::Line; });
  // Without a line the search range below would cover every operation and the order would not be
  // tested.
  ASSERT_NE(firstLine, p.ops.end());
  for (const qvdraw::Point pt : {qvdraw::Point{256, 25}, {257, 165}, {100, 171}, {257, 172}}) {
    const bool blanked = std::any_of(p.ops.begin(), firstLine, [&](const DrawOp& op) {
      return op.kind == DrawOp::Fill && op.color == o.colors.window && pt.x >= op.rect.left && pt.x < op.rect.right &&
             pt.y >= op.rect.top && pt.y < op.rect.bottom;
    });
    EXPECT_TRUE(blanked) << pt.x << "," << pt.y;
  }
}

TEST(ReportRender, ABlockOfRowsSpreadsItsTextsEvenly) {
  CQvbbData d = rw::Grid(4, 1, 200, 200);  // rows of 75 pixels: a block 300 high, 294 inside
  rw::Block(d, 0, 0, 0, 3, 0, 4);
  rw::Put(d, 0, 0, "A");
  rw::Put(d, 0, 2, "B");
  RecordingPainter p;
  qvbb::PaneDrawOptions o;
  o.readOnly = true;
  qvbb::DrawPaneCells(p, d, qvbb::ReportPane{{0, 0}, 0, 0, 400, 400}, o);
  // Half a gap goes above and below each text: 266 / 2 = 133, halved to 66, puts A at 89 and B 146
  // lower. The empty rows take no share.
  const int gap = (294 - 28) / 2;  // two texts of 14
  EXPECT_EQ(p.TextOp("A").text.y, 23 + gap / 2);
  EXPECT_EQ(p.TextOp("B").text.y - p.TextOp("A").text.y, gap / 2 * 2 + 14);
}

TEST(ReportRender, BlockTextsHigherThanTheBlockStayInTheirOwnRows) {
  CQvbbData d = rw::Grid(2, 1, 200, 60);  // rows of 22 pixels
  rw::Block(d, 0, 0, 0, 1, 0, 4);
  // Together the texts need 80 pixels and the block has 44, so each is cut to its own row of 22.
  rw::Put(d, 0, 0, "\x1bP40\x1c" "A");
  rw::Put(d, 0, 1, "\x1bP40\x1c" "B");
  RecordingPainter p;
  qvbb::PaneDrawOptions o;
  o.readOnly = true;
  qvbb::DrawPaneCells(p, d, qvbb::ReportPane{{0, 0}, 0, 0, 400, 400}, o);
  for (const DrawOp& t : p.Of(DrawOp::Text)) {
    const int row = t.text.text == "A" ? 0 : 1;
    EXPECT_GE(t.text.clip->top, 20 + 22 * row) << t.text.text;
    EXPECT_LE(t.text.clip->bottom, 20 + 22 * (row + 1)) << t.text.text;
  }
}

TEST(ReportRender, LinesOfSelectedCellsAreContrastedOnTheScreenOnly) {
  CQvbbData d = rw::Grid(1, 1);
  d.nSelMode = 2;
  qvbb::CellAttributes a = qvbb::GetCellAttributes(d, 0, 0);
  // The cell's own line colour is black, so the white expected below can only come from the
  // selection.
  ASSERT_EQ(a.colors[0], 0u);
  RecordingPainter screen;
  qvbb::CellRenderer(d, screen, Screen()).DrawCellBorders(0, 0, {0, 0, 50, 20}, -1, -1, a);
  RecordingPainter paper;
  qvbb::CellRenderer(d, paper, Paper()).DrawCellBorders(0, 0, {0, 0, 50, 20}, 0, 0, a);
  ASSERT_FALSE(screen.Of(DrawOp::Line).empty());
  ASSERT_FALSE(paper.Of(DrawOp::Line).empty());
  for (const DrawOp& l : screen.Of(DrawOp::Line)) EXPECT_EQ(l.pen.color, QvRgb(255, 255, 255));
  for (const DrawOp& l : paper.Of(DrawOp::Line)) EXPECT_EQ(l.pen.color, 0u);
}

TEST(ReportRender, LineStylesAndTheThinEdgeAtTheHeaders) {
  CQvbbData d = rw::Grid(2, 2);
  rw::Frame(d, 1, 1, 2, 0);
  d.aLineStyle[0].second = 3;  // dotted top of A1
  const auto a = qvbb::GetCellAttributes(d, 1, 1);
  RecordingPainter p;
  qvbb::CellRenderer r(d, p, Screen());
  r.DrawCellBorders(1, 1, {40, 40, 80, 60}, 0, 0, a);  // not the thin-edge column: thick stays thick
  const auto lines = p.Of(DrawOp::Line);
  ASSERT_EQ(lines.size(), 4u);  // the last cell draws all four edges
  for (const DrawOp& l : lines) EXPECT_EQ(l.pen.width, 3);
  EXPECT_EQ(lines[0].from, (qvdraw::Point{39, 39}));  // moved up and left by half the width
  RecordingPainter q;
  // The two numbers before the attributes name the edge column and row; at 1, 1 this cell lies on
  // it, and its left edge is recorded first.
  qvbb::CellRenderer(d, q, Screen()).DrawCellBorders(1, 1, {40, 40, 80, 60}, 1, 1, a);
  EXPECT_EQ(q.Of(DrawOp::Line)[0].pen.width, 1);  // the edge column's left edge is thin
  RecordingPainter s;
  qvbb::CellRenderer(d, s, Screen()).DrawCellBorders(0, 0, {0, 0, 40, 20}, -1, -1, qvbb::GetCellAttributes(d, 0, 0));
  EXPECT_EQ(s.Of(DrawOp::Line)[1].pen.style, qvdraw::LineStyle::Dotted);
}

TEST(ReportRender, PageMarksPrintThePageAndVanishOnTheScreen) {
  CQvbbData d = rw::Grid(1, 1);
  RecordingPainter paper;
  DrawOne(paper, d, "第\x14页共\x15页", Paper(3, 7));
  EXPECT_EQ(paper.Texts(), (std::vector<std::string>{"第3页共7页"}));
  RecordingPainter screen;
  DrawOne(screen, d, "第\x14页共\x15页", Screen());
  EXPECT_EQ(screen.Texts(), (std::vector<std::string>{"第页共页"}));
}

TEST(ReportRender, TextSelectionAndCaretMeasureByCharacters) {
  CQvbbData d = rw::Grid(1, 1, 600);
  rw::Put(d, 0, 0, "ab中cd");
  d.nSelMode = 1;
  // The range is counted in characters with an exclusive end: 1 to 3 covers b and 中, though 中
  // takes several bytes.
  d.nTextSelStart = 1;
  d.nTextSelEnd = 3;
  d.nCaret = 3;
  RecordingPainter p;
  DrawOne(p, d, "ab中cd", Screen(), {0, 0, 300, 40});
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"a", "b中", "cd"}));
  EXPECT_EQ(p.TextOp("b中").text.color, QvRgb(255, 255, 255));  // the selected run in contrast
  const qvbb::ReportPane pane{{0, 0}, 0, 0, 400, 200};
  RecordingPainter m;
  // 30 for the row header, an inset of 3, then a, b and the double-width 中.
  EXPECT_EQ(qvbb::MeasureCaret(m, d, pane, 0).place.x, 30 + 3 + 7 + 7 + 14);
  // 15 pixels into the text is just past b, which ends at 14, so the caret goes before 中.
  EXPECT_EQ(qvbb::CaretIndexAt(m, d, pane, 0, 30 + 3 + 15), 2);  // inside the third character's run
}

// Random texts and attributes drawn through every path: nothing may crash, overflow or
// read outside the grid (run under the sanitizers in CI).
TEST(ReportRenderFuzz, RandomCellsDrawSafely) {
  std::mt19937 rng(20261214);
  // Among the pieces are codes without their number, a terminator without a code and a byte that
  // is not valid UTF-8 on its own.
  const std::vector<std::string> pieces = {"a", "中", " ", "\x1b", "\x1bG", "\x1bH", "\x1bP", "\x1bQ", "\x1bO",
                                           "\x1c", "\x1bI", "9", "-", "\x14", "\x15", "\x01", "\x1bZ", "\x80"};
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto start = std::chrono::steady_clock::now();
  int rounds = 0;
  // Time and round count are both limited, as sanitizer builds run far slower; the check after the
  // loop makes sure that more than ten rounds were done.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2) && rounds < 400) {
    ++rounds;
    CQvbbData d = rw::Grid(pick(1, 6), pick(1, 6), pick(0, 400), pick(0, 200));
    d.nScrFact = pick(-50, 400);
    d.nLpFact = pick(-10, 300);
    // About one column in four gets a width from -5 to 100000, so sums of widths meet negative and
    // very large values.
    for (auto& w : d.aColWidth) w = pick(0, 3) == 0 ? pick(-5, 100000) : w;
    for (std::size_t i = 0; i < d.aCell.size(); ++i) {
      std::string t;
      for (int k = pick(0, 12); k > 0; --k) t += pieces[static_cast<std::size_t>(pick(0, int(pieces.size()) - 1))];
      d.aCell[i] = t;
      d.aLayout[i] = {pick(-1, 8), pick(-1, 5)};
      d.aBlockFirst[i] = {pick(-2, 7), pick(-2, 7)};
      d.aBlockLast[i] = {pick(-2, 7), pick(-2, 7)};
      d.aBackColor[i] = static_cast<QvColor>(rng());
    }
    for (auto& s : d.aLineStyle) s = {pick(-1, 5), pick(-1, 5)};
    // The current cell stays inside the grid, while the anchor, the range end and the block
    // positions may point outside it.
    d.ptCurrent = {pick(0, d.nColNum - 1), pick(0, d.nRowNum - 1)};
    d.nSelMode = pick(0, 2);
    d.nTextSelStart = pick(-3, 20);
    d.nTextSelEnd = pick(-3, 20);
    d.nCaret = pick(0, 20);
    d.nFirstChar = pick(0, 5);
    d.ptAnchor = {pick(0, 5), pick(0, 5)};
    d.ptRangeEnd = {pick(0, 5), pick(0, 5)};
    RecordingPainter p;
    qvbb::ReportPane pane{{pick(0, 1), pick(0, 1)}, pick(0, 5), pick(0, 5), pick(0, 500), pick(0, 400)};
    qvbb::PaneDrawOptions o;
    o.editState = pick(0, 3);
    qvbb::DrawHeaders(p, d, pane, o);
    qvbb::DrawPaneCells(p, d, pane, o);
    (void)qvbb::MeasureCaret(p, d, pane, o.editState);
    (void)qvbb::CaretIndexAt(p, d, pane, o.editState, pick(-100, 600));
    qvbb::AdjustFirstShown(p, d, pane, o.editState);
    qvbb::CellRenderer printer(d, p, Paper(pick(1, 9), 9));
    qvbb::DrawCellRange(printer, 0, 0, d.nColNum, d.nRowNum, {0, 0}, true, true);
  }
  EXPECT_GT(rounds, 10);
}

}  // namespace
