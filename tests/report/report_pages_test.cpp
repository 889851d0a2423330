/*
 * Checks how a report is cut into pages and printed, from the content size of the paper to the
 * texts on each printed page. Paged supplies a small grid for the tests of page counts, page
 * rectangles and refusals. The print job tests go through CQvbbPrintJob, which has to prepare and
 * begin before it prints a page, and ScriptedServices holds the message when it refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "foundation/printing/print_job.h"
#include "recording_painter.h"
#include "report/qvbb_print_job.h"
#include "report/report_pages.h"
#include "report_window_fixture.h"
#include "scripted_services.h"

namespace {

// A report of 10 columns of 20 mm and 12 rows of 10 mm on a paper whose margins leave
// 100 × 50 mm: fixed parts as given (left columns, top rows, right columns, bottom rows).
CQvbbData Paged(qvbb::Rect fixed = {0, 0, 0, 0}) {
  CQvbbData d = rw::Grid(12, 10, 200, 100);
  // Lengths are in tenths of a millimetre: 1400 - 200 - 200 leaves 1000 across and 900 - 200 - 200
  // leaves 500 down.
  d.sizePaper = {1400, 900};
  d.rectBound = {200, 200, 200, 200};
  d.rectStatic = fixed;
  d.nLpFact = 100;
  return d;
}

TEST(ReportPages, CountsFollowTheContentSizeAndTheScale) {
  CQvbbData d = Paged();
  qvbb::SizeSums content;
  ASSERT_TRUE(qvbb::GetPageContentSize(d, 100, content));
  EXPECT_EQ(content.width, 1000);
  EXPECT_EQ(content.height, 500);
  ASSERT_TRUE(qvbb::GetPageContentSize(d, 50, content));
  EXPECT_EQ(content.width, 2000);  // a scale of 50 doubles what a page holds
  // A page ends when the next column would reach the content width: four of 200 per page.
  EXPECT_EQ(qvbb::CountPages(d, 100, {}).columns, 3);
  // A fifth row of 100 would reach the content height of 500, so a page takes four and 12 rows
  // need three pages.
  EXPECT_EQ(qvbb::CountPages(d, 100, {}).rows, 3);
  // At 2000 wide a page takes nine columns, since the tenth would reach the width, and that last
  // column needs a second page.
  EXPECT_EQ(qvbb::CountPages(d, 50, {}).columns, 2);
  // Bad input gives no page, never a division by zero.
  EXPECT_EQ(qvbb::CountPages(d, 0, {}).Total(), 0);
  EXPECT_EQ(qvbb::CountPages(d, -20, {}).Total(), 0);
  // Margins of 1300 and 200 exceed the paper width of 1400, so no content width is left.
  d.rectBound.left = 1300;
  EXPECT_EQ(qvbb::CountPages(d, 100, {}).Total(), 0);
}

TEST(ReportPages, APageAlsoEndsAfterTheColumnThatFollowsABreak) {
  CQvbbData d = Paged();
  d.aColBreak = {1};
  // Column 1 carries the break: the page ends after column 2.
  EXPECT_EQ(qvbb::GetPageRect(d, 100, {}, 0, 0), (qvbb::Rect{0, 0, 3, 4}));
  EXPECT_EQ(qvbb::GetPageRect(d, 100, {}, 1, 0), (qvbb::Rect{3, 0, 7, 4}));
  d.aRowBreak = {0};
  EXPECT_EQ(qvbb::GetPageRect(d, 100, {}, 0, 0).bottom, 2);
  // In the column-by-column state breaks are ignored and every column carries the fixed ones.
  d.rectStatic = {1, 0, 0, 0};
  // The fixed column leaves 1000 - 200 = 800, and a second column would reach it, so only column 1
  // fits. The bottom stays 2 because the row break still counts.
  EXPECT_EQ(qvbb::GetPageRect(d, 100, {false, true}, 0, 0), (qvbb::Rect{1, 0, 2, 2}));  // 200 + 200 per column of 800
  EXPECT_EQ(qvbb::GetPageRect(d, 100, {}, 9, 9), (qvbb::Rect{}));
}

TEST(ReportPages, PageOrderByTheFlagWord) {
  // Pages count from 1, and only bit 0 of the flags matters in these cases. Without it the order
  // runs down first, so page 4 of 3 × 2 is column 1, row 1; with it the order runs across, and
  // page 4 starts the second row.
  const qvbb::PageCount three_by_two{3, 2};
  struct Case {
    int flags;
    qvbb::Point cell;
  } cases[] = {{1, {0, 1}}, {0, {1, 1}}, {2, {1, 1}}, {3, {0, 1}}};
  for (const Case& c : cases) EXPECT_EQ(qvbb::PageCell(4, three_by_two, c.flags), c.cell) << c.flags;
  EXPECT_EQ(qvbb::PageCell(1, three_by_two, 0), (qvbb::Point{0, 0}));
  EXPECT_EQ(qvbb::PageCell(6, three_by_two, 0), (qvbb::Point{2, 1}));
}

TEST(ReportPages, APageIsTheRepeatedPartsAroundItsBodySlice) {
  CQvbbData d = rw::Grid(6, 5, 100, 100);
  // Column 0, rows 0 and 1, column 4 and row 5 repeat; the body is columns 2 and 3 with rows 3 and
  // 4, as its end values are exclusive.
  d.rectStatic = {1, 2, 1, 1};
  qvbb::PixelSizes px{std::vector<int>(5, 10), std::vector<int>(6, 10)};
  const auto regions = qvbb::ComposePage(d, px, {2, 3, 4, 5}, {});
  ASSERT_EQ(regions.size(), 9u);
  const auto& body = regions[4];
  EXPECT_EQ((std::vector<int>{body.firstColumn, body.firstRow, body.endColumn, body.endRow}),
            (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(body.place, (qvdraw::Point{10, 20}));
  EXPECT_EQ(regions[8].place, (qvdraw::Point{30, 40}));
  EXPECT_TRUE(regions[8].lastColumn && regions[8].lastRow);
  EXPECT_FALSE(body.lastColumn || body.lastRow);

  // Row strips: every body row under its own copy of the top rows and above the bottom row.
  const auto strips = qvbb::ComposePage(d, px, {2, 3, 4, 5}, {true, false});
  std::vector<std::pair<int, int>> middleColumn;  // (first row, y) of the body-column band
  for (const auto& r : strips)
    if (r.firstColumn == 2) middleColumn.emplace_back(r.firstRow, r.place.y);
  // Each strip is 20 + 10 + 10 = 40 pixels high, so the copy for row 4 starts at y 40.
  EXPECT_EQ(middleColumn, (std::vector<std::pair<int, int>>{{0, 0}, {3, 20}, {5, 30}, {0, 40}, {4, 60}, {5, 70}}));
}

TEST(ReportPages, PageSetupIsCheckedInOrder) {
  qvbb::PageSetupValues ok;
  ok.paperWidth = 400;
  ok.paperHeight = 2970;
  ok.left = ok.right = 200;  // 20 + 20 mm on 40 mm passes
  EXPECT_FALSE(qvbb::CheckPageSetup(ok, 10, 5));
  // Each change breaks a copy of the valid setup. Break positions count from 0, and neighbours are
  // found even when listed backwards, as {5, 4} shows.
  struct Case {
    std::function<void(qvbb::PageSetupValues&)> change;
    std::string message;
    int control;
  } cases[] = {
      {[](auto& v) { v.paperWidth = 0; }, "纸张宽度不合理！", 1005},
      {[](auto& v) { v.paperHeight = -1; }, "纸张长度不合理！", 1007},
      {[](auto& v) { v.bottom = -1; }, "页面下边距不合理！", 1009},
      {[](auto& v) { v.right = 201; }, "纸张宽、页面左边距、右边距三个数字互相矛盾！", 1005},
      {[](auto& v) { v.fixedTop = 11; }, "上边固定行数不合理！", 1017},
      {[](auto& v) { v.fixedTop = 6, v.fixedBottom = 5; }, "上边固定行数、下边固定行数、总行数三个数字互相矛盾！", 1017},
      {[](auto& v) { v.fixedRight = 6; }, "右边固定栏数不合理！", 1020},
      {[](auto& v) { v.rowBreaks = {5, 4}; }, "行分页线不能连续！", 1032},
      {[](auto& v) { v.columnBreaks = {1, 2}; }, "栏分页线不能连续！", 1033},
      {[](auto& v) { v.fixedTop = 2, v.rowBreaks = {1}; }, "上边固定参照行不能选为行分页线！", 1032},
      {[](auto& v) { v.fixedBottom = 1, v.rowBreaks = {9}; }, "下边固定参照行不能选为行分页线！", 1032},
      {[](auto& v) { v.fixedLeft = 1, v.columnBreaks = {0}; }, "左边固定参照栏不能选为栏分页线！", 1033},
      // The earlier check wins.
      {[](auto& v) { v.paperWidth = 0, v.rowBreaks = {1, 2}; }, "纸张宽度不合理！", 1005},
  };
  for (const Case& c : cases) {
    qvbb::PageSetupValues v = ok;
    c.change(v);
    const auto error = qvbb::CheckPageSetup(v, 10, 5);
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->control, c.control);
  }
}

struct PrintedPages {
  qvbb::PageCount count;
  std::vector<std::vector<std::string>> texts;  // per page
};

PrintedPages PrintAll(const CQvbbData& d, qvbb::StripModes modes = {}) {
  CQvbbPrintJob job(d, modes, 0);
  qvprint::PrintInfo info;
  PrintedPages out;
  if (!job.OnPreparePrinting(info)) return out;
  out.count = job.Pages();
  qvprint::PrintDevice device;
  // At 254 dots per inch one pixel is a tenth of a millimetre, the unit of the report's lengths.
  device.dpiX = device.dpiY = 254;
  job.borderLeft = job.borderTop = 0;
  job.OnBeginPrinting(device);
  for (int page = info.minPage; page <= info.maxPage; ++page) {
    // A fresh painter for each page keeps its texts apart, and currentPage has to be set before
    // OnPrint, which takes the page to draw from info.
    RecordingPainter p;
    info.currentPage = page;
    job.OnPrint(p, device, info);
    out.texts.push_back(p.Texts());
  }
  return out;
}

TEST(ReportPrintJob, RepeatedRowsAndColumnsOnEveryPage) {
  ScriptedServices services;
  CQvbbData d = Paged({1, 2, 0, 1});
  for (int c = 0; c < 10; ++c) rw::Put(d, c, 0, "H" + std::to_string(c));
  // Cell (0, 0) gets H0 first and L0 after it, and L0 is what the pages are checked for.
  for (int r = 0; r < 12; ++r) rw::Put(d, 0, r, "L" + std::to_string(r));
  rw::Put(d, 5, 11, "第\x14页/共\x15页");
  const PrintedPages pages = PrintAll(d);
  ASSERT_GT(pages.count.Total(), 1) << services.LastMessage();
  ASSERT_EQ(static_cast<int>(pages.texts.size()), pages.count.Total());
  for (std::size_t i = 0; i < pages.texts.size(); ++i) {
    const auto& t = pages.texts[i];
    const auto has = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); };
    EXPECT_TRUE(has("L0") && has("L1")) << "page " << i + 1;  // the corner of the repeated parts
    // Column 5 is not fixed, so the page text in the repeated bottom row is expected only where
    // that column is printed.
    if (has("H5"))
      EXPECT_TRUE(has("第" + std::to_string(i + 1) + "页/共" + std::to_string(pages.count.Total()) + "页"));
  }
}

TEST(ReportPrintJob, AReportWithoutPagesIsRefusedWithTheReason) {
  // Ten fixed columns leave no column to print, and margins of 800 and 200 exceed the paper height
  // of 900.
  struct Case {
    std::function<void(CQvbbData&)> change;
    std::string message;
  } cases[] = {
      {[](CQvbbData& d) { d.nLpFact = 0; }, "打印缩放比例不合理，报表不能打印！"},
      {[](CQvbbData& d) { d.rectStatic = {10, 0, 0, 0}; }, "报表除去固定参照行、栏后已没有可打印的行或栏，不能打印！"},
      {[](CQvbbData& d) { d.rectBound.top = 800; },
       "纸张除去页边距和固定参照行、栏后已没有打印报表的地方，不能打印！\n请在页面设置中改小页边距或缩放比例。"},
  };
  for (const Case& c : cases) {
    ScriptedServices services;
    CQvbbData d = Paged();
    c.change(d);
    CQvbbPrintJob job(d, {}, 0);
    qvprint::PrintInfo info;
    EXPECT_FALSE(job.OnPreparePrinting(info));
    EXPECT_EQ(services.OnlyMessage(), c.message);
  }
}

}  // namespace
