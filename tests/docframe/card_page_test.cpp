// Cards without windows: the stored page settings and the page-setup checks, the layout
// in card units, the drawing of cells and pages on a recording painter, the print
// preparation, and damaged settings rows.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "demo_card.h"
#include "docframe/card_page.h"
#include "docframe/draw_context.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/printing/print_job.h"
#include "foundation/printing/printer_setup.h"
#include "recording_painter.h"
#include "scripted_printing.h"
#include "temp_dir.h"

using docframe::CardSetupField;
using docframe::DrawContext;

namespace {

// Gives each test an empty settings table in its own scratch directory, so no rows carry over
// between tests. The members are destroyed in reverse order: the database object goes before the
// directory that holds its file.
class CardSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_.Create(dir_.File("qvbm.pst"));
    // A setting is one row: CS is 9003 for card pages, CSN the key of the document kind, CSNA the
    // setting's code as text and CSVAL its value as text.
    params_.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  }
  // The stored rows of a key as "code=value", in code order.
  std::vector<std::string> Rows(int key) {
    // The two select expressions have no alias, so the recordset has to find them under the names
    // Expr1000 and Expr1001, in select order.
    QV_Dbset rs(0, 1, 1, &params_);
    rs.m_dNames[0] = "Expr1000";
    rs.m_strNames[0] = "Expr1001";
    // Codes are stored as text, so Val makes the order numeric: 60 comes before 100, where text
    // order would put "100" first. RTrim takes off the padding of the fixed-width field, which is
    // why an empty title reads back as "10=".
    rs.Open("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=9003 And CsN=? Order By Val(CsNA)", {key});
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
      rows.push_back(std::to_string(static_cast<int>(rs.m_dValues[0])) + "=" + rs.m_strValues[0]);
    return rows;
  }
  // The key has to be set before Load, since it selects the rows to read. Settings without a row
  // keep the values of a newly built object.
  CCardPageSettings Loaded(int key) {
    CCardPageSettings settings;
    settings.key = key;
    settings.Load(params_);
    return settings;
  }

  PrintingServices services_;
  TempDir dir_;
  CQvDatabase params_;
};

// The demo card laid out on its default screen (790 x 470, margins 10, title 30).
CDemoCardDoc& LaidOutDemo(CDemoCardDoc& doc) {
  // The title height has to be known before LayOut, because title and cells share the screen
  // height: (470 - 10 - 10) / (30 + 50) = 5.625 pixels per unit.
  doc.CardPage().title.SetTitle(30, "固定资产卡片");
  doc.CardPage().LayOut();
  return doc;
}

std::vector<std::string> TextsOf(const RecordingPainter& painter) { return painter.Texts(); }

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// ---- stored settings --------------------------------------------------------------------------

TEST_F(CardSettingsTest, StoresOnlyWhatDiffersAndLoadsThePaperAsTurned) {
  // Paper is stored upright and turned again on loading. A3 landscape, 4200 x 2970, is written as
  // 30=2970 and 31=4200 with 50=1. A4 landscape becomes 2100 x 2970 upright, which is the starting
  // paper, so it needs only 50=1. The title and the screen size are written even when empty or 0.
  struct Case {
    const char* name;
    int width, length;  // as oriented
    bool landscape;
    std::vector<std::string> rows;
    int loadedWidth, loadedLength;
  };
  const Case cases[] = {
      {"A4 landscape", 2970, 2100, true, {"10=", "50=1", "60=0", "61=0"}, 2970, 2100},
      {"A3 landscape", 4200, 2970, true, {"10=", "30=2970", "31=4200", "50=1", "60=0", "61=0"}, 4200, 2970},
      {"A4 upright", 2100, 2970, false, {"10=", "60=0", "61=0"}, 2100, 2970},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCardPageSettings settings;
    settings.key = 9021;
    settings.paperWidth = c.width;
    settings.paperLength = c.length;
    settings.landscape = c.landscape;
    // The three cases share one key, so Save must also remove what is no longer needed: the A4
    // upright case expects none of the 30, 31 and 50 rows that the A3 case before it stored.
    settings.Save(params_);
    EXPECT_EQ(Rows(9021), c.rows);
    const CCardPageSettings loaded = Loaded(9021);
    EXPECT_EQ(loaded.landscape, c.landscape);
    EXPECT_EQ(loaded.paperWidth, c.loadedWidth);
    EXPECT_EQ(loaded.paperLength, c.loadedLength);
  }
}

