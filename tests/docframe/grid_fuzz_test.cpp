// Damaged print settings and forms: laying out, hit testing, painting and printing never
// crash, divide by zero or run away; where no row fits nothing is painted and printing
// says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>

#include "docframe/draw_context.h"
#include "grid_test_view.h"
#include "scripted_printing.h"

using docframe::DrawContext;
using docframe::RegionName;

namespace {

// Whether anything was drawn (setting a font draws nothing).
bool DrewSomething(const RecordingPainter& painter) {
  return std::any_of(painter.ops.begin(), painter.ops.end(), [](const DrawOp& op) { return op.kind != DrawOp::Font; });
}

TEST(GridFuzzTest, DamagedSettingsGiveNoRowsAndAMessage) {
  struct Case {
    const char* what;
    CFormPrintSettings::PageValue value;
    int number;
  };
  const Case cases[] = {
      {"row spacing beyond the page", CFormPrintSettings::PageRow, 99999},
      {"top margin beyond the page", CFormPrintSettings::PageTop, 2900},
      {"bottom margin beyond the page", CFormPrintSettings::PageBottom, 99999},
  };
  for (const Case& c : cases) {
    PrintingServices services;
    GridTestView view;
    view.Layout(50, 1, 1, 1, 1, {8, 12, 20});
    view.Settings().page[CFormPrintSettings::PageWidth] = 2100;
    view.Settings().page[CFormPrintSettings::PageLength] = 2970;
    view.Settings().page[c.value] = c.number;
    view.OnFilePrint();
    EXPECT_EQ(services.LastMessage(), "行距太大，或纸张太小！") << c.what;
    EXPECT_TRUE(services.runner.pages.empty()) << c.what;
    EXPECT_EQ(view.GetPageCount(true), -1) << c.what;
  }
  // Paper of no size or of an absurd one: the printer check refuses it with its own
  // message; nothing is printed either way.
  for (const auto& [width, length] : {std::pair{0, 2970}, std::pair{2100, 99999}, std::pair{99999, 0}}) {
    PrintingServices services;
    GridTestView view;
    view.Layout(50, 1, 1, 1, 1, {8, 12, 20});
    view.Settings().page[CFormPrintSettings::PageWidth] = width;
    view.Settings().page[CFormPrintSettings::PageLength] = length;
    view.OnFilePrint();
    EXPECT_EQ(services.LastMessage(), "该打印机不支持这种规格的纸张！") << width << "x" << length;
    EXPECT_TRUE(services.runner.pages.empty()) << width << "x" << length;
    EXPECT_FALSE(view.GetLastPrintResult());
  }
  // Fonts of no height and absurd ones: no row fits the screen, nothing is painted.
  for (int height : {0, 1000000, INT_MIN, INT_MAX}) {
    GridTestView view;
    view.Layout(50, 1, 1, 1, 1, {8, 12, 20});
    for (QvLogFont& font : view.Settings().fonts) font.height = height;
    view.Settings().page[CFormPrintSettings::PageRow] = 0;
    RecordingPainter painter;
    DrawContext dc(painter, false);
    view.OnDraw(dc);
    EXPECT_FALSE(DrewSomething(painter)) << height;
    EXPECT_EQ(view.GetRowsPerPage(false), 0) << height;
    (void)view.HitTest(100, 100);
    view.ScrollTo(10);
    EXPECT_EQ(view.GetScrollTop(nullptr), 0) << height;
  }
}

TEST(GridFuzzTest, RandomSettingsAndFormsLayOutHitTestAndPaint) {
  std::mt19937 random(20261214);
  const int pageValues[] = {0, -1, 1, 5, 50, 200, 2100, 2970, 99999, -99999, INT_MAX, INT_MIN};
  const int fontHeights[] = {0, 1, 12, 20, 40, 1000000, -20, INT_MIN, INT_MAX};
  const int widths[] = {-5, 0, 1, 8, 20, 10000};
  const int counts[] = {-3, 0, 1, 2, 5, 1000000};
  auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
  const auto start = std::chrono::steady_clock::now();
  int runs = 0;
  int painted = 0;
  while (runs < 400 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    ++runs;
    GridTestView view;
    std::vector<int> columns(random() % 7);
    for (int& w : columns) w = pick(widths);
    view.Layout(pick(counts), pick(counts) % 50, pick(counts) % 50, pick(counts) % 120, pick(counts) % 120, columns);
    if (runs % 2 == 0) {  // everything damaged
      for (auto& value : view.Settings().page) value = pick(pageValues);
      for (QvLogFont& font : view.Settings().fonts) font.height = pick(fontHeights);
    } else {  // one page value and one font of a sound page
      view.Settings().page[random() % view.Settings().page.size()] = pick(pageValues);
      view.Settings().fonts[random() % view.Settings().fonts.size()].height = pick(fontHeights);
    }
    view.Settings().fieldWidths.assign(random() % 7, pick(widths));
    view.NormalizeColumnWidths();
    if (view.HeadRows() > 0) view.SetRowCellList(RegionName::HEAD, 0, {{pick(pageValues), pick(widths)}});
    view.host.client = docframe::ClientArea{static_cast<int>(random() % 2000), static_cast<int>(random() % 1500), 20, 20};
    view.Select(pick(counts), pick(counts) % 9, pick(counts), pick(counts) % 9);
    view.ScrollTo(pick(counts));
    const bool fits = view.GetRowsPerPage(false) > 0;
    for (int i = 0; i < 20; ++i) (void)view.HitTest(static_cast<int>(random() % 2200) - 100, static_cast<int>(random() % 1700) - 100);
    RecordingPainter screen;
    DrawContext sdc(screen, false);
    view.OnPrepareDC(sdc, nullptr);
    view.OnDraw(sdc);
    if (!fits) EXPECT_FALSE(DrewSomething(screen)) << runs;
    if (fits && DrewSomething(screen)) ++painted;
    view.SetPrinterScales(random() % 3 == 0 ? 0.0 : 1.0, random() % 3 == 0 ? 0.0 : 2.0);
    if (view.GetRowsPerPage(true) > 0 && view.GetRowsPerPage(true) < 5000) {
      RecordingPainter paper;
      DrawContext pdc(paper, true);
      pdc.dpiX = pdc.dpiY = 254;
      qvprint::PrintInfo info;
      info.fromPage = 1;
      info.toPage = 3;
      info.currentPage = 2;
      view.OnPrepareDC(pdc, &info);
      view.OnDraw(pdc);
    }
  }
  EXPECT_GT(runs, 20);
  EXPECT_GT(painted, runs / 5);  // a good part of the runs lays out rows and paints them
}

}  // namespace
