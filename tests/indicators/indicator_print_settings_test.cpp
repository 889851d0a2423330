// The stored print settings of indicator documents: defaults, rows written only for
// changed values, the checks and damaged rows.

#include <chrono>
#include <random>

#include "foundation/gbk.h"
#include "indicator_doc_fixture.h"
#include "indicators/indicator_page_layout.h"
#include "indicators/indicator_print_settings.h"
#include "recording_painter.h"
#include "row_text.h"
#include "scoped_globals.h"

namespace indtest {
namespace {

using PrintSettings = IndicatorDocTest;
using qvind::PrintFont;

// Reads the rows of parameter group 9153 back as one string, with | between columns and ; between
// rows. Ordering by CsN keeps a comparison independent of the order in which Save wrote them.
std::string StoredRows(CQvDatabase& db) {
  return qvtest::QueryRows(db, "Select CsN,rtrim(CsVal) From SysCsTab Where Cs=9153 Order By CsN");
}

// Starts without stored settings and adds changes step by step, so each comparison shows under
// which CsN a changed field is stored and that untouched fields get no row.
TEST_F(PrintSettings, DefaultsAreStoredAsNoRowsAndChangesAsTheirOwnRows) {
  CIndicatorPrintSettings s;
  s.Load(db_);
  EXPECT_EQ(s, CIndicatorPrintSettings());
  EXPECT_EQ(s.Font(PrintFont::Title).faceName, "黑体");
  EXPECT_EQ(s.Font(PrintFont::Note).height, 14);
  EXPECT_EQ(s.Font(PrintFont::Body).charSet, 134);
  s.Save(db_);
  EXPECT_EQ(StoredRows(db_), "");

  s.Font(PrintFont::Body).faceName = "宋体";
  s.Save(db_);
  EXPECT_EQ(StoredRows(db_), "413|宋体");

  // The color is stored as a decimal number, so 0x0000FF becomes 255 in row 45, and the spacing
  // 1.5 is stored with six decimals in row 0. Row 413 from the save before must still be there
  // exactly once.
  s.colors[static_cast<int>(PrintFont::Note)] = 0x0000FF;  // red as the platform writes it
  s.lineSpacing = 1.5;
  s.ruleLines = "2";
  s.margins[CIndicatorPrintSettings::kBottom] = 300;
  s.Save(db_);
  EXPECT_EQ(StoredRows(db_), "0|1.500000;4|2;33|300;45|255;413|宋体");
  EXPECT_EQ(qvtest::QueryRows(db_, "Select rtrim(CsNa) From SysCsTab Where Cs=9153 And CsN=4"),
            "在附注区域,行后划线行号");
  CIndicatorPrintSettings back;
  back.Load(db_);
  EXPECT_EQ(back, s);
}

// A user's locale whose decimal mark is a comma stores and reads the same line spacing.
TEST_F(PrintSettings, TheUserLocaleChangesNoStoredSpacing) {
  // The comma locale has to be in force before Save formats the number and until Load has parsed
  // it. Without the check that it was installed, the test could pass under a point locale and
  // prove nothing.
  ScopedCommaLocale comma;
  ASSERT_TRUE(comma.Installed());
  CIndicatorPrintSettings s;
  s.Load(db_);
  s.lineSpacing = 1.5;
  s.Save(db_);
  EXPECT_EQ(StoredRows(db_), "0|1.500000");
  CIndicatorPrintSettings back;
  back.Load(db_);
  EXPECT_DOUBLE_EQ(back.lineSpacing, 1.5);
}

TEST_F(PrintSettings, AFailedSaveKeepsTheStoredSettings) {
  CIndicatorPrintSettings s;
  s.paperWidth = 2000;
  s.Save(db_);
  // The trigger refuses just the insert of row 21, the paper length, so the failure can come after
  // other rows of the same save were handled. Row 20 must still hold 2000 afterwards and no row 21
  // may appear.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON SysCsTab WHEN NEW.Cs=9153 AND NEW.CsN=21 "
                 "BEGIN SELECT RAISE(ABORT,'disk'); END");
  s.paperLength = 2800;
  EXPECT_THROW(s.Save(db_), CQvDbException);
  EXPECT_EQ(StoredRows(db_), "20|2000");
}

TEST_F(PrintSettings, DamagedRowsLoadWithoutHarm) {
  AddParam(9153, 20, "", "abc");        // not a number
  AddParam(9153, 11, "", "  2500 ");    // blanks around
  AddParam(9153, 999, "", "7");         // unknown
  AddParam(9153, 114, "", "x");         // unknown font member
  // A face name is kept to 31 bytes, with a Chinese character counting as two. The 50 letters here
  // are cut to 31; in the next row 30 letters leave a single byte, too little for 宋, so the name
  // ends at 30.
  AddParam(9153, 213, "", std::string(50, 'F') + "黑");  // a face too long
  AddParam(9153, 313, "", std::string(30, 'G') + "宋体");
  CIndicatorPrintSettings s;
  s.Load(db_);
  EXPECT_EQ(s.paperWidth, 0);
  EXPECT_EQ(s.titleLine, 2500);
  EXPECT_EQ(s.Font(PrintFont::Title).faceName, std::string(31, 'F'));
  EXPECT_EQ(s.Font(PrintFont::Unit).faceName, std::string(30, 'G'));  // no half character
  // Load accepts the unreadable width as 0 and leaves the refusal to the check, which then answers
  // with the paper size code.
  EXPECT_EQ(s.Validate(), -2);
  EXPECT_EQ(ui_.OnlyMessage(), "纸张太小！");
}

// Each case changes defaults that pass by themselves, so the code comes from the fields set in its
// line. Thickness 10 passes and 11 fails. A blank list of rule lines passes, but an empty part
// between two semicolons does not. Alignment 2 fails with -9 unless signerLine is 0. A number too
// long for an int gets the range message, not the format message.
TEST_F(PrintSettings, ChecksInTheirOrder) {
  struct Case {
    void (*change)(CIndicatorPrintSettings&);
    int code;
    const char* message;
  } cases[] = {
      {[](CIndicatorPrintSettings&) {}, 0, ""},
      {[](CIndicatorPrintSettings& s) { s.lineSpacing = 0.09; }, -1, "行距太小！"},
      {[](CIndicatorPrintSettings& s) { s.paperLength = 499; }, -2, "纸张太小！"},
      {[](CIndicatorPrintSettings& s) { s.margins[0] = 1100; s.margins[2] = 1001; }, -3, "纸张宽度无法与纸边距匹配！"},
      {[](CIndicatorPrintSettings& s) { s.margins[1] = 1486; }, -4, "纸张长度无法与纸边距匹配！"},
      {[](CIndicatorPrintSettings& s) { s.numberLine = 1800; }, -5, "文号行到上纸边的距离应小开标题行到上纸边的距离！"},
      {[](CIndicatorPrintSettings& s) { s.titleLine = 2078; }, -6, "标题行位置过于靠下！"},
      {[](CIndicatorPrintSettings& s) { s.blankLinesBeforeUnit = 6; }, -7, "单位行前空行应在0～5之间！"},
      {[](CIndicatorPrintSettings& s) { s.numberAlignment = -1; }, -8, "未选择文号对齐方式！"},
      {[](CIndicatorPrintSettings& s) { s.numberAlignment = 2; }, -9, "需要签发人时，文号对不能水平居右！"},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = "1;;3"; }, -10, "行号描述不正确！"},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = "1;a"; }, -10, "行号描述不正确！"},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = "12"; }, -10, "行号应在0～10之间！"},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = "-1"; }, -10, "行号应在0～10之间！"},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = "99999999999999"; }, -10, "行号应在0～10之间！"},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = " 0 ; 010 "; }, 0, ""},
      {[](CIndicatorPrintSettings& s) { s.ruleLines = " \r\n"; s.ruleThickness = 10; }, 0, ""},
      {[](CIndicatorPrintSettings& s) { s.ruleThickness = 11; }, -12, "附注区域线粗应在1～10之间！"},
      {[](CIndicatorPrintSettings& s) { s.yearBracket = -1; }, -11, "未选择文号年度用括号！"},
      {[](CIndicatorPrintSettings& s) { s.signerLine = 0; s.numberAlignment = 2; }, 0, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    CIndicatorPrintSettings s;
    c.change(s);
    ui_.Clear();
    EXPECT_EQ(s.Validate(), c.code) << "case " << i;
    EXPECT_EQ(ui_.LastMessage(), c.message) << "case " << i;
    // A passing check shows no message; at(0) on the empty list would throw.
    if (c.code != 0) {
      EXPECT_EQ(ui_.shown.at(0).icon, MessageIcon::Error);
    }
    ++i;
  }
}