TEST_F(CardSettingsTest, EveryChangedValueSurvivesSaveAndLoad) {
  CCardPageSettings settings;
  settings.key = 9020;
  settings.title = "固定资产登记卡";
  settings.margins[CCardPageSettings::Left] = 150;
  settings.margins[CCardPageSettings::Bottom] = 300;
  settings.titleColor = QvRgb(200, 0, 0);
  settings.bodyColor = QvRgb(0, 0, 255);
  settings.screenWidth = 900;
  settings.screenHeight = 520;
  // Save skips a value equal to its starting value, so all the fields of both fonts are moved away
  // from theirs; otherwise the row count at the end would fall short. The title height is negative
  // to show that the sign survives as well.
  for (QvLogFont* font : {&settings.titleFont, &settings.bodyFont}) {
    font->height = font == &settings.titleFont ? -30 : 16;
    font->width = 7;
    font->escapement = 900;
    font->orientation = 900;
    font->weight = 700;
    font->italic = font->underline = font->strikeOut = true;
    font->charSet = 0;
    font->outPrecision = 3;
    font->clipPrecision = 2;
    font->quality = 1;
    font->pitchAndFamily = 49;
  }
  settings.titleFont.faceName = "楷体_GB2312";
  settings.bodyFont.faceName = "仿宋_GB2312";
  settings.Save(params_);
  const CCardPageSettings loaded = Loaded(9020);
  EXPECT_EQ(loaded.title, settings.title);
  EXPECT_EQ(loaded.titleFont, settings.titleFont);
  EXPECT_EQ(loaded.bodyFont, settings.bodyFont);
  EXPECT_EQ(loaded.titleColor, settings.titleColor);
  EXPECT_EQ(loaded.bodyColor, settings.bodyColor);
  EXPECT_EQ(loaded.margins[CCardPageSettings::Left], 150);
  // The top margin was not touched, so it has no row and comes back as the starting value of 200.
  EXPECT_EQ(loaded.margins[CCardPageSettings::Top], 200);
  EXPECT_EQ(loaded.margins[CCardPageSettings::Bottom], 300);
  EXPECT_EQ(loaded.screenWidth, 900);
  // Each font has 14 fields, the 13 set in the loop and the face name, so two fonts make 28 rows
  // and the total is 35.
  EXPECT_EQ(loaded.screenHeight, 520);
  // The title, two margins, two colours, the screen size and every field of both fonts.
  EXPECT_EQ(Rows(9020).size(), 1u + 2 + 2 + 2 + 28);
}

// Save replaces the rows of a key, so an insert that fails halfway must bring back the rows
// already removed. A caller that catches the exception still finds the previous settings complete.
TEST_F(CardSettingsTest, AFailingInsertKeepsTheStoredRows) {
  CQvDatabase narrow;
  narrow.Create(dir_.File("narrow.pst"));
  narrow.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(8))");
  CCardPageSettings settings;
  settings.key = 3;
  // Two characters take 4 bytes in GBK and fit the field of 8, so the first Save succeeds and
  // leaves something to lose.
  settings.title = "卡片";
  settings.Save(narrow);
  settings.title = "一个放不下的标题";  // 16 bytes in a field of 8
  EXPECT_THROW(settings.Save(narrow), CQvDbException);
  CCardPageSettings loaded;
  loaded.key = 3;
  loaded.Load(narrow);
  EXPECT_EQ(loaded.title, "卡片");
}

