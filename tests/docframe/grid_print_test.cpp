// Printing a grid view through the print engine onto recording pages: the pages' first
// rows, page-number and date notes, odd and even pages, overlay printing, the direct
// flag and a page on which no row fits.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "docframe/draw_context.h"
#include "foundation/printing/printer_setup.h"
#include "grid_test_view.h"
#include "scripted_printing.h"

using docframe::DrawContext;
using docframe::RegionName;

namespace {

bool Has(const RecordingPainter& page, const std::string& text) {
  const std::vector<std::string> texts = page.Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class GridPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& page = view_.Settings().page;
    page[CFormPrintSettings::PageWidth] = 2100;  // A4, as the scripted printer has it
    page[CFormPrintSettings::PageLength] = 2970;
    CFormDefinition definition;
    definition.sFna = "测试表";
    definition.nTopNum = 1;
    definition.topWords = {CFormTopWord(1, 1, 2, 1, "名称"), CFormTopWord(3, 1, 3, 1, "数量")};
    definition.notes = {CFormHeadNote(0, 0, 10, 1, 0, "单位", "甲单位"),
                        CFormHeadNote(1, 0, 10, 0, 0, "制表", "乙不套打"),
                        CFormHeadNote(1, 0, 60, 0, 0, "页码", pageText_),
                        CFormHeadNote(1, 0, 80, 1, 0, "套打页码", "")};
    view_.definition = definition;
    view_.Layout(10, 0, 0, 0, 0, {8, 12, 20});
    view_.InitLayout();
  }
  // Prepares once and gives the view as many body rows as fill the pages.
  int FillPages(int pages) {
    qvprint::PrintInfo info;
    EXPECT_TRUE(view_.OnPreparePrinting(info));
    const int rows = view_.GetRowsPerPage(true);
    EXPECT_GT(rows, 0);
    view_.SetBodyRows(pages * rows);
    return rows;
  }
  // The page-number texts printed, page by page.
  std::vector<std::string> PageNumbers() {
    std::vector<std::string> numbers;
    for (const auto& page : services_.runner.pages)
      for (const std::string& text : page->Texts())
        if (text.rfind("第 ", 0) == 0) {
          numbers.push_back(text);
          break;
        }
    return numbers;
  }

  PrintingServices services_;
  std::string pageText_;
  GridTestView view_;
};

TEST_F(GridPrintTest, PageThreeAtFortyRowsStartsWithRowEighty) {
  view_.SetPrinterScales(1.0, 1.0);
  view_.SetBodyRows(200);
  auto& length = view_.Settings().page[CFormPrintSettings::PageLength];
  for (length = 2000; length < 6000 && view_.GetRowsPerPage(true) != 40; ++length) {
  }
  ASSERT_EQ(view_.GetRowsPerPage(true), 40);
  RecordingPainter painter;
  DrawContext dc(painter, true);
  dc.dpiX = dc.dpiY = 254;
  qvprint::PrintInfo info;
  info.fromPage = 1;
  info.toPage = 5;
  info.currentPage = 3;
  view_.OnPrepareDC(dc, &info);
  EXPECT_EQ(dc.scrollTop, 80);
  view_.OnDraw(dc);
  ASSERT_FALSE(view_.drawnRows.empty());
  EXPECT_EQ(view_.drawnRows.front(), 80);
  EXPECT_EQ(view_.drawnRows.back(), 119);
  // The title and the column heads are on every page.
  EXPECT_TRUE(Has(painter, "测试表"));
  EXPECT_TRUE(Has(painter, "名称"));
}

