/*
 * Prints lists to recorded pages and checks the path from stored settings through layout to the
 * drawn texts and lines. Settings are rows of SysCsTab under the print key, and a job combines
 * them with the request that holds rows, headings and column widths. Tests therefore save their
 * settings before they build a job. At 254 dots per inch one device unit is a tenth of a
 * millimetre, which lets expected positions be worked out by hand. The last two tests check page
 * text and paper text without a database.
 */
#include <gtest/gtest.h>

#include "../db/db_fixture.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_page_setup.h"
#include "foundation/lists/list_print_job.h"
#include "memory_rows.h"
#include "scripted_printing.h"

using namespace qvprint;

namespace {

// Prepares a request for three columns, the last one right-aligned. The request only points at the
// rows, so a test may still refill them before it prints.
class ListPrintTest : public DbTest {
 protected:
  void SetUp() override {
    // The base goes first because the table is created in its database and the request takes its
    // path.
    DbTest::SetUp();
    CreateSysCsTab(db_);
    request_.printKey = {815, "操作员"};
    request_.databaseName = path_;
    request_.rows = &rows_;
    request_.headings = {"代码", "姓  名", "金额"};
    request_.widths = {60, 100, 80};
    request_.alignments = {0, 0, 1};
  }
  // Fills the list with n rows "001".. and names.
  void Rows(int n) {
    rows_.rows.clear();
    // The same amount stands in each row, so counting 1.00 on a page counts its rows.
    for (int i = 1; i <= n; ++i) rows_.rows.push_back({{FormatCode(i), "名" + std::to_string(i), "1.00"}, false});
  }
  static std::string FormatCode(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", i);
    return buf;
  }
  CListPrintSettings Stored(int key = 815) {
    // A fresh object is used, so values that match must have come from the database. The key is
    // set before loading because it selects the rows.
    CListPrintSettings s;
    s.key = key;
    s.Load(db_);
    return s;
  }

  PrintingServices services_;
  MemoryRows rows_;
  qvlist::ListPrintRequest request_;
};

}  // namespace

TEST_F(ListPrintTest, SettingsReloadAsSavedAndOnlyChangesAreStored) {
  CListPrintSettings s;
  s.key = 815;
  s.paperWidth = 1840;  // "1840 x 2600 16开"
  s.paperLength = 2600;
  s.fonts[CListPrintSettings::BodyPart].faceName = "宋体";
  s.fonts[CListPrintSettings::TitlePart].height = 30;
  s.lineHeights[CListPrintSettings::TitleLine] = 80;
  s.head = "单位：某局\r\n日期：%0";
  // The apostrophe shows that a quote in a text survives being stored.
  s.title = "操作员's 列表";
  s.colors[CListPrintSettings::HeadPart] = 0x0000FF;
  s.Save(db_);
  // The three texts, paper, title height and font, head colour: nothing else.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=9002 And CsN=815"), 8);

  CListPrintSettings back = Stored();
  EXPECT_EQ(back.StoredItems(), s.StoredItems());
  EXPECT_EQ(back.paperWidth, 1840);
  EXPECT_EQ(back.fonts[CListPrintSettings::BodyPart].faceName, "宋体");
  EXPECT_EQ(back.fonts[CListPrintSettings::HeadPart].faceName, "楷体_GB2312");
  EXPECT_EQ(back.lineHeights[CListPrintSettings::TitleLine], 80);

  // Landscape: stored upright, loaded as the printed page.
  CListPrintSettings turned;
  turned.key = 816;
  turned.landscape = true;
  turned.SwapPaper();  // A4 as printed turned: 2970 x 2100
  turned.Save(db_);
  // Turned upright again the page is 2100 x 2970, which is the default, so no paper size is
  // stored.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=9002 And CsN=816 And CsNa In ('30','31')"), 0);
  CListPrintSettings t = Stored(816);
  EXPECT_TRUE(t.landscape);
  EXPECT_EQ(t.paperWidth, 2970);
  EXPECT_EQ(t.paperLength, 2100);

  // Rows naming no item are ignored; a key's rows do not reach another key.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9002,815,'77','5')");
  EXPECT_EQ(Stored().StoredItems(), s.StoredItems());
  // Nothing is stored under 817, so loading it leaves the defaults.
  EXPECT_EQ(Stored(817).StoredItems(), CListPrintSettings().StoredItems());
}

