// The entry templates store: numbers, templates with their lines, copies between files.
#include <gtest/gtest.h>

#include "accounting/entry_template.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

// The number is not checked here, so the helper can also build templates the store must refuse,
// such as 1000 or -1.
CEntryTemplate Template(int n, const std::string& name, int flag = 0) {
  CEntryTemplate t;
  t.N = n;
  t.NA = name;
  t.bz = flag;
  return t;
}

// The formula mixes double and single quotes on purpose: it has to survive being written to the
// table and read back.
CEntryTemplateLine TemplateLine(int rn, const std::string& summary, int direction = 1) {
  CEntryTemplateLine l;
  l.RN = rn;
  l.MRY = summary;
  l.KNO = "1001";
  l.F = direction;
  l.FML = "ye(\"1001\",'01')";
  return l;
}

}  // namespace

TEST_F(Vouchers, TemplateNumbersAreWholeNumbersUpTo999) {
  // "99999999999" does not fit a 32-bit integer and must be refused instead of wrapping into the
  // range. "1.5" and "1;Delete From P0" start with a valid number, so the whole text has to be
  // checked and not just its beginning.
  struct Case {
    const char* typed;
    int number;  // -1: refused
  } cases[] = {{"7", 7}, {" 12 ", 12}, {"0", 0}, {"999", 999}, {"abc", -1}, {"-1", -1}, {"1000", -1},
               {"99999999999", -1}, {"1;Delete From P0", -1}, {"1.5", -1}};
  for (const Case& c : cases) {
    int n = -1;
    const std::string message = qvacc::ParseEntryTemplateNumber(c.typed, n);
    EXPECT_EQ(n, c.number) << c.typed;
    EXPECT_EQ(message, c.number < 0 ? "模板序号必须是0到999之间的整数，请重输!" : "") << c.typed;
  }
  // The value 5 must still be there after both failed parses: a refusal leaves the caller's number
  // alone.
  int n = 5;
  EXPECT_EQ(qvacc::ParseEntryTemplateNumber("", n), "模板序号不能为空，请重输!");
  EXPECT_EQ(qvacc::ParseEntryTemplateLineNumber("x", n), "分录序号必须是0到999之间的整数，请重输!");
  EXPECT_EQ(n, 5);

  const std::string before = Snapshot(db_);
  // The store keeps the range 0 to 999 itself, for template and line numbers alike, and does not
  // rely on the typed text having been parsed first.
  EXPECT_FALSE(qvacc::InsertEntryTemplate(Template(1000, "大"), db_));
  EXPECT_FALSE(qvacc::InsertEntryTemplate(Template(-1, "负"), db_));
  EXPECT_FALSE(qvacc::InsertEntryTemplateLine(1000, TemplateLine(1, "x"), db_));
  EXPECT_FALSE(qvacc::InsertEntryTemplateLine(1, TemplateLine(1000, "x"), db_));
  EXPECT_FALSE(qvacc::UpdateEntryTemplate(1, Template(1000, "大"), db_));
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(Vouchers, TemplatesAreNumberedAndTakeTheirLinesAlong) {
  EXPECT_EQ(qvacc::NextEntryTemplateNumber(db_), 1);
  for (int n : {1, 2, 7}) ASSERT_TRUE(qvacc::InsertEntryTemplate(Template(n, "模板" + std::to_string(n)), db_));
  // With 1, 2 and 7 stored the next number is 8, one above the highest; the gap from 3 to 6 is not
  // filled.
  EXPECT_EQ(qvacc::NextEntryTemplateNumber(db_), 8);
  EXPECT_FALSE(qvacc::InsertEntryTemplate(Template(2, "又一个"), db_));
  EXPECT_EQ(Count("Select Count(*) From AutDir Where N=2"), 1);

  // Quotes, a tab and "%s" in the name are compared again after the update and after loading.
  ASSERT_TRUE(qvacc::InsertEntryTemplate(Template(3, "a'b\"c\td%s", 4), db_));
  ASSERT_TRUE(qvacc::InsertEntryTemplate(Template(4, "四"), db_));
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(3, TemplateLine(1, "一"), db_));
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(3, TemplateLine(2, "二", -1), db_));
  EXPECT_FALSE(qvacc::InsertEntryTemplateLine(3, TemplateLine(2, "重"), db_));
  EXPECT_EQ(qvacc::NextEntryTemplateLineNumber(3, db_), 3);
  EXPECT_EQ(qvacc::NextEntryTemplateLineNumber(4, db_), 1);

  // Only the name changes: the lines are not touched.
  const std::string lines = Rows(db_, "Select N,RN,MRY From AutCer Order By RN");
  ASSERT_TRUE(qvacc::UpdateEntryTemplate(3, Template(3, "a'b\"c\td%s", 4), db_));
  EXPECT_EQ(Rows(db_, "Select N,RN,MRY From AutCer Order By RN"), lines);
  CEntryTemplate t;
  // LoadByNumber answers the name and also fills the object, which the next comparison checks as a
  // whole.
  EXPECT_EQ(t.LoadByNumber(3, db_), "a'b\"c\td%s");
  EXPECT_EQ(t, Template(3, "a'b\"c\td%s", 4));

  const std::string before = Snapshot(db_);
  // Two different refusals: number 4 belongs to another template, and template 5 does not exist
  // yet. Neither may move the lines of template 3.
  EXPECT_FALSE(qvacc::UpdateEntryTemplate(3, Template(4, "撞"), db_));
  EXPECT_FALSE(qvacc::UpdateEntryTemplate(5, Template(6, "无"), db_));
  EXPECT_EQ(Snapshot(db_), before);
  // Changing the number from 3 to 5 has to carry both lines along, or they would be left without a
  // template.
  ASSERT_TRUE(qvacc::UpdateEntryTemplate(3, Template(5, "五"), db_));
  EXPECT_EQ(Rows(db_, "Select N,RN From AutCer Order By RN"), "5|1;5|2");

  std::vector<CEntryTemplate> templates;
  EXPECT_EQ(qvacc::LoadEntryTemplates(templates, db_), 5);
  // The list is ordered by number, 1, 2, 4, 5, 7, which puts template 5 at index 3.
  EXPECT_EQ(qvacc::FindEntryTemplateIndex(5, templates), 3);
  EXPECT_EQ(qvacc::FindEntryTemplateIndex(1, templates), 0);
  // A number that is not found also answers 0, the same as the first entry, so the index alone
  // does not tell whether the template exists.
  EXPECT_EQ(qvacc::FindEntryTemplateIndex(9, templates), 0);

  // Deleting a number without a template still removes its lines.
  db_.Execute("Insert Into AutCer(N,RN,MRY) Values(9,1,'孤')");
  EXPECT_TRUE(qvacc::DeleteEntryTemplate(9, db_));
  // This takes the two lines of template 5 with it. As the stray line of number 9 is already gone,
  // AutCer ends up empty.
  EXPECT_TRUE(qvacc::DeleteEntryTemplate(5, db_));
  EXPECT_EQ(Count("Select Count(*) From AutCer"), 0);
  EXPECT_EQ(Count("Select Count(*) From AutDir Where N=5"), 0);
}