TEST_F(PrintSettings, MutatedRowsLoadCheckAndLayOutWithoutEnd) {
  // The fixed seed gives the same sequence of draws in each run, so a failing round can be found
  // again.
  std::mt19937 random(916);
  const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 20, 21, 30, 31, 32, 33, 40, 45, 100, 104, 108, 113, 200, 413, 613, 999};
  const std::string values[] = {"abc", "", "0", "-5", "1000000", "2100", "1;;3", "1.5e3", std::string(100, 'x'),
                                std::string(40, 'F') + "宋体", "99999999999999999999", "12", " 3 "};
  const RecordingTextMeasure measure;
  qvind::DocumentPrintInput input;
  input.title = "标题";
  input.text = "一中：\r\n    正文。（一）12.50元\r\n市财政局\r\n二○二六年三月一日";
  input.copyTo = "抄送：";
  // The deadline is looked at between rounds only: it shortens the test on a slow machine but
  // cannot stop a layout that hangs within a round.
  const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int round = 0; round < 150 && std::chrono::steady_clock::now() < stop; ++round) {
    db_.Execute("Delete From SysCsTab Where Cs=9153");
    // Six independent draws can hit the same code twice, so Load also meets duplicate rows with
    // different values.
    for (int i = 0; i < 6; ++i)
      AddParam(9153, codes[random() % std::size(codes)], "", values[random() % std::size(values)]);
    CIndicatorPrintSettings s;
    s.Load(db_);
    for (const QvLogFont& f : s.fonts) EXPECT_LE(gbk::Length(f.faceName), qvind::kFaceNameBytes);
    const qvind::SettingsCheck check = s.Check();
    EXPECT_TRUE(check.Ok() || (check.code < 0 && !check.message.empty()));
    // The layout runs even when the check failed, because it must end for refused settings too. It
    // answers -1 or at least one page; 0 pages would be an error.
    const int pages = qvind::Paginate(qvind::ToPrinterDots(s, 600, 600), input, measure);
    EXPECT_TRUE(pages == -1 || pages >= 1) << pages;
  }
}

}  // namespace
}  // namespace indtest