// The thick frame around the table takes half its width from the outer columns: an
// amount in the last column keeps as far off it as the others keep off their lines, and
// a text of the first column as far off its left side.
TEST_F(GridPrintTest, TheOuterColumnsKeepTheirTextsOffTheFrame) {
  for (const bool right : {true, false}) {
    view_.amountsRight = right;
    FillPages(1);
    RecordingPainter painter;
    DrawContext dc(painter, true);
    dc.dpiX = dc.dpiY = 254;
    qvprint::PrintInfo info;
    info.fromPage = info.toPage = info.currentPage = 1;
    view_.OnPrepareDC(dc, &info);
    view_.OnDraw(dc);
    const std::vector<DrawOp> frames = painter.Of(DrawOp::Frame);
    ASSERT_FALSE(frames.empty());
    const DrawOp& frame = frames.back();
    const int half = frame.pen.width / 2;
    const auto textOf = [&](int col) { return painter.TextOp("r0c" + std::to_string(col)).text; };
    const auto widthOf = [&](const qvdraw::TextRun& run) { return painter.Metrics().TextExtent(run.text).width; };
    const int thin = dc.LineWidth();
    const int lineAfterFirst = view_.GetColumnLineX(1, true, RegionName::TEXT, 0);
    const int lineBeforeLast = view_.GetColumnLineX(2, true, RegionName::TEXT, 0);
    if (right) {
      const qvdraw::TextRun middle = textOf(1);
      const qvdraw::TextRun last = textOf(2);
      const int inner = (lineBeforeLast - thin / 2) - (middle.x + widthOf(middle));
      EXPECT_GE((frame.rect.right - half) - (last.x + widthOf(last)), inner);
    } else {
      const qvdraw::TextRun first = textOf(0);
      const qvdraw::TextRun middle = textOf(1);
      const int inner = middle.x - (lineAfterFirst + thin / 2);
      EXPECT_GE(first.x - (frame.rect.left + half), inner);
    }
  }
}

TEST_F(GridPrintTest, PageNumbersArePrintedOnPaperOnly) {
  FillPages(7);
  services_.runner.from = services_.runner.to = 3;
  view_.OnFilePrint();
  ASSERT_EQ(services_.runner.pages.size(), 1u);
  EXPECT_EQ(PageNumbers(), (std::vector<std::string>{"第 3 页"}));
  EXPECT_TRUE(view_.GetLastPrintResult());

  // A text of its own with the page and the page count.
  CFormDefinition definition = *view_.definition;
  definition.notes[2].sWords = "#pp/#pt";
  view_.definition = definition;
  const int rows = view_.GetRowsPerPage(true);
  view_.InitLayout();
  view_.SetBodyRows(7 * rows);
  services_.runner.pages.clear();
  view_.OnFilePrint();
  ASSERT_EQ(services_.runner.pages.size(), 1u);
  EXPECT_TRUE(Has(*services_.runner.pages[0], "3/7"));

  // Nothing on the screen.
  RecordingPainter screen;
  DrawContext dc(screen, false);
  view_.OnDraw(dc);
  EXPECT_TRUE(Has(screen, "甲单位"));
  for (const std::string& text : screen.Texts()) EXPECT_EQ(text.find('/'), std::string::npos) << text;
}

TEST_F(GridPrintTest, OddOrEvenPagesOfARange) {
  FillPages(6);
  struct Case {
    int mode, from, to;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {1, 1, 6, {"第 1 页", "第 3 页", "第 5 页"}},
      {2, 1, 6, {"第 2 页", "第 4 页", "第 6 页"}},
      {1, 2, 6, {"第 3 页", "第 5 页"}},
      {0, 2, 4, {"第 2 页", "第 3 页", "第 4 页"}},
  };
  for (const Case& c : cases) {
    view_.SetOddEven(c.mode);
    services_.runner.pages.clear();
    services_.runner.from = c.from;
    services_.runner.to = c.to;
    view_.OnFilePrint();
    EXPECT_EQ(PageNumbers(), c.pages) << c.mode << " " << c.from << "-" << c.to;
  }
  // The context menu's commands toggle the mode.
  view_.SetOddEven(0);
  view_.OnPrintOddPages();
  EXPECT_EQ(view_.GetOddEvenMode(), 1);
  view_.OnPrintEvenPages();
  EXPECT_EQ(view_.GetOddEvenMode(), 2);
  view_.OnPrintEvenPages();
  EXPECT_EQ(view_.GetOddEvenMode(), 0);
}