TEST_F(CardSettingsTest, DamagedRowsAreBoundedOrIgnored) {
  const std::string longFace(40, 'F');
  // Codes come in groups: 20 to 23 margins, 30 and 31 paper, 40 and up colours, 60 and 61 screen
  // size, 100 to 113 the title font, 200 to 213 the body font. 24 and 114 lie just past the end of
  // a group, and "abc", "99" and "1e9" name no setting; such rows must not disturb the others.
  const std::pair<std::string, std::string> rows[] = {
      {"10", "很长的标题"},       {"abc", "被忽略"},          {"99", "1"},          {"24", "5"},
      {"20", "abc"},              {"100", "0"},               {"200", "1000000"},   {"213", longFace},
      {"60", "1200"},             {"61", "0"},                {"30", "99999999999"}, {"1e9", "3"},
      {"114", "7"},               {"40", "-1"}};
  for (const auto& [code, value] : rows)
    params_.Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(9003,7,?,?)", {code, value});
  const CCardPageSettings loaded = Loaded(7);
  // An untouched object supplies the starting values, so the font check below does not repeat a
  // number that may change.
  const CCardPageSettings start;
  EXPECT_EQ(loaded.title, "很长的标题");
  EXPECT_EQ(loaded.margins[CCardPageSettings::Left], 0);  // not a number
  EXPECT_EQ(loaded.titleFont.height, start.titleFont.height);  // 0 takes the starting height
  // Oversized numbers are cut to a limit rather than dropped: a height of 1000000 becomes 400, and
  // a paper width too large for an int becomes 100000.
  EXPECT_EQ(loaded.bodyFont.height, 400);
  // The stored face name has 40 bytes; 31 is the longest that fits a Windows font record of 32
  // with its terminator.
  EXPECT_EQ(gbk::Length(loaded.bodyFont.faceName), 31u);
  EXPECT_EQ(loaded.paperWidth, 100000);
  // The stored -1 has all bits set; as a colour only the low 24 bits remain.
  EXPECT_EQ(loaded.titleColor, 0xFFFFFFu);

  // A stored screen size with a 0 keeps the document's own.
  CCardPage page;
  // The screen size counts only as a pair: 60 holds a usable 1200, but 61 holds 0, so both are
  // passed over and the page stays at 790 x 470.
  page.LoadPageSettings(7, 30, "卡片", &params_);
  EXPECT_EQ(page.screenWidth, 790);
  EXPECT_EQ(page.screenHeight, 470);
}

TEST_F(CardSettingsTest, APageWithoutRowsKeepsTheDocumentsValues) {
  CDemoCardDoc doc;
  CCardPage& page = doc.CardPage();
  // The title and its height come from the caller. With no rows under the key the given title is
  // used as it is, and the sizes, margins and fonts are those the page already has.
  page.LoadPageSettings(9020, 30, "演示卡片", &params_);
  EXPECT_EQ(page.settingsKey, 9020);
  EXPECT_EQ(page.title.text, "演示卡片");
  EXPECT_EQ(page.title.bottom - page.title.top, 30);
  EXPECT_EQ(page.screenWidth, 790);
  EXPECT_EQ(page.screenHeight, 470);
  EXPECT_EQ(page.screenLeft, 10);
  EXPECT_EQ(page.screenBottom, 10);
  EXPECT_EQ(page.printLeft, 200);  // 20 mm
  EXPECT_EQ(page.printBottom, 200);
  EXPECT_EQ(page.bodyFont.height, 12);
  EXPECT_EQ(page.titleFont.faceName, "黑体");

  CCardPageSettings stored;
  stored.key = 9020;
  stored.title = "登记卡";
  stored.screenWidth = 1000;
  stored.screenHeight = 600;
  stored.Save(params_);
  // The same page is loaded again, now with rows. The stored title wins over the one passed in,
  // but the height of 40 still comes from the caller, as it is not a stored setting.
  page.LoadPageSettings(9020, 40, "演示卡片", &params_);
  EXPECT_EQ(page.title.text, "登记卡");
  EXPECT_EQ(page.title.bottom, 40);
  EXPECT_EQ(page.screenWidth, 1000);
  EXPECT_EQ(page.screenHeight, 600);
}

// ---- the page-setup checks --------------------------------------------------------------------