TEST_F(Vouchers, TemplateLinesKeepDirectionDimensionsAndFormulas) {
  ASSERT_TRUE(qvacc::InsertEntryTemplate(Template(1, "一"), db_));
  CEntryTemplateLine l = TemplateLine(4, "摘要'\t%s");
  // A short text is filled up with "0" to five places, so "11" is kept as "11000".
  l.SetUsedDimensions("11");
  EXPECT_EQ(l.GetUsedDimensionsText(), "11000");
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(1, l, db_));
  EXPECT_EQ(Rows(db_, "Select usingsub From AutCer Where N=1 And RN=4"), "11000");
  // Written by SQL to get a direction of -2 into the table. Loading reduces it to -1, so callers
  // see only the sign.
  db_.Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU,usingsub) Values(1,7,'反','2001',-2,'x','y','00101')");
  std::vector<CEntryTemplateLine> lines;
  ASSERT_EQ(qvacc::LoadEntryTemplateLines(1, lines, db_), 2);
  EXPECT_EQ(lines[0], l);
  EXPECT_EQ(lines[1].F, -1);
  EXPECT_EQ(lines[1].GetUsedDimensionsText(), "00101");
  EXPECT_EQ(qvacc::FindEntryTemplateLineIndex(7, lines), 1);

  CEntryTemplateLine changed = lines[1];
  changed.RN = 4;
  EXPECT_FALSE(qvacc::UpdateEntryTemplateLine(1, 7, changed, db_));  // 4 is taken
  changed.RN = 8;
  EXPECT_TRUE(qvacc::UpdateEntryTemplateLine(1, 7, changed, db_));
  EXPECT_FALSE(qvacc::UpdateEntryTemplateLine(1, 7, changed, db_));  // no line 7 any more
  EXPECT_TRUE(qvacc::DeleteEntryTemplateLine(1, 4, db_));
  // The update wrote back the loaded direction, so the stored -2 has become -1.
  EXPECT_EQ(Rows(db_, "Select RN,F,usingsub From AutCer"), "8|-1|00101");
}

TEST_F(Vouchers, TemplatesAreCopiedWholeIntoAnotherYearFile) {
  ASSERT_TRUE(qvacc::InsertEntryTemplate(Template(3, "三", 2), db_));
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(3, TemplateLine(1, "一"), db_));
  ASSERT_TRUE(qvacc::InsertEntryTemplateLine(3, TemplateLine(2, "二"), db_));
  CQvDatabase other;
  MakeYearFile(*app_, other, Path("2027.bmd"), 2027);
  CEntryTemplate t;
  // The target file comes before the source. The template travels with its flag and both lines
  // under the same number.
  EXPECT_TRUE(qvacc::CopyEntryTemplate(t, 3, other, db_));
  EXPECT_EQ(Rows(other, "Select N,NA,bz From AutDir"), "3|三|2");
  EXPECT_EQ(Rows(other, "Select N,RN,MRY From AutCer Order By RN"), "3|1|一;3|2|二");
  EXPECT_TRUE(qvacc::CopyEntryTemplateLine(4, other, 3, 2, db_));
  EXPECT_FALSE(qvacc::CopyEntryTemplateLine(4, other, 3, 9, db_));

  // The target has the number: neither the template nor its lines arrive again.
  other.Execute("Delete From AutCer Where N=3");
  const std::string before = Snapshot(other);
  EXPECT_FALSE(qvacc::CopyEntryTemplate(t, 3, other, db_));
  // Here the refusal has another cause: the source has no template 8.
  EXPECT_FALSE(qvacc::CopyEntryTemplate(t, 8, other, db_));
  EXPECT_EQ(Snapshot(other), before);
}

}  // namespace acctest