TEST_F(ListPrintTest, AFailedSaveLeavesTheStoredSettings) {
  CListPrintSettings s;
  s.key = 815;
  s.title = "旧";
  s.Save(db_);
  // The trigger is created after the first save, which would otherwise fail as well. It stops the
  // second save at one of its inserts.
  db_.ExecNative(
      "CREATE TRIGGER refuse_foot BEFORE INSERT ON SysCsTab WHEN NEW.CsNa = '12' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  s.title = "新";
  EXPECT_THROW(s.Save(db_), CQvDbException);
  EXPECT_EQ(Stored().title, "旧");
  // Saving is all or nothing: the old title and all three text rows are still there after the
  // failure.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=9002 And CsN=815"), 3);
}

TEST_F(ListPrintTest, AnEmptyListPrintsOneRuledPageWithHeadingsAndFoot) {
  CListPrintJob job(request_, db_);
  ASSERT_EQ(job.Print(kPrintCommand), PrintOutcome::Printed);
  ASSERT_EQ(services_.runner.pages.size(), 1u);
  const RecordingPainter& page = *services_.runner.pages[0];
  // No title is stored, so the name that comes with the print key is used. The empty text is the
  // blank head line.
  EXPECT_EQ(page.Texts(), (std::vector<std::string>{"操作员", "", "代码", "姓  名", "金额", "   第 1/1 页"}));
  // Rows per page at 254 dpi (one dot per 0.1 mm): (2970 - 400 - 80 - 80 - 120 - 80) / 80.
  EXPECT_EQ(job.RowsPerPage(), 27);
  EXPECT_EQ(page.Of(DrawOp::Frame).size(), 2u);  // the double frame
  // An empty list still gets a full ruled page. The sum above gives 2210 / 80 = 27.6, and the part
  // row is dropped.
  EXPECT_EQ(page.Of(DrawOp::Line).size(), 27u + 3u);
  // The printer was asked for A4 with the margins tested.
  EXPECT_EQ(services_.printers.measured, (std::vector<std::string>{"A4 9 2100 2970 portrait"}));
}

TEST_F(ListPrintTest, LayoutOfTitleTableAndCellsInDeviceUnits) {
  Rows(2);
  services_.printers.border = 50;
  CListPrintJob job(request_, db_);
  ASSERT_EQ(job.Print(kPrintCommand), PrintOutcome::Printed);
  const RecordingPainter& page = *services_.runner.pages.at(0);
  // Margins of 20 mm less the 5 mm border; usable width 2100 - 2 x 50 - 150 - 150.
  const int left = 150;
  const int right = 2000 - 150;
  // The widths 60, 100 and 80 add up to 240 and share 1700 units: 60 x 1700 / 240 = 425, 708.3
  // becomes 708 and 566.7 becomes 566. Rounding down keeps the table within the right margin.
  EXPECT_EQ(job.DeviceColumnWidths(), (std::vector<int>{425, 708, 566}));
  const DrawOp title = page.TextOp("操作员");
  EXPECT_EQ(title.text.align, qvdraw::Align::Centre);
  EXPECT_EQ(title.text.x, (left + right) / 2);
  EXPECT_EQ(title.text.clip, (qvdraw::Rect{left, 150, right, 270}));
  EXPECT_EQ(title.font.faceName, "黑体");
  // The product 22 x 254 / 100 is 55.88, cut to 55.
  EXPECT_EQ(title.font.height, 55);  // 22 hundredths of an inch at 254 dpi
  const int tableTop = 150 + 120 + 80;  // title and one head band
  const int t = 2;                      // a quarter of a millimetre
  // The 28 bands are the heading and 27 rows, and this frame lies t outside them on all four
  // sides.
  EXPECT_EQ(page.Of(DrawOp::Frame).at(0).rect, (qvdraw::Rect{left - t, tableTop - t, right + t, tableTop + 28 * 80 + t}));
  // The amount column is right-aligned in its cell, clear of the rules.
  const DrawOp amount = page.TextOp("1.00");
  EXPECT_EQ(amount.text.align, qvdraw::Align::Right);
  // The position is counted from the rounded column widths, so the cell ends at 150 + 1699 and not
  // at the right margin of 1850.
  EXPECT_EQ(amount.text.x, left + 425 + 708 + 566 - 5);
  EXPECT_EQ(amount.text.clip->top, tableTop + 80 + t);
  EXPECT_TRUE(amount.text.opaque);
  EXPECT_EQ(page.TextOp("002").text.clip->left, left + t + 4);
}

TEST_F(ListPrintTest, TwoHundredRowsGiveEightPagesWithHeadingsOnEach) {
  Rows(200);
  CListPrintJob job(request_, db_);
  ASSERT_EQ(job.Print(kPrintCommand), PrintOutcome::Printed);
  ASSERT_EQ(services_.runner.pages.size(), 8u);  // 27 rows a page
  for (std::size_t p = 0; p < 8; ++p) {
    const auto texts = services_.runner.pages[p]->Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "代码"), 1) << p;
    EXPECT_EQ(texts.back(), "   第 " + std::to_string(p + 1) + "/8 页");
  }
  const auto last = services_.runner.pages[7]->Texts();
  // Seven full pages take 189 rows, which leaves 11 for the eighth.
  EXPECT_EQ(std::count(last.begin(), last.end(), "1.00"), 200 - 7 * 27);
  EXPECT_NE(std::find(last.begin(), last.end(), "200"), last.end());
}