TEST(CardPageSetupCheck, PaperTextsMarginsAndScreen) {
  struct Case {
    const char* paper;
    const char* left;
    const char* top;
    const char* screenWidth;
    bool landscape;
    const char* message;  // "" accepted
    CardSetupField focus;
    int width, length;    // accepted: the paper as oriented
  };
  // The first two numbers in the paper text count, with or without an "x" between them. A width
  // that is missing, starts with 0 or overflows is reported as a bad width; a missing or
  // overflowing length is reported as paper that is too small. The focus column matters only for
  // refused rows.
  const Case cases[] = {
      {"2100 x 2970 A4纸", "200", "200", "790", false, "", CardSetupField::Paper, 2100, 2970},
      {"  2600 3680", "200", "200", "790", false, "", CardSetupField::Paper, 2600, 3680},
      {"2970 x 4200 A3纸", "200", "200", "790", true, "", CardSetupField::Paper, 4200, 2970},
      {"abc", "200", "200", "790", false, "未录入有效的纸张宽度！", CardSetupField::Paper, 0, 0},
      {"02100 2970", "200", "200", "790", false, "未录入有效的纸张宽度！", CardSetupField::Paper, 0, 0},
      {"99999999999 x 2970", "200", "200", "790", false, "未录入有效的纸张宽度！", CardSetupField::Paper, 0, 0},
      {"400 x 600", "200", "200", "790", false, "纸张太小！", CardSetupField::Paper, 0, 0},
      {"2100", "200", "200", "790", false, "纸张太小！", CardSetupField::Paper, 0, 0},
      {"2100 x 99999999999", "200", "200", "790", false, "纸张太小！", CardSetupField::Paper, 0, 0},
      {"2100 x 2970", "2050", "200", "790", false, "纸张宽度无法与纸边距匹配！", CardSetupField::LeftMargin, 0, 0},
      {"2100 x 2970", "200", "2900", "790", false, "纸张长度无法与纸边距匹配！", CardSetupField::TopMargin, 0, 0},
      // Turned, the length lies across: 2970 takes margins the upright width would not.
      {"2100 x 2970", "2700", "200", "790", true, "", CardSetupField::Paper, 2970, 2100},
      {"2100 x 2970", "200", "200", "49", false, "屏幕尺寸太小！", CardSetupField::ScreenWidth, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    // The margins not listed in the table are 100 each, so a left margin of 2050 needs 2150 of
    // 2100 and is refused, while 2700 needs 2800 and fits the 2970 of turned paper.
    docframe::CardPageSetupInput input{c.paper, c.left, c.top, "100", "100", c.screenWidth, "470", c.landscape};
    CCardPageSettings settings;
    // Each case starts with new settings, so an unchanged width of 2100 after a refusal shows that
    // nothing was applied before the check failed.
    const docframe::CardPageSetupVerdict verdict = docframe::ApplyCardPageSetup(input, settings);
    EXPECT_EQ(verdict.message, c.message);
    EXPECT_EQ(verdict.accepted, std::string(c.message).empty());
    if (verdict.accepted) {
      EXPECT_EQ(settings.paperWidth, c.width);
      EXPECT_EQ(settings.paperLength, c.length);
      EXPECT_EQ(settings.landscape, c.landscape);
    } else {
      EXPECT_EQ(verdict.focus, c.focus);
      EXPECT_EQ(settings.paperWidth, 2100);  // left alone
    }
  }
}

// A size is named by its measurements, and one that matches no known paper is called 自定义. The
// texts begin with the two numbers, so they can go back through the setup check, which reads past
// the name.
TEST(CardPageSetupCheck, PaperBoxTexts) {
  EXPECT_EQ(docframe::CardPaperText(2100, 2970), "2100 x 2970 A4纸");
  EXPECT_EQ(docframe::CardPaperText(2600, 3680), "2600 x 3680 8开");
  EXPECT_EQ(docframe::CardPaperText(2500, 3000), "2500 x 3000 自定义");
  EXPECT_EQ(docframe::CardPaperChoices().size(), 8u);
}

// ---- layout -----------------------------------------------------------------------------------

TEST(CardLayout, StretchesTheCellsOntoTheScreen) {
  CDemoCardDoc doc;
  CCardPage& page = LaidOutDemo(doc).CardPage();
  // The bounds are in card units and enclose the cells. Across, 790 less two margins of 10 leaves
  // 770 for 100 units, hence 7.7; the title takes no part in the width.
  EXPECT_EQ(page.bounds, (qvdraw::Rect{0, 0, 100, 50}));
  EXPECT_DOUBLE_EQ(page.scaleX, 7.7);
  EXPECT_DOUBLE_EQ(page.scaleY, 5.625);
  // Title: 30 x 5.625 = 168.75 high; cell 2 starts 10 units down (56.25), truncated.
  EXPECT_EQ(page.GetCellRect(0, true), (qvdraw::Rect{10, 10, 780, 178}));
  // Each edge is scaled from the card's origin and then truncated, not built from a rounded width
  // or height. The bottom of cell 2 and the top of cell 5 both come from 20 x 5.625 = 112.5 and
  // meet at 112, with no gap.
  EXPECT_EQ(page.GetCellRect(2, false), (qvdraw::Rect{10, 178 + 56, 10 + 154, 178 + 112}));
  EXPECT_EQ(page.GetCellRect(5, false), (qvdraw::Rect{164, 178 + 112, 780, 178 + 281}));
  // An index past the last cell gives an empty rectangle instead of reading outside the list.
  EXPECT_EQ(page.GetCellRect(6, false), qvdraw::Rect{});
  EXPECT_EQ(page.GetCell(1).text, "办公桌");
}

TEST(CardLayout, APageWithoutCellsLaysOutAndDrawsNothing) {
  CQvCardDoc doc;
  CCardPage& page = doc.CardPage();
  page.title.SetTitle(30, "空白");
  page.LayOut();
  // A scale of 0 marks a page that could not be laid out. Draw then paints nothing at all, not
  // even the title that was set.
  EXPECT_EQ(page.scaleX, 0.0);
  EXPECT_FALSE(page.HasLayout());
  RecordingPainter painter;
  DrawContext dc(painter, false);
  page.Draw(dc, false);
  EXPECT_TRUE(painter.ops.empty());
  // Cells without width or height: no division by zero either.
  CCardCell flat;
  // With a title of height 0 as well, both the width and the height to divide by are 0.
  flat.left = flat.right = 5;
  page.cells = {flat};
  page.title.SetTitle(0, "空白");
  page.LayOut();
  EXPECT_FALSE(page.HasLayout());
  qvprint::PrintInfo info;
  // The print scale divides by the same extents, so it needs the same guard.
  page.SetPrinterResolution(600, 600);
  EXPECT_EQ(page.printScaleX, 0.0);
}

// ---- drawing ----------------------------------------------------------------------------------

struct DrawnCell {
  RecordingPainter painter;
  // Width of one rule on the target just drawn to; DrawCell fills it in so that tests can work out
  // positions from it.
  int w = 1;
};

// Draws one cell into rect on the screen or a printer of dpi.
void DrawCell(DrawnCell& out, const CCardCell& cell, const qvdraw::Rect& rect, bool printing, bool overlay = false,
              int dpi = 96) {
  DrawContext dc(out.painter, printing);
  // The resolution has to be set before the line width is asked for, because a printer's rule
  // grows with it: 5 dots at 600 dpi.
  dc.dpiX = dc.dpiY = dpi;
  out.w = dc.LineWidth();
  QvLogFont font;
  font.height = 12;
  CardCellDrawContext context{dc, font, QvRgb(0, 0, 128), overlay};
  cell.Draw(context, rect);
}

TEST(CardDrawing, DoubleRulesLieOneLineWidthFurther) {
  CCardCell cell;
  cell.text = "甲";
  // A rule value of 2 draws two lines; the second lies one line width to the right of or below the
  // first.
  cell.leftLine = cell.topLine = cell.rightLine = cell.bottomLine = 2;
  for (bool printing : {false, true}) {
    SCOPED_TRACE(printing ? "printer" : "screen");
    DrawnCell out;
    // The screen pass gets 600 dpi too, which shows that the width of 1 there depends on the
    // target and not on the resolution.
    DrawCell(out, cell, {100, 200, 300, 260}, printing, false, 600);
    const int w = out.w;
    EXPECT_EQ(w, printing ? 5 : 1);
    std::vector<std::pair<qvdraw::Point, qvdraw::Point>> lines;
    for (const DrawOp& op : out.painter.Of(DrawOp::Line)) {
      lines.emplace_back(op.from, op.to);
      EXPECT_EQ(op.pen.width, w);
    }
    // The right and bottom rules run one line width further so that the outer corner closes. With
    // a width of 5 the second right line stands at 305 and ends at 265, where the second bottom
    // line also ends. The comparison fixes the drawing order as well.
    const std::vector<std::pair<qvdraw::Point, qvdraw::Point>> expected = {
        {{100, 200}, {100, 260}},         {{100 + w, 200}, {100 + w, 260}},         // left
        {{100, 200}, {300, 200}},         {{100, 200 + w}, {300, 200 + w}},         // top
        {{300, 200}, {300, 260 + w}},     {{300 + w, 200}, {300 + w, 260 + w}},     // right
        {{100, 260}, {300 + w, 260}},     {{100, 260 + w}, {300 + w, 260 + w}}};    // bottom
    EXPECT_EQ(lines, expected);
  }
}

TEST(CardDrawing, TextPositionsByAlignment) {
  struct Case {
    int alignment;
    int x;
    qvdraw::Align align;
  };
  // Left and top rules move the text area in to 102 (a double left rule) and 201.
  const Case cases[] = {{0, 102 + 2 + 3, qvdraw::Align::Left},
                        {2, 300 - 5, qvdraw::Align::Right},
                        {6, (102 + 300) / 2, qvdraw::Align::Centre}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    CCardCell cell;
    cell.text = "办公桌";
    cell.leftLine = 2;
    cell.alignment = c.alignment;
    DrawnCell out;
    DrawCell(out, cell, {100, 200, 300, 240}, false);
    const DrawOp text = out.painter.TextOp("办公桌");
    EXPECT_EQ(text.text.x, c.x);
    EXPECT_EQ(text.text.align, c.align);
    // The text is centred in what the top rule leaves: 201 to 240 is 39 high, less 12 for the font
    // is 27, and half of that, truncated, puts the text at 214.
    EXPECT_EQ(text.text.y, 201 + (240 - 12 - 201) / 2);
    EXPECT_TRUE(text.text.opaque);
    EXPECT_EQ(text.text.color, QvRgb(0, 0, 128));
    EXPECT_EQ(text.font.height, 12);
  }
}

TEST(CardDrawing, BackslashesShareTheHeightInEqualSlots) {
  CCardCell cell;
  // The text holds single backslashes, written double here for the compiler; each one ends a line.
  cell.text = "甲\\乙\\丙";
  DrawnCell out;
  DrawCell(out, cell, {100, 200, 300, 261}, false);  // text area 201..261: 60 high
  const std::vector<DrawOp> texts = out.painter.Of(DrawOp::Text);
  ASSERT_EQ(texts.size(), 3u);
  const char* lines[] = {"甲", "乙", "丙"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[static_cast<std::size_t>(i)].text.text, lines[i]);
    // Each line is clipped to its own slot, so text taller than the slot cannot run into the next
    // one. Inside a slot of 20 a font of 12 leaves 8, which puts the text 4 below the top.
    const qvdraw::Rect clip = *texts[static_cast<std::size_t>(i)].text.clip;
    EXPECT_EQ(clip, (qvdraw::Rect{101, 201 + 20 * i, 300, 221 + 20 * i}));
    EXPECT_EQ(texts[static_cast<std::size_t>(i)].text.y, 201 + 20 * i + 4);
  }
}

