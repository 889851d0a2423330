// The budget dimensions and the treasury module's answers to the double-entry hooks.

#include <gtest/gtest.h>

#include "doubleentry/ck_km.h"
#include "doubleentry/item_table_state.h"
#include "foundation/db/sql_value.h"
#include "treasury/budget_dimensions.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// Checks the treasury module's answers to the bookkeeping side by calling each hook directly. Each
// test seeds rows in db_, calls a hook through Treasury() or a budget-dimension function, then
// compares the returned value, the message caught by ui_ and the rows left in the tables. The
// tests share the fixture's year file within one run, so the order of calls inside a test matters:
// later expectations build on rows added earlier. The last test repeats two of the hooks under a
// differently constructed fixture, where the answers differ.
class HooksTest : public TreasuryTest {};

TEST_F(HooksTest, ItemEditsThatWouldBreakTheGroupsAreRefused) {
  struct Case {
    ItemEdit action;
    const char* code;
    const char* refusal;  // "" allowed
  } cases[] = {
      {ItemEdit::Add, "9", "不能在此处新增科目！"},          // a unit beside 91 and 92
      {ItemEdit::Add, "91", ""},                             // a unit under the own level
      {ItemEdit::Add, "8", ""},                              // a first-level department
      {ItemEdit::Add, "801", "不能在此处新增科目！"},        // nothing below one
      {ItemEdit::Add, "3", ""},
      {ItemEdit::Modify, "91", "不能修改此科目！"},
      {ItemEdit::Delete, "92", "不能删除此科目！"},
      {ItemEdit::Delete, "9101", ""},                        // a second-level unit
      {ItemEdit::Delete, "801", ""},
      {ItemEdit::LevelLength, "900", "不能修改该组科目的本级次代码长度！"},
      {ItemEdit::LevelLength, "901", ""},
      {ItemEdit::LevelLength, "300", ""},
  };
  // The messages are cleared for each case, so a refusal left by the case before cannot satisfy
  // this one. An allowed edit must return true and also stay silent.
  for (const Case& c : cases) {
    ui_.Clear();
    EXPECT_EQ(Treasury().CheckItemEdit(c.action, c.code, db_), *c.refusal == '\0') << c.code;
    EXPECT_EQ(ui_.LastMessage(), c.refusal) << c.code;
  }
}

TEST_F(HooksTest, TheBudgetGroupsHaveTheirOwnCodeLevels) {
  // Full lengths are cumulative and count the group digit: 801 is a complete first-level code of
  // three digits, 91 one of two. Group 3 grows from 4 digits at level 0 to 10 at level 3, and
  // length 0 marks level 4 as absent.
  const qvde::SubAccountLevels& levels = Treasury().Levels();
  EXPECT_EQ(levels.FullLength(3, 0), 4);
  EXPECT_EQ(levels.FullLength(3, 3), 10);
  EXPECT_EQ(levels.Length(3, 4), 0);
  EXPECT_EQ(levels.FullLength(9, 0), 2);
  EXPECT_EQ(levels.FullLength(6, 0), 2);
  EXPECT_EQ(levels.FullLength(8, 0), 3);
}

TEST_F(HooksTest, DimensionsAreNamedAndEachMissingUnitItemIsAdded) {
  EXPECT_EQ(Rows("Select KNO,NA From PRG Where KNO In ('91','92') Order By KNO"), "91|本级;92|下级");
  EXPECT_EQ(Rows("Select CsN,CsNa From SysCsTab Where Cs=9011 And CsN<9 Order By CsN"),
            "0|一般预算收入;1|基金预算收入;2|上划收入;3|一般预算支出;4|基金预算支出;5|其他项目;6|指标类别;7|"
            "支出类别;8|业务部门");
  // A file holding 92 but not 91 signs in again with both.
  db_.Execute("Delete From PRG Where KNO='91'");
  db_.Execute("Update PRG Set NA='下级单位们' Where KNO='92'");
  // The setup can be repeated on a filled file: it puts the missing 91 back and leaves the renamed
  // 92 with its new name.
  qvtreasury::SetupBudgetDimensions(db_, false);
  EXPECT_EQ(Rows("Select KNO,NA From PRG Where KNO In ('91','92') Order By KNO"), "91|本级;92|下级单位们");
  // The flag changes the names of dimensions 0 and 3, which lose their 一般 prefix.
  qvtreasury::SetupBudgetDimensions(db_, true);
  EXPECT_EQ(Rows("Select CsNa From SysCsTab Where Cs=9011 And CsN In (0,3) Order By CsN"), "预算收入;预算支出");
  EXPECT_EQ(qvtreasury::DimensionPrefixDigit(qvtreasury::ClassificationKind::Department).value, 8);
}

