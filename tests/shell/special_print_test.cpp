/*
 * Checks how print fields are numbered, saved and moved within a form, how typed paper sizes are
 * read, and what the coordinate chart and the printer preparation produce. The field tests share a
 * fixture that stores fields as rows of SYSCSTAB in a new database and reads refusals from the
 * scripted messages. The chart and printer tests need no database: they use PrintingServices,
 * whose painter keeps the drawing operations for inspection.
 */
#include <gtest/gtest.h>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/printing/print_batch.h"
#include "scripted_printing.h"
#include "shell/coordinate_chart_job.h"
#include "shell/qv_app.h"
#include "shell/special_print.h"
#include "temp_dir.h"

using namespace qvspecial;

namespace {

class SpecialPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create(dir.File("2007.bmd"));
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    for (int id : {0, 1, 2, 12}) {
      CPrintField f;
      f.id = id;
      f.caption = "字域" + std::to_string(id);
      // Id 0 is not saved, so that row stays free until a test stores a paper size in it.
      if (id > 0) f.Save(kForm, &db);
    }
  }
  static constexpr int kForm = 6001;
  TempDir dir;
  CQvDatabase db;
  ScriptedServices services;
};

}  // namespace

TEST_F(SpecialPrintTest, UserFieldsAreNumberedFromOneThousand) {
  // Numbering starts at 1000 rather than at 13, and after 1000 has been saved the next answer is
  // 1001.
  EXPECT_EQ(NextUserFieldId(db, kForm), 1000);  // the highest id is 12
  CPrintField f;
  f.id = NextUserFieldId(db, kForm);
  f.caption = "附言";
  EXPECT_FALSE(SaveField(db, kForm, true, 0, f));
  EXPECT_EQ(NextUserFieldId(db, kForm), 1001);
  EXPECT_EQ(NextUserFieldId(db, 6002), 1000);  // a form without rows
  EXPECT_TRUE(services.shown.empty());
}

TEST_F(SpecialPrintTest, DuplicateAndSmallIdsAreRefusedAChangedIdMovesTheRow) {
  CPrintField f;
  f.id = 2;
  // Id 2 is also taken already, so this shows that the lower limit is tested before the duplicate
  // check.
  EXPECT_EQ(SaveField(db, kForm, true, 0, f), FieldRefusal::IdTooSmall);
  EXPECT_EQ(services.OnlyMessage(), "用户自定义字域的序号应不小于1000！");

  services.Clear();
  f.id = 1000;
  EXPECT_FALSE(SaveField(db, kForm, true, 0, f));
  EXPECT_EQ(SaveField(db, kForm, true, 0, f), FieldRefusal::IdInUse);
  EXPECT_EQ(services.OnlyMessage(), "字域序号重复！");

  // Modifying: the same id is no duplicate; another taken id is, the paper row 0 too.
  services.Clear();
  f.x = 333;
  EXPECT_FALSE(SaveField(db, kForm, false, 1000, f));
  f.id = 12;
  EXPECT_EQ(SaveField(db, kForm, false, 1000, f), FieldRefusal::IdInUse);
  CPrintJob paper;
  paper.SavePaperSize(kForm, &db);
  f.id = 0;
  EXPECT_EQ(SaveField(db, kForm, false, 1000, f), FieldRefusal::IdInUse);
  f.id = 1005;
  // Saving under a new id writes row 1005 and removes row 1000; a plain insert would leave the
  // field in the form twice.
  EXPECT_FALSE(SaveField(db, kForm, false, 1000, f));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where Cs=6001 And CsN=1000"), 0);
  CPrintField moved;
  ASSERT_EQ(moved.Load(kForm, 1005, &db), 1);
  EXPECT_EQ(moved.x, 333);
}