TEST(CardDrawing, ParagraphsIndentAndWrapWithoutSplittingACharacter) {
  // The cut falls at the first character boundary at or after width - 1 bytes.
  EXPECT_EQ(CCardCell::SplitLines("a甲乙丙丁", true, 4), (std::vector<std::string>{"   ", " a甲", "乙丙", "丁"}));
  // Text that already begins with the indent is not indented again, while the paragraph after a
  // backslash gets its own.
  EXPECT_EQ(CCardCell::SplitLines("    已缩进\\第二行", true, 40),
            (std::vector<std::string>{"    已缩进", "    第二行"}));
  // Without paragraph mode there is no indent and no wrapping, and two backslashes in a row keep
  // an empty line between them.
  EXPECT_EQ(CCardCell::SplitLines("甲\\\\乙", false, 0), (std::vector<std::string>{"甲", "", "乙"}));

  CCardCell cell;
  cell.text = CDemoCardDoc::kParagraph;
  cell.singleLine = 0;
  cell.alignment = 0;
  DrawnCell out;
  DrawCell(out, cell, {0, 0, 200, 90}, false);  // 199 wide / "T" 6 = 33, less 4: 29 bytes
  const std::vector<std::string> lines = out.painter.Texts();
  ASSERT_EQ(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(gbk::Length(line), 29u);
    joined += line;
  }
  // Joined together, the pieces give back the indent and the whole text, so wrapping neither drops
  // nor repeats a byte.
  EXPECT_EQ(joined, std::string("    ") + CDemoCardDoc::kParagraph);
  // The cut may fall from byte 28 on, and 4 spaces plus 24 bytes of text end exactly there, one
  // short of the 29 allowed.
  EXPECT_EQ(gbk::Length(lines[0]), 28u);
}

