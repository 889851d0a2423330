/*
 * Checks how a requested page is matched to a printer's paper and unprintable borders. The paper
 * tests build a PrintingServices object, whose scripted printers have switches for their behaviour
 * and which collects the messages shown, and then call the function under test. A refusal comes
 * back as an empty or false result, in most cases with one message; success fills page.page with
 * the measured sheet. Lengths are in tenths of a millimetre, so 2100 by 2970 is A4.
 */
#include <gtest/gtest.h>

#include "foundation/printing/printer_margins.h"
#include "foundation/printing/printer_setup.h"
#include "scripted_printing.h"

using namespace qvprint;

namespace {

// One margin value serves all four sides. The default of -1 is accepted where 0 is refused, so it
// is not treated as a real length.
PrinterPageData Request(int width, int length, bool landscape = false, int margin = -1) {
  PrinterPageData page;
  page.paperWidth = width;
  page.paperLength = length;
  page.leftMargin = page.topMargin = page.rightMargin = page.bottomMargin = margin;
  page.landscape = landscape;
  return page;
}

}  // namespace

// A sheet 2091 by 2961 is 9 tenths short both ways and still passes as A4. A width of 2111 is 11
// tenths over, past the limit of 10, so the outcome then depends on whether the printer accepts
// custom sizes.
TEST(PrinterPaper, FoundWithinOneMillimetreElseCustomOrRefused) {
  struct Case {
    int width, length;
    bool custom;
    const char* paper;  // nullptr: refused
  } cases[] = {
      {2100, 2970, false, "A4"},
      {2105, 2975, false, "A4"},
      {2091, 2961, false, "A4"},
      {2111, 2970, false, nullptr},
      {2111, 2970, true, kCustomPaperName},
      {2970, 4200, false, "A3"},
  };
  for (const Case& c : cases) {
    PrintingServices services;
    services.printers.acceptsCustom = c.custom;
    auto paper = FindPrinterPaper(services.printers, "p", c.width, c.length);
    if (c.paper == nullptr) {
      EXPECT_FALSE(paper) << c.width;
      EXPECT_EQ(services.OnlyMessage(), "该打印机不支持这种规格的纸张！");
    } else {
      ASSERT_TRUE(paper) << c.width;
      EXPECT_EQ(paper->name, c.paper);
      EXPECT_TRUE(services.shown.empty());
      if (c.custom) {
        EXPECT_EQ(paper->code, kCustomPaperCode);
      }
    }
  }
}

// A margin must exceed the border: with borders of 50, a margin of 51 passes and 50 is refused.
// With all four sides at 10 the left one is reported, and the refusal stops there with a single
// message.
TEST(PrinterPaper, MarginsInsideTheUnprintableBorderAreRefusedSideBySide) {
  struct Case {
    int left, top, right, bottom;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {-1, -1, -1, -1, nullptr}, {51, 51, 51, 51, nullptr},       {50, 51, 51, 51, "左边距太小！"},
      {51, 50, 51, 51, "上边距太小！"}, {51, 51, 50, 51, "右边距太小！"}, {51, 51, 51, 0, "下边距太小！"},
      {10, 10, 10, 10, "左边距太小！"},
  };
  for (const Case& c : cases) {
    PrintingServices services;  // borders of 5 mm
    PrinterPageData page = Request(2100, 2970);
    page.leftMargin = c.left;
    page.topMargin = c.top;
    page.rightMargin = c.right;
    page.bottomMargin = c.bottom;
    auto prepared = TestPrinterMargins(services.printers, "p", page);
    if (c.message) {
      EXPECT_FALSE(prepared);
      EXPECT_EQ(services.OnlyMessage(), c.message);
    } else {
      ASSERT_TRUE(prepared);
      EXPECT_EQ(page.page.borderLeft, 50);
      EXPECT_EQ(page.page.physicalWidth, 2100);
      // 2970 less a border of 50 at each end.
      EXPECT_EQ(page.page.printableLength, 2870);
    }
  }
}