TEST_F(SpecialPrintTest, ListRowsFormEntriesAndTypedPaper) {
  CPrintField f;
  f.id = 3;
  f.caption = "金额";
  f.x = 120;
  f.y = 45;
  f.italic = 1;
  f.wrapWidth = 16;
  EXPECT_EQ(FieldRowTexts(f),
            (std::vector<std::string>{"3", "金额", "(120,45)", "14", "400", "是", "无", "宋体", "16"}));
  EXPECT_EQ(FormEntryText(6001, "付款凭证"), "6001 付款凭证");
  // The codes 12, 6001 and 12001 differ in length, so the code has to be read up to the blank, not
  // from a fixed width.
  EXPECT_EQ(FormCodeOfEntry("6001 付款凭证"), 6001);
  EXPECT_EQ(FormCodeOfEntry(FormEntryText(12, "信汇")), 12);
  EXPECT_EQ(FormCodeOfEntry(FormEntryText(12001, "电汇")), 12001);

  struct Case {
    const char* text;
    const char* message;
    int width, length;
  } cases[] = {
      {"2100x2970", nullptr, 2100, 2970},
      {"2000 x 1000 自定义", nullptr, 2000, 1000},
      {"A4", "未录入有效的纸张宽度！", 0, 0},
      {"400 x 2970", "纸张太小！", 0, 0},
      {"2100", "纸张太小！", 0, 0},
  };
  for (const Case& c : cases) {
    services.Clear();
    auto size = TakeFormPaperText(c.text);
    if (c.message) {
      EXPECT_FALSE(size) << c.text;
      EXPECT_EQ(services.OnlyMessage(), c.message);
    } else {
      ASSERT_TRUE(size) << c.text;
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->length, c.length);
    }
  }
}

TEST(CoordinateChart, SquaresAndLabelsInTenthsOfAMillimetre) {
  PrintingServices services;
  CCoordinateChartJob chart;
  ASSERT_EQ(chart.Print(qvprint::kPrintDirectCommand), qvprint::PrintOutcome::Printed);
  ASSERT_EQ(services.runner.pages.size(), 1u);
  const RecordingPainter& page = *services.runner.pages[0];
  const auto squares = page.Of(DrawOp::Frame);
  // Squares of 50 dots fill 50 to 2000 across, (2000 - 50) / 50 = 39, and 50 to 2400 down, (2400 -
  // 50) / 50 = 47.
  ASSERT_EQ(squares.size(), 39u * 47u);
  EXPECT_EQ(squares.front().rect, (qvdraw::Rect{50, 50, 100, 100}));  // 254 dpi: one dot per 0.1 mm
  EXPECT_EQ(squares.back().rect, (qvdraw::Rect{1950, 2350, 2000, 2400}));
  const auto texts = page.Of(DrawOp::Text);
  // A label stands at every 200: twelve down the side, 200 to 2400, then ten along the top, 200 to
  // 2000. Index 12 is therefore the first label of the top row. The labels sit a little before
  // their lines, at y 190 and x 180 for 200.
  ASSERT_EQ(texts.size(), 12u + 10u);
  EXPECT_EQ(texts[0].text.text, "200");
  EXPECT_EQ(texts[0].text.x, 0);
  EXPECT_EQ(texts[0].text.y, 190);
  EXPECT_EQ(texts[11].text.text, "2400");
  EXPECT_EQ(texts[12].text.x, 180);
  EXPECT_EQ(texts[12].text.y, 20);
}

TEST(AppPrinter, PreparePrinterAnswersThePageAndKeepsTheBorders) {
  PrintingServices services;
  services.printers.border = 63;
  services.printers.dpi = 600;
  CQvApp app;
  qvprint::PrinterPageData page;
  page.paperWidth = 2970;
  page.paperLength = 4200;
  page.leftMargin = 100;
  page.landscape = true;
  ASSERT_TRUE(app.PreparePrinter(page));
  EXPECT_EQ(page.page.physicalWidth, 4200);
  // Landscape swaps the sides, so 2970 is now the length; the border of 63 is lost at both ends,
  // which leaves 2844.
  EXPECT_EQ(page.page.printableLength, 2970 - 126);
  EXPECT_EQ(page.page.dpiY, 600);
  EXPECT_EQ(app.PrinterMargins().left, 63);
  page.leftMargin = 63;
  // A margin equal to the border of 63 is already refused, where 100 was accepted.
  EXPECT_FALSE(app.PreparePrinter(page));
  EXPECT_EQ(services.OnlyMessage(), "左边距太小！");
}