TEST(CardDrawing, OverlayPrintingDrawsOnlyTheDataOfOverlayCells) {
  CDemoCardDoc doc;
  CCardPage& page = LaidOutDemo(doc).CardPage();
  // The printing cases below need the print scales, which this call works out; the screen case
  // uses those from LayOut.
  page.SetPrinterResolution(600, 600);
  struct Case {
    bool printing;
    bool overlay;
    bool rules;
    bool labels;
  };
  // Overlay has an effect only together with printing, where rules and labels are left out and the
  // data alone is printed. On the screen the same flag changes nothing.
  for (const Case& c : {Case{true, true, false, false}, Case{false, true, true, true}, Case{true, false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.printing) + std::to_string(c.overlay));
    RecordingPainter painter;
    DrawContext dc(painter, c.printing);
    dc.dpiX = dc.dpiY = c.printing ? 600 : 96;
    page.Draw(dc, c.overlay);
    const std::vector<std::string> texts = TextsOf(painter);
    EXPECT_EQ(!painter.Of(DrawOp::Line).empty(), c.rules);
    EXPECT_EQ(Contains(texts, "名称"), c.labels);
    EXPECT_EQ(Contains(texts, "乙"), c.labels);
    EXPECT_EQ(Contains(texts, "固定资产卡片"), c.labels);  // the title is a label
    EXPECT_TRUE(Contains(texts, "办公桌"));
    EXPECT_TRUE(Contains(texts, "1,234.50"));
  }
}