TEST_F(HooksTest, LowerUnitsIncomeNarrowsTheReportPostings) {
  EXPECT_EQ(Treasury().GetPostingFilter(&db_, "03"), "");
  EXPECT_EQ(Treasury().GetPostingFilter(nullptr, "03"), "");
  // The parameters are the four properties the filter looks at: voucher number, budget item, unit
  // and JC. The rows below each miss one of them, so none may switch the filter on.
  auto addPosting = [&](const char* cer, const char* kno0, const char* kno4, const char* jc) {
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values('20260301','03',?,1,'','501',?,'','','',?,'101',?,1,0,10,'4','0',0)",
                {std::string(cer), std::string(kno0), std::string(kno4), std::string(jc)});
  };
  addPosting("0001", "001", "92001", "1");  // an ordinary voucher
  addPosting("0 00", "001", "91001", "1");  // own-level
  addPosting("0 00", "301", "92001", "1");  // expenditure
  addPosting("0 00", "001", "92001", "0");  // not loaded
  EXPECT_EQ(Treasury().GetPostingFilter(&db_, "03"), "");
  // This row meets all four conditions: voucher "0 00", item group below 3, a unit under 92 and JC
  // '1'. The filter then keeps just items whose first digit is 3 or higher.
  addPosting("0 00", "201", "92001", "1");
  EXPECT_EQ(Treasury().GetPostingFilter(&db_, "03"), "And Left(KNO0,1)>='3'");
}

TEST_F(HooksTest, LoadedIndicatorRowsAreDeletedAndMarkedPerUnit) {
  auto addLoaded = [&](const char* unit, const char* month) {
    db_.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
                "Values('20260301',?,'00000','','','',0,'','4','11','1','3201','','','',?,'1',0,5)",
                {std::string(month), std::string(unit)});
  };
  addLoaded("92001", "03");
  addLoaded("92001", "04");
  addLoaded("920011", "03");
  std::vector<CCkKm> units = {CCkKm("9200", "x"), CCkKm("92001", "y"), CCkKm("9101", "z")};
  // The marks run parallel to the units, one slot for each, and are sized before the call.
  std::vector<bool> marks(3, false);
  Treasury().MarkLoadedUnitExtras(db_, "03", units, marks);
  // 9200 takes the first loaded code; the second goes to the next unit it begins with.
  EXPECT_EQ(marks, (std::vector<bool>{true, true, false}));

  // Units are given without their leading 9, so "2001" means 92001, and a star matches the rest of
  // a code. Month 04 is untouched because the month is given.
  Treasury().DeleteLoadedUnitData(db_, "03", {"2001", "2*"});
  EXPECT_EQ(Rows("Select KNO4,TT From YsZb Where JC='1' Order By KNO4,TT"), "92001|04");
  // An empty month stands for all months, which takes the remaining row of month 04.
  Treasury().DeleteLoadedUnitData(db_, "", {"2001"});
  EXPECT_EQ(Rows("Select Count(*) From YsZb Where JC='1'"), "0");
  EXPECT_EQ(Rows("Select Count(*) From YsZb Where JC='0'"), "1") << "the file's own rows stay";
}

TEST_F(HooksTest, ThePathColumnServesTheIndicatorCategoriesOnly) {
  std::string caption = "账套路径";
  qvde::ItemFieldEditor editor;
  EXPECT_TRUE(Treasury().GetItemExtraColumns(6, "", &caption, &editor));
  EXPECT_EQ(caption, "部门预算");
  EXPECT_EQ(editor.rule, "STRING 1234567890:;+-*/%()");
  EXPECT_EQ(editor.firstLimit, 260);
  // Null output pointers are accepted when the group has no extra column.
  EXPECT_FALSE(Treasury().GetItemExtraColumns(9, "", nullptr, nullptr));
  // Starts as true so that the false expected below proves the hook wrote it.
  bool check = true;
  std::string order;
  Treasury().GetDimensionOrder(check, order);
  EXPECT_FALSE(check);
  EXPECT_EQ(order, "543210");
}

class ExtraBudgetaryHooksTest : public TreasuryTest {
 protected:
  ExtraBudgetaryHooksTest() : TreasuryTest("ywd") {}
};

TEST_F(ExtraBudgetaryHooksTest, TheFormKeepsNoReportFilterAndShowsPoolingRatios) {
  // A row with all the properties that switch the filter on in the other fixture: voucher "0 00",
  // an item in group 0, unit 92001 and JC '1'. The empty answer below therefore comes from the
  // form, not from a lack of data.
  db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
              "Values('20260301','03','0 00',1,'','501','001','','','','92001','101','1',1,0,10,'4','0',0)");
  EXPECT_EQ(Treasury().GetPostingFilter(&db_, "03"), "");
  std::string caption = "账套路径";
  qvde::ItemFieldEditor editor;
  EXPECT_TRUE(Treasury().GetItemExtraColumns(9, "1", &caption, &editor));
  EXPECT_EQ(caption, "统筹比％");
  EXPECT_EQ(editor.rule, "NUMBER 0");
  // Reset because the call before overwrote it; otherwise an untouched caption could not be told
  // from a rewritten one.
  caption = "账套路径";
  // For "2" the hook still returns true but leaves the caption alone, and it accepts a missing
  // editor.
  EXPECT_TRUE(Treasury().GetItemExtraColumns(9, "2", &caption, nullptr));
  EXPECT_EQ(caption, "账套路径");
}

}  // namespace
}  // namespace trtest