TEST(PrinterPaper, TurnedPagesPassTheSizeTestAWrongSheetDoesNot) {
  PrintingServices services;
  PrinterPageData page = Request(2100, 2970, true);
  ASSERT_TRUE(TestPrinterMargins(services.printers, "p", page));
  // The sheet is measured by its upright size plus a landscape flag; the physical width and length
  // come back swapped.
  EXPECT_EQ(services.printers.measured.back(), "A4 9 2100 2970 landscape");
  EXPECT_EQ(page.page.physicalWidth, 2970);
  EXPECT_EQ(page.page.physicalLength, 2100);

  // A driver that keeps the sheet upright still gives the right paper.
  services.printers.forcedSheet = std::make_pair(2970, 2100);
  page = Request(2100, 2970, true);
  EXPECT_TRUE(TestPrinterMargins(services.printers, "p", page));

  // This sheet is 59 tenths wider and 176 shorter than A4, far outside the tolerance, and turning
  // it does not help.
  services.printers.forcedSheet = std::make_pair(2159, 2794);
  page = Request(2100, 2970);
  EXPECT_FALSE(TestPrinterMargins(services.printers, "p", page));
  EXPECT_EQ(services.OnlyMessage(), "打印机不支持这种规格的纸张！");
}

TEST(PrinterPaper, PaperListPrinterTroubleAndUnlistablePrinters) {
  PrintingServices services;
  // A size of -1 by -1 asks for the list of papers: the result is false, the message is the list,
  // and no sheet is measured.
  PrinterPageData page = Request(-1, -1);
  EXPECT_FALSE(TestPrinterMargins(services.printers, "p", page));
  EXPECT_EQ(services.OnlyMessage(), "宽×长(mm)\t名称\n210.0×297.0\tA4\n297.0×420.0\tA3\n");
  EXPECT_TRUE(services.printers.measured.empty());

  services.Clear();
  services.printers.measurable = false;
  page = Request(2100, 2970);
  EXPECT_FALSE(TestPrinterMargins(services.printers, "测试打印机", page));
  EXPECT_EQ(services.OnlyMessage(), "测试打印机“测试打印机”失败！");

  services.Clear();
  // Unlike a failed measurement, a printer whose papers cannot be listed is refused without a
  // message.
  services.printers.listable = false;
  EXPECT_FALSE(TestPrinterMargins(services.printers, "p", page));
  EXPECT_TRUE(services.shown.empty());
}

TEST(PrinterPaper, PreparationKeepsThePagesBordersAndThePdfWriterTakesAnySize) {
  {
    PrintingServices services;
    services.printers.border = 42;
    // The requested margins are 200 but the borders are 42, so the 42 below shows that the
    // remembered margins are the printer's borders.
    PrinterPageData page = Request(2100, 2970, false, 200);
    ASSERT_TRUE(PreparePrinter(page));
    EXPECT_EQ(LastPrinterMargins().left, 42);
    EXPECT_EQ(LastPrinterMargins().top, 42);
    EXPECT_EQ(LastPreparedPaper().printer, "测试打印机");
  }
  // Without scripted printers: the PDF writer of the headless services.
  PrinterPageData page = Request(2400, 1400, false, 1);
  // A margin of 1 passes here because this printer's border is 0.
  ASSERT_TRUE(PreparePrinter(page));
  EXPECT_EQ(LastPreparedPaper().code, kCustomPaperCode);
  EXPECT_EQ(LastPrinterMargins().left, 0);
  EXPECT_EQ(page.page.dpiX, PdfWriterInfo::kDpi);
}

TEST(PrinterPaper, DotsPerQuarterMillimetre) {
  // 1200 dots per inch give 1200 / 25.4 / 4 = 11.8, cut down to 11. At 96 the quotient is 0.94,
  // yet the result is 1, the lowest value. With false as second argument even 1200 gives 1.
  EXPECT_EQ(DotsPerQuarterMm(1200, true), 11);
  EXPECT_EQ(DotsPerQuarterMm(600, true), 5);
  EXPECT_EQ(DotsPerQuarterMm(254, true), 2);
  EXPECT_EQ(DotsPerQuarterMm(96, true), 1);
  EXPECT_EQ(DotsPerQuarterMm(1200, false), 1);
}