TEST(CardDrawing, PrintingScalesMarginsAndFonts) {
  CDemoCardDoc doc;
  CCardPage& page = LaidOutDemo(doc).CardPage();
  page.SetPrinterResolution(600, 600);
  RecordingPainter painter;
  DrawContext dc(painter, true);
  dc.dpiX = dc.dpiY = 600;
  page.Draw(dc, false);
  // Dots per tenth of a millimetre, the unit of paper and margins: 2.3626944 at 600 dpi.
  const double dots = 600 * 0.003937824;
  // Title: at the print margins (no printer prepared: no borders), 30 units high.
  const DrawOp title = painter.TextOp("固定资产卡片");
  EXPECT_EQ(title.font.height, 24 * 6);
  EXPECT_EQ(painter.TextOp("办公桌").font.height, 12 * 6);
  // The printer's own unprintable edge is taken off the left margin, because drawing starts at the
  // printable area and the margin would otherwise be too wide on paper.
  const int left = static_cast<int>((200 - qvprint::LastPrinterMargins().left) * dots);
  // Paper of 2100 less two margins of 200 leaves 1700 for 100 card units: 17 tenths of a
  // millimetre, or about 40.17 dots, for each unit.
  const double across = (2100 - 400) / 100.0 * dots;
  EXPECT_DOUBLE_EQ(page.printScaleX, across);
  // The cell starts 20 units across, 803 dots after truncation. The 1 for the rule and the final 3
  // are not scaled; the 2 between them is multiplied by the line width of 5, so the text lies 14
  // dots inside the cell.
  EXPECT_EQ(painter.TextOp("办公桌").text.x, left + static_cast<int>(20 * across) + 1 + 2 * dc.LineWidth() + 3);
}

// ---- print preparation ------------------------------------------------------------------------