TEST_F(ListPrintTest, StoredSettingsShapeThePrintout) {
  CListPrintSettings s;
  s.key = 815;
  s.title = "人员名单";
  s.head = "";
  // Here %0 and %1 become the page and the page count, the doubled percent prints one, and the
  // lone percent at the end is dropped.
  s.foot = "第%0页%%共%1页%";
  s.landscape = true;
  s.SwapPaper();
  s.Save(db_);
  Rows(1);
  request_.widths = {0, 0, 0};  // columns of no width share the width equally
  CListPrintJob job(request_, db_);
  ASSERT_EQ(job.Print(kPrintCommand), PrintOutcome::Printed);
  const auto texts = services_.runner.pages.at(0)->Texts();
  EXPECT_EQ(texts.front(), "人员名单");
  EXPECT_EQ(texts.back(), "第1页%共1页");
  // The printer is asked for the upright measures plus the orientation, although the settings hold
  // the turned page.
  EXPECT_EQ(services_.printers.measured.back(), "A4 9 2100 2970 landscape");
  const auto& widths = job.DeviceColumnWidths();
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_EQ(widths[0], widths[2]);
  // The turned page leaves 2970 - 400 = 2570 units, about 856 for each column. Upright paper would
  // give only about 566.
  EXPECT_GT(widths[0], 800);
}

TEST_F(ListPrintTest, RefusedPagesAndMargins) {
  CListPrintSettings s;
  s.key = 815;
  s.lineHeights[CListPrintSettings::BodyRow] = 1500;
  s.Save(db_);
  // With rows 1500 high the table does not fit on the page, so the job ends as cancelled before
  // anything is drawn.
  CListPrintJob tall(request_, db_);
  EXPECT_EQ(tall.Print(kPrintCommand), PrintOutcome::Cancelled);
  EXPECT_EQ(services_.OnlyMessage(), "纸张长度太小！");

  services_.Clear();
  // The row height is put back first, so that only the margin can cause the second refusal.
  s.lineHeights[CListPrintSettings::BodyRow] = 80;
  s.margins[CListPrintSettings::Top] = 40;
  s.Save(db_);
  CListPrintJob small(request_, db_);
  EXPECT_EQ(small.Print(kPrintCommand), PrintOutcome::Cancelled);
  EXPECT_EQ(services_.OnlyMessage(), "上边距太小！");
  EXPECT_EQ(services_.runner.runs, 0);
}

TEST(ListPrintText, PageNumbersAndLines) {
  // The texts are expanded for page 2 of 3. A percent before anything but 0, 1 or another percent
  // is dropped and the character after it stays, so %x%1 gives x3.
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"   第 %0/%1 页", "   第 2/3 页"}, {"%%0", "%0"}, {"100%", "100"}, {"%x%1", "x3"}, {"%第", "第"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CListPrintJob::ExpandPageText(c.text, 2, 3), c.expanded) << c.text;
  using L = std::vector<std::string>;
  // An empty text still counts as one empty line, and a line break at the end opens another.
  EXPECT_EQ(qvlist::SplitTextLines(""), L{""});
  EXPECT_EQ(qvlist::SplitTextLines("a\r\nb"), (L{"a", "b"}));
  EXPECT_EQ(qvlist::SplitTextLines("a\r\n"), (L{"a", ""}));
}

TEST(ListPageSetup, PaperTextChecks) {
  // Measures that can be read are taken over even when they are refused, so 210 x 297 stays in the
  // settings. Text without a valid width, including one with a leading zero, leaves the default
  // 2100 x 2970.
  struct Case {
    const char* text;
    const char* message;  // nullptr: accepted
    int width, length;
  } cases[] = {
      {"1840 x 2600 16开", nullptr, 1840, 2600},
      {"  2000x1000", nullptr, 2000, 1000},
      {"2000", nullptr, 2000, 2970},  // no length keeps the one before
      {"210 x 297", "纸张术小！", 210, 297},
      {"A4纸", "未录入有效的纸张宽度！", 2100, 2970},
      {"02100 x 2970", "未录入有效的纸张宽度！", 2100, 2970},
      {"600 x 2970", "纸张宽度无法与纸边距匹配！", 600, 2970},
      {"2100 x 600", "纸张长度无法与纸边距匹配！", 2100, 600},
  };
  for (const Case& c : cases) {
    CListPrintSettings s;
    // Any two of these margins add up to at least 600, so a side of 600 leaves no room between
    // them.
    s.margins = {300, 400, 400, 300};
    auto refusal = qvlist::TakePaperText(c.text, s);
    if (c.message) {
      // This must stop the test on failure, because the next line reads the message through the
      // result.
      ASSERT_TRUE(refusal) << c.text;
      EXPECT_EQ(refusal->message, c.message);
    } else {
      EXPECT_FALSE(refusal) << c.text;
    }
    EXPECT_EQ(s.paperWidth, c.width) << c.text;
    EXPECT_EQ(s.paperLength, c.length) << c.text;
  }
}
