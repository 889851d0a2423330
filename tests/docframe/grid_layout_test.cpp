// The grid's layout with fake metrics ("T" 10 units in a font of height 20): column
// positions on the screen and on paper, rows per page, pages, regions, note cells,
// scrolling and hit kinds.

#include <gtest/gtest.h>

#include "docframe/grid_layout.h"
#include "foundation/printing/printer_setup.h"
#include "grid_test_view.h"

using docframe::RegionName;

namespace {

// The columns of the first level's default layout.
const std::vector<int> kDefaultWidths = {20, 10, 6, 12, 18};

std::vector<int> Edges(GridTestView& view, bool printing) {
  std::vector<int> edges;
  for (int col = 0; col <= view.Columns(); ++col) edges.push_back(view.GetColumnX(col, printing, RegionName::TEXT, 0, true));
  return edges;
}

TEST(GridLayoutTest, ScreenColumnsShareTheSpareWidthEquallyTheRemainderToTheLast) {
  GridTestView view;
  view.Layout(10, 1, 1, 1, 1, kDefaultWidths);
  view.host.client = docframe::ClientArea{1003, 700, 20, 20};  // 983 without the vertical bar
  // natural 10 + 10 x 71 = 720; spare 983 - 20 - 720 = 243: 48 each, 3 to the last edge.
  EXPECT_EQ(Edges(view, false), (std::vector<int>{20, 278, 436, 554, 732, 973}));
  EXPECT_EQ(view.GetTextAreaWidth(false), 963);
  EXPECT_EQ(view.GetColumnLineX(1, false, RegionName::TEXT, 0), 274);
  EXPECT_EQ(view.GetCellWidth(0, false, RegionName::TEXT, 0), 248);
  // A client narrower than the table: no spare width, nothing negative.
  view.host.client = docframe::ClientArea{300, 700, 20, 20};
  EXPECT_EQ(Edges(view, false), (std::vector<int>{20, 230, 340, 410, 540, 730}));
  // Without a client size every position is 0.
  view.host.client.reset();
  EXPECT_EQ(Edges(view, false), (std::vector<int>(6, 0)));
}

TEST(GridLayoutTest, PrinterColumnsLieOnWholeCharactersAndEndAtTheRightMargin) {
  GridTestView view;
  view.Layout(10, 1, 0, 0, 0, {8, 12, 20});
  view.SetPrinterScales(1.0, 1.0);
  const docframe::Margins margins = view.GetMargins(true);
  const int usable = view.GetPageSize(true).width - margins.left - margins.right;
  const std::vector<int> edges = Edges(view, true);
  for (std::size_t i = 1; i + 1 < edges.size(); ++i) EXPECT_EQ((edges[i] - edges[0]) % 10, 0) << i;
  EXPECT_EQ(edges.back(), margins.left + usable);
  if (qvprint::LastPrinterMargins().left == 0) {
    // 1650 usable in 44 units: 337.5, 487.5, 787.5; the carried remainder adds a
    // character to the second and the third column.
    EXPECT_EQ(edges, (std::vector<int>{210, 540, 1030, 1820 + 30}));
  }
  // Wider than the usable width when the fractions add up: still the right margin.
  view.Layout(10, 1, 0, 0, 0, {10000, -5, 0});
  EXPECT_EQ(Edges(view, true).back(), margins.left + usable);
}

TEST(GridLayoutTest, StoredWidthsAreTakenOrReplaced) {
  struct Case {
    std::vector<int> stored;
    std::vector<int> columns;  // after NormalizeColumnWidths
    std::vector<int> kept;     // the settings' list after it
  };
  const Case cases[] = {
      {{1, 2}, {8, 12, 20}, {8, 12, 20}},     // wrong length: the view's widths replace it
      {{5, 0, -3}, {5, 14, 14}, {5, 0, -3}},  // 0 and below become 14
      {{}, {8, 12, 20}, {8, 12, 20}},
  };
  for (const Case& c : cases) {
    GridTestView view;
    view.Layout(1, 1, 0, 0, 0, {8, 12, 20});
    view.Settings().fieldWidths = c.stored;
    view.NormalizeColumnWidths();
    EXPECT_EQ(view.ColumnWidths(), c.columns);
    EXPECT_EQ(view.Settings().fieldWidths, c.kept);
  }
}

TEST(GridLayoutTest, RowsPerPageAndPages) {
  GridTestView view;
  view.Layout(100, 1, 1, 1, 1, kDefaultWidths);
  // Screen: fixed 10 + 20 + 20 + 20 + 20 + 40 + 10 x 6 = 190; (700 - 190) / 30.
  EXPECT_EQ(view.GetFixedHeight(false), 190);
  EXPECT_EQ(view.GetRowsPerPage(false), 17);
  EXPECT_EQ(view.GetPageCount(false), 6);
  // No row fits: 0 rows per page, page count -1.
  view.host.client = docframe::ClientArea{1000, 200, 20, 20};
  EXPECT_EQ(view.GetRowsPerPage(false), 0);
  EXPECT_EQ(view.GetPageCount(false), -1);
  view.SetPrinterScales(1.0, 1.0);
  view.Settings().page[CFormPrintSettings::PageRow] = 4000;
  EXPECT_EQ(view.GetRowsPerPage(true), 0);
  EXPECT_EQ(view.GetPageCount(true), -1);
}

TEST(GridLayoutTest, TailTakesTheFootsCellsFontAndColourButNoRowPosition) {
  GridTestView view;
  view.Layout(10, 1, 1, 1, 1, kDefaultWidths);
  view.Settings().page[CFormPrintSettings::TailColor] = 0x123456;
  view.SetRowCellList(RegionName::TAIL, 0, {{250, 6}});
  ASSERT_EQ(view.FootCells()[0], (CRegionRowCells{{250, 6}}));
  EXPECT_EQ(view.GetColumnX(0, false, RegionName::TAIL, 0, true), view.GetColumnX(0, false, RegionName::FOOT, 0, true));
  EXPECT_EQ(view.GetCellWidth(0, false, RegionName::TAIL, 0), 60);
  EXPECT_EQ(view.GetRegionFont(RegionName::TAIL, false), view.GetRegionFont(RegionName::FOOT, false));
  EXPECT_EQ(view.GetRegionColor(RegionName::TAIL), 0x123456u);
  EXPECT_EQ(view.GetRowY(0, nullptr, RegionName::TAIL), 0);
  EXPECT_GT(view.GetRowY(0, nullptr, RegionName::FOOT), 0);
}

TEST(GridLayoutTest, ScrollingStopsAtTheLastPage) {
  GridTestView view;
  view.Layout(100, 1, 1, 1, 1, kDefaultWidths);  // 17 rows per screen
  view.ScrollTo(1000);
  EXPECT_EQ(view.GetScrollTop(nullptr), 83);
  view.ScrollTo(-4);
  EXPECT_EQ(view.GetScrollTop(nullptr), 0);
  view.Layout(5, 1, 1, 1, 1, kDefaultWidths);
  view.ScrollTo(3);
  EXPECT_EQ(view.GetScrollTop(nullptr), 0);
}

TEST(GridLayoutTest, HitKinds) {
  GridTestView view;
  view.Layout(100, 1, 1, 1, 1, kDefaultWidths);
  view.host.client = docframe::ClientArea{1003, 700, 20, 20};
  view.SetRowCellList(RegionName::HEAD, 0, {{100, 4}});
  // Lines: HEAD 45, FORMHEAD 75, body rows 105 + 30 r, FORMFOOT 615, FOOT 645 and 675;
  // columns 16, 274, 432, ...; cell (0, 0) of the body is [17, 274) x [106, 135).
  struct Case {
    int x, y;
    std::string kind;
    int row, col;
  };
  const Case cases[] = {
      {100, 120, "TEXT", 0, 0},      {5, 120, "TEXTL", 0, 0},     {274, 120, "TEXTH", 0, 1},
      {100, 105, "TEXTV", 0, 0},     {5, 90, "FORMHEADL", 0, 0},  {100, 90, "FORMHEAD", 0, 0},
      {100, 630, "FORMFOOT", 0, 0},  {500, 5, "OUTCLIENT", 0, 0}, {500, 690, "OUTCLIENT", 0, 0},
      {120, 60, "HEAD", 0, 0},       {900, 60, "OUTCLIENT", 0, 0},
  };
  for (const Case& c : cases) {
    const docframe::HitResult hit = view.HitTest(c.x, c.y);
    EXPECT_EQ(hit.kind, c.kind) << c.x << "," << c.y;
    if (c.kind != "OUTCLIENT") {
      EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
      EXPECT_EQ(hit.col, c.col) << c.x << "," << c.y;
    }
  }
  // Scrolled: the first body row shown is hit at the same place.
  view.ScrollTo(40);
  EXPECT_EQ(view.HitTest(100, 120).row, 40);
}

TEST(GridLayoutTest, AClickBelowAFilledLastRowAppendsARow) {
  // Without a document every cell reads as a filled text.
  GridTestView view;
  view.Layout(3, 1, 1, 1, 1, kDefaultWidths);
  const docframe::HitResult hit = view.HitTest(100, 210);  // the empty line of row 3
  EXPECT_EQ(view.BodyRows(), 4);
  EXPECT_EQ(hit.kind, "TEXT");
  EXPECT_EQ(hit.row, 3);
  EXPECT_EQ(view.CurrentRow(), 0);
  (void)view.HitTest(100, 120);  // a row that exists: nothing appended
  EXPECT_EQ(view.BodyRows(), 4);
  GridTestView readOnly;
  readOnly.Layout(3, 1, 1, 1, 1, kDefaultWidths);
  readOnly.SetEditable(false);
  EXPECT_EQ(readOnly.HitTest(100, 210).kind, "OUTCLIENT");
  EXPECT_EQ(readOnly.BodyRows(), 3);
}

TEST(GridLayoutTest, ASystemNoteBecomesAnInputCellOfItsRow) {
  GridTestView view;
  view.Layout(10, 0, 0, 0, 0, kDefaultWidths);
  CFormDefinition definition;
  definition.sFna = "表";
  definition.nTopNum = 1;
  definition.notes = {CFormHeadNote(0, 0, 1250, 0, 1, "单位", ""), CFormHeadNote(0, 0, 310, 0, 0, "标签", "标签"),
                      CFormHeadNote(1, 1, 405, 1, 1, "制表", "")};
  view.definition = definition;
  view.InitLayout();
  EXPECT_EQ(view.HeadRows(), 1);
  EXPECT_EQ(view.FootRows(), 2);
  ASSERT_EQ(view.HeadCells().size(), 1u);
  EXPECT_EQ(view.HeadCells()[0], (CRegionRowCells{{500, 12}}));
  EXPECT_EQ(view.FootCells()[1], (CRegionRowCells{{50, 4}}));
  const docframe::Margins margins = view.GetMargins(false);
  const int usable = view.GetPageSize(false).width - margins.left - margins.right;
  EXPECT_EQ(view.GetColumnX(0, false, RegionName::HEAD, 0, true), margins.left + usable / 2);
  EXPECT_EQ(view.GetCellWidth(0, false, RegionName::HEAD, 0), 120);
}

// Fields defined right before left (a form's later note placed at the start of a line)
// stand left to right in the view and the document alike, and a click on the left one
// finds it.
TEST(GridLayoutTest, TheInputFieldsOfARowStandLeftToRight) {
  GridTestView view;
  view.Layout(10, 0, 0, 0, 0, kDefaultWidths);
  view.host.client = docframe::ClientArea{1003, 700, 20, 20};
  CFormDefinition definition;
  definition.sFna = "表";
  definition.nTopNum = 1;
  definition.notes = {CFormHeadNote(0, 0, 439, 1, 1, "年", ""), CFormHeadNote(0, 0, 588, 1, 1, "号", ""),
                      CFormHeadNote(0, 0, 406, 1, 1, "收款", "")};
  view.definition = definition;
  view.InitLayout();
  EXPECT_EQ(definition.InputNotesOfRow(false, 0), (std::vector<int>{2, 0, 1}));
  ASSERT_EQ(view.HeadCells().size(), 1u);
  EXPECT_EQ(view.HeadCells()[0], (CRegionRowCells{{60, 4}, {390, 4}, {880, 5}}));
  const qvdraw::Rect field = view.GetCellRect(0, 0, RegionName::HEAD, nullptr);
  const docframe::HitResult hit = view.HitTest(field.left + 2, (field.top + field.bottom) / 2);
  EXPECT_EQ(hit.kind, "HEAD");
  EXPECT_EQ(hit.col, 0);
}

TEST(GridLayoutTest, OddAndEvenPages) {
  struct Case {
    int from, to, mode;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {1, 6, 1, {1, 3, 5}}, {1, 6, 2, {2, 4, 6}}, {2, 6, 1, {3, 5}},
      {2, 6, 2, {2, 4, 6}}, {1, 3, 0, {1, 2, 3}}, {6, 1, 1, {5, 3, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> pages;
    const int count = std::abs(c.to - c.from) + 1;
    for (int i = 0; i < count; ++i) {
      const int n = c.from + (c.to < c.from ? -i : i);
      const int page = docframe::OddEvenPage(n, c.from, c.to, c.mode);
      if (page == 0) break;
      pages.push_back(page);
    }
    EXPECT_EQ(pages, c.pages) << c.from << "-" << c.to << " mode " << c.mode;
  }
}

TEST(GridLayoutTest, BlockTextLines) {
  EXPECT_EQ(docframe::SplitBlockLines("甲\\乙"), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(docframe::SplitBlockLines("甲\\\\乙"), (std::vector<std::string>{"甲\\乙"}));
  EXPECT_EQ(docframe::SplitBlockLines(""), (std::vector<std::string>{""}));
}

}  // namespace