TEST_F(CardSettingsTest, PrintPreparationUsesThePrintersResolution) {
  services_.printers.dpi = 600;
  CDemoCardDoc doc;
  CCardPage& page = LaidOutDemo(doc).CardPage();
  qvprint::PrintInfo info;
  // Starts at a value other than 1, so the checks can tell whether the preparation changed it.
  info.maxPage = 9;
  ASSERT_TRUE(page.PreparePrintScale(info));
  EXPECT_EQ(info.minPage, 1);
  EXPECT_EQ(info.maxPage, 1);
  EXPECT_DOUBLE_EQ(page.dotsPerTenthX, 2.3626944);
  EXPECT_DOUBLE_EQ(page.dotsPerTenthY, 2.3626944);
  EXPECT_DOUBLE_EQ(page.fontFactor, 6.0);
  // Title and cells share the printed height just as on the screen: 2570 over 30 + 50 units.
  EXPECT_DOUBLE_EQ(page.printScaleY, (2970 - 400) / 80.0 * 2.3626944);

  // A turned page exchanges the two resolutions.
  page.landscape = true;
  page.SetPrinterResolution(600, 300);
  // The layout's horizontal direction runs along the printer's vertical one on turned paper, so X
  // takes the 300. The font factor below stays at 6 and so still follows the 600.
  EXPECT_DOUBLE_EQ(page.dotsPerTenthX, 300 * 0.003937824);
  EXPECT_DOUBLE_EQ(page.dotsPerTenthY, 600 * 0.003937824);
  EXPECT_DOUBLE_EQ(page.fontFactor, 6.0);

  // A printer that refuses the paper stops before any page.
  page.landscape = false;
  services_.printers.papers.clear();
  // Removes what earlier calls recorded, so the message checked at the end can only come from the
  // refusal.
  services_.Clear();
  qvprint::PrintInfo refused;
  refused.maxPage = 9;
  EXPECT_FALSE(page.PreparePrintScale(refused));
  // A refusal leaves the page range as the caller gave it.
  EXPECT_EQ(refused.maxPage, 9);
  EXPECT_FALSE(services_.shown.empty());
}

// ---- damaged settings rows --------------------------------------------------------------------

TEST_F(CardSettingsTest, RandomStoredRowsLoadLayOutAndDraw) {
  const std::vector<std::string> codes = {"10", "20", "21", "22", "23", "30", "31", "40", "41", "50", "60", "61",
                                          "100", "113", "200", "201", "204", "208", "213", "0", "-5", "x", "1e308",
                                          "99999999999", "150", "19", "69", ""};
  const std::vector<std::string> values = {"0", "1", "-1", "50", "2147483647", "-2147483648", "99999999999999",
                                           "abc", "", "1.5", "1000000", "宋体宋体宋体宋体宋体宋体宋体宋体宋体", "1e9",
                                           "  7", "-0"};
  // The fixed seed gives the same rows in the same order on each run; only the number of rounds
  // depends on the speed of the machine.
  std::mt19937 rng(35);
  auto pick = [&rng](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int rounds = 0;
  // A fixed minimum always, however slow the machine; more while the time lasts.
  while (rounds < 1 || (std::chrono::steady_clock::now() < until && rounds < 400)) {
    ++rounds;
    {
      // Clearing and refilling are committed together at the end of this block, before the page is
      // loaded below.
      ScopedTransaction round(params_);
      params_.Execute("Delete From SysCsTab");
      const int count = std::uniform_int_distribution<int>(0, 12)(rng);
      // Codes are drawn with repetition, so a round may hold the same code twice with different
      // values, or no rows at all.
      for (int i = 0; i < count; ++i)
        params_.Execute("Insert Into SysCsTab(Cs,CsN,CsNA,CsVal) Values(9003,1,?,?)", {pick(codes), pick(values)});
      round.Commit();
    }
    CDemoCardDoc doc;
    CCardPage& page = doc.CardPage();
    page.LoadPageSettings(1, 30, "卡片", &params_);
    page.LayOut();
    page.SetPrinterResolution(600, 600);
    for (bool printing : {false, true}) {
      RecordingPainter painter;
      DrawContext dc(painter, printing);
      dc.dpiX = dc.dpiY = 600;
      // The flag is passed as overlay too, so damaged settings go through both ways of drawing:
      // full on the screen, data only on the printer.
      page.Draw(dc, printing);
    }
    // These limits must hold whatever was stored: a positive screen width, a font height of at
    // most 400 in either direction and a face name of at most 31 bytes. An exception in any step
    // above would fail the test as well.
    EXPECT_GT(page.screenWidth, 0);
    EXPECT_LE(std::abs(page.titleFont.height), 400);
    EXPECT_LE(gbk::Length(page.bodyFont.faceName), 31u);
  }
  EXPECT_GT(rounds, 0);
}

}  // namespace