TEST_F(GridPrintTest, TheDateNoteTakesTheClock) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  services_.fixedNow = std::mktime(&when);
  CFormDefinition definition = *view_.definition;
  definition.notes.push_back(CFormHeadNote(0, 0, 70, 0, 0, "当前时间", "#yy年#mm月#dd日"));
  definition.notes.push_back(CFormHeadNote(0, 0, 90, 0, 0, "主体名", "留着"));
  view_.definition = definition;
  view_.InitLayout();
  RecordingPainter screen;
  DrawContext dc(screen, false);
  view_.OnDraw(dc);
  EXPECT_TRUE(Has(screen, "2026年03月07日"));
  EXPECT_TRUE(Has(screen, "留着"));  // no environment: the note keeps its text
}

TEST_F(GridPrintTest, APageWithoutRoomForARowPrintsNothing) {
  view_.Settings().page[CFormPrintSettings::PageRow] = 2500;
  view_.OnFilePrint();
  EXPECT_EQ(services_.OnlyMessage(), "行距太大，或纸张太小！");
  EXPECT_EQ(services_.shown.back().icon, MessageIcon::Error);
  EXPECT_TRUE(services_.runner.pages.empty());
  EXPECT_FALSE(view_.GetLastPrintResult());
}

TEST_F(GridPrintTest, TheDirectFlagSkipsTheDialogAndKeepsTheResult) {
  view_.SetDirectPrint(true);
  view_.OnFilePrint();
  ASSERT_EQ(services_.runner.requests.size(), 1u);
  EXPECT_EQ(services_.runner.requests[0].target, qvprint::PrintTarget::Direct);
  EXPECT_TRUE(view_.GetLastPrintResult());
  services_.runner.cancel = true;
  view_.OnFilePrint();
  EXPECT_FALSE(view_.GetLastPrintResult());
  view_.SetDirectPrint(false);
  services_.runner.cancel = false;
  view_.OnFilePrint();
  EXPECT_EQ(services_.runner.requests.back().target, qvprint::PrintTarget::Dialog);
  // 57608 prints without the dialog whatever the flag.
  view_.OnFilePrintDirect();
  EXPECT_EQ(services_.runner.requests.back().target, qvprint::PrintTarget::Direct);
}

TEST_F(GridPrintTest, AnOverlayPrintPutsOutOnlyTheDataAndTheMarkedNotes) {
  FillPages(2);
  view_.Select(0, 0, 3, 2);
  services_.runner.from = 1;
  services_.runner.to = 2;
  view_.OnOverlayPrint();
  EXPECT_FALSE(view_.IsOverlayPrinting());
  ASSERT_EQ(services_.runner.pages.size(), 2u);
  for (const auto& page : services_.runner.pages) {
    EXPECT_TRUE(page->Of(DrawOp::Line).empty());
    EXPECT_TRUE(page->Of(DrawOp::Frame).empty());
    EXPECT_TRUE(page->Of(DrawOp::Highlight).empty());
    EXPECT_TRUE(Has(*page, "甲单位"));     // marked for overlay printing
    EXPECT_FALSE(Has(*page, "乙不套打"));  // not marked
    EXPECT_FALSE(Has(*page, "测试表"));    // no title: it is on the stationery
    EXPECT_TRUE(Has(*page, "r0c0") || Has(*page, "r" + std::to_string(view_.GetRowsPerPage(true)) + "c0"));
  }
  // The overlay page number is bare; the ordinary one is not printed.
  EXPECT_TRUE(Has(*services_.runner.pages[1], "2"));
  EXPECT_TRUE(PageNumbers().empty());
  // The next ordinary print has its page numbers and lines again.
  services_.runner.pages.clear();
  view_.OnFilePrint();
  EXPECT_EQ(PageNumbers(), (std::vector<std::string>{"第 1 页", "第 2 页"}));
  EXPECT_FALSE(services_.runner.pages[0]->Of(DrawOp::Line).empty());
}

}  // namespace
