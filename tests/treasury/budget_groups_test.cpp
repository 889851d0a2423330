// The budget-account groups' accounts and the two fixed settings (bearer unit, local
// fiscal income account).

#include <gtest/gtest.h>

#include "foundation/db/sql_value.h"
#include "treasury/budget_group_rules.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// Exercises the rules that tie chart accounts and a bearer unit to budget groups, against a test
// database. Each test seeds tables with SQL, calls the qvtreasury functions, then checks the
// stored rows through Rows and the refusal text through ui_. An edit is loaded or newly made,
// given an account or a tick, and saved; it carries what was true at load time into the save.
// Settings are kept in SysCsTab, under Cs 9140 for the bearer unit and Cs 9136 for the group
// links, with the group in CsN and the account in CsVal.
class BudgetGroupsTest : public TreasuryTest {
 protected:
  explicit BudgetGroupsTest(std::string extension = "xyz") : TreasuryTest(std::move(extension)) {}
  // K0 to K3 start empty and DLF starts at 1, so a test that later reads other values there knows
  // that the save wrote them.
  void AddAccount(const std::string& code, const std::string& op, const std::string& k4) {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values(?,'科目','1',?,'0','','0',1,0,'','','','',?)",
                {code, op, k4});
  }
};

TEST_F(BudgetGroupsTest, TheListStartsWithTheFixedRowsOnlyWhenManaging) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9140,1,'本级收入承载单位','9101')");
  const auto manage = qvtreasury::BuildGroupRows(qvtreasury::GroupListMode::Manage, false, db_);
  ASSERT_GE(manage.size(), 4u);
  // The setting holds 9101 but the row shows 101: the leading 9 is left off for display and put
  // back on saving.
  EXPECT_EQ(manage[0].code + "|" + manage[0].name, "101|本级收入承载单位");
  EXPECT_EQ(manage[1].name, "地方财政收入科目");
  // The two fixed rows take indexes 0 and 1 and groups 0 and 1 take 2 and 3, which puts group 2 at
  // 4.
  EXPECT_EQ(manage[4].code, "501") << "group 2 after the fixed rows";
  const auto pick = qvtreasury::BuildGroupRows(qvtreasury::GroupListMode::Pick, false, db_);
  EXPECT_EQ(pick.size() + 2, manage.size());
  EXPECT_EQ(pick.front().kind, qvtreasury::BudgetGroupRow::Kind::Group);
  // With the flag set, even Manage mode starts directly with a group row.
  EXPECT_EQ(qvtreasury::BuildGroupRows(qvtreasury::GroupListMode::Manage, true, db_).front().kind,
            qvtreasury::BudgetGroupRow::Kind::Group);
}

TEST_F(BudgetGroupsTest, TheBearerUnitMustBeAnUnusedOwnLevelLeaf) {
  // 9102 gets a child, so it is no leaf; 9103 has none and nothing uses it yet, which leaves it as
  // the one code here that can be accepted.
  AddItems(db_, {{"9102", "本级二"}, {"910201", "本级二下"}, {"9103", "本级三"}});
  struct Case {
    const char* typed;
    const char* refusal;
  } cases[] = {{"201", "该单位不是本级单位！"}, {"199", "该单位不存在！"}, {"102", "该单位不是末级单位！"},
               {"", "该单位不是末级单位！"},  // "91" has items under it
               {"101", "该单位已在使用！"}};   // 9101 holds a bank account and an indicator row
  for (const Case& c : cases) {
    // OnlyMessage expects a single message, so those of the previous case must go first.
    ui_.Clear();
    EXPECT_FALSE(qvtreasury::SaveBearerUnit(c.typed, db_)) << c.typed;
    EXPECT_EQ(ui_.OnlyMessage(), c.refusal) << c.typed;
  }
  EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9140"), "0");
  EXPECT_TRUE(qvtreasury::SaveBearerUnit("103", db_));
  EXPECT_EQ(Rows("Select CsN,CsNa,CsVal From SysCsTab Where Cs=9140"), "1|本级收入承载单位|9103");

  // Own income postings forbid a change.
  db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
              "Values('20260301','03','0001',1,'','501','001','','','','','101','0',1,0,10,'0','0',0)");
  ui_.Clear();
  // The same code was accepted a moment ago, so the posting alone causes the refusal, even though
  // the value would not change.
  EXPECT_FALSE(qvtreasury::SaveBearerUnit("103", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "已有收入凭证或账簿数据！");

  // Deleting the bearer row while the unit is used is refused; an empty code does nothing.
  db_.Execute("Insert Into YsBank(KNO,DNO,Na,jb,Fs) Values('0009','9103','x','0','1')");
  qvtreasury::BudgetGroupRow bearer{qvtreasury::BudgetGroupRow::Kind::Bearer, "103", "", -1};
  ui_.Clear();
  EXPECT_FALSE(qvtreasury::DeleteGroupRow(bearer, db_));
  EXPECT_EQ(ui_.OnlyMessage(), "该单位已在使用！");
  bearer.code.clear();
  // True means only that nothing was refused; the setting row is still there afterwards.
  EXPECT_TRUE(qvtreasury::DeleteGroupRow(bearer, db_));
  EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9140"), "1");
}

TEST_F(BudgetGroupsTest, PickModeTakesOnlyAccountsKeptByUnit) {
  // Each account lacks exactly one of the two conditions: 601 has OP "a" but no K4, 602 has K4 "9"
  // but not OP "a".
  AddAccount("601", "a", "");
  AddAccount("602", "0", "9");
  EXPECT_TRUE(qvtreasury::CanPickAccount("501", db_));
  EXPECT_FALSE(qvtreasury::CanPickAccount("601", db_)) << "multi-dimensional without unit";
  EXPECT_FALSE(qvtreasury::CanPickAccount("602", db_)) << "not multi-dimensional";
  EXPECT_FALSE(qvtreasury::CanPickAccount("999", db_));
}

TEST_F(BudgetGroupsTest, ABookRecordWrittenMeanwhileStopsTheSave) {
  qvtreasury::GroupEdit edit = qvtreasury::LoadGroupEdit(2, "501", false, db_);
  EXPECT_FALSE(edit.isNew);
  // This is a snapshot taken at load; the save compares it with the postings present by then.
  EXPECT_FALSE(edit.hadBookRecords);
  EXPECT_FALSE(edit.ticked);
  EXPECT_EQ(qvtreasury::CheckBoxCaption(2), "按支出类别核算");
  const std::string before = Rows("Select KNO,OP,K0,K1,K2,K4 From Subt Where KNO='501'");
  // Another user posts on the account while the dialog is open.
  db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
              "Values('20260301','03','0001',1,'','501','3201','','','','9101','101','0',1,0,10,'0','0',0)");
  edit.ticked = true;
  EXPECT_FALSE(qvtreasury::SaveGroupEdit(edit, false, db_));
  EXPECT_EQ(ui_.OnlyMessage(), "账簿记录出现了变化，不能修改！");
  EXPECT_EQ(Rows("Select KNO,OP,K0,K1,K2,K4 From Subt Where KNO='501'"), before);
}

TEST_F(BudgetGroupsTest, ANewStructureNeedsAnAccount) {
  qvtreasury::GroupEdit edit = qvtreasury::NewSpecialStructure();
  EXPECT_EQ(edit.item.group, 100);
  EXPECT_EQ(edit.item.structure.K(4), "9");
  EXPECT_FALSE(qvtreasury::SaveGroupEdit(edit, false, db_));
  EXPECT_EQ(ui_.OnlyMessage(), "应指定一个存在的会计科目！");
  EXPECT_TRUE(qvtreasury::ShowsCheckBox(3, false));
  // The flag takes the box away from group 3 but not from group 5, while group 100 has none even
  // without the flag.
  EXPECT_FALSE(qvtreasury::ShowsCheckBox(3, true));
  EXPECT_TRUE(qvtreasury::ShowsCheckBox(5, true));
  EXPECT_FALSE(qvtreasury::ShowsCheckBox(100, false));
}

// A group linked for the first time takes its own structure from the group table, the
// check box changing it; the link carries the group's name. An account another group
// holds, or one not in the chart, is refused.
TEST_F(BudgetGroupsTest, AFirstLinkGivesTheGroupsOwnStructure) {
  AddAccount("503", "0", "");
  AddAccount("510", "0", "");
  // An empty account code means the group has no link yet, hence isNew.
  qvtreasury::GroupEdit edit = qvtreasury::LoadGroupEdit(3, "", false, db_);
  EXPECT_TRUE(edit.isNew);
  EXPECT_TRUE(edit.debit);
  EXPECT_FALSE(edit.ticked);
  edit.item.structure.KNO() = "503";
  ASSERT_TRUE(qvtreasury::SaveGroupEdit(edit, false, db_)) << ui_.LastMessage();
  EXPECT_EQ(Rows("Select OP,K0,K1,K2,K3,K4,DLF From Subt Where KNO='503'"), "a|4|8|||9|1");
  EXPECT_EQ(Rows("Select CsNa,CsVal From SysCsTab Where Cs=9136 And CsN=3"), "基金预算支出|503");

  // Group 0 with 按单位核算 ticked: its table's structure and the unit.
  edit = qvtreasury::LoadGroupEdit(0, "", false, db_);
  EXPECT_FALSE(edit.debit);
  edit.item.structure.KNO() = "510";
  edit.ticked = true;
  ASSERT_TRUE(qvtreasury::SaveGroupEdit(edit, false, db_)) << ui_.LastMessage();
  // Unlike group 3, group 0 has no K1. DLF goes from the seeded 1 to -1 because this group is not
  // on the debit side.
  EXPECT_EQ(Rows("Select OP,K0,K1,K2,K3,K4,DLF From Subt Where KNO='510'"), "a|0||||9|-1");

  // The last case relies on 503 having been linked to group 3 earlier in this test.
  struct Case {
    int group;
    const char* account;
    const char* refusal;
  } cases[] = {{1, "501", "会计科目“501”已用于“一般预算支出”，不能重复设置！"},
               {1, "999", "应指定一个存在的会计科目！"},
               {100, "503", "会计科目“503”已用于“基金预算支出”，不能重复设置！"}};
  for (const Case& c : cases) {
    // Accounts and links are joined into one string, so a refused save that touched either table
    // would show.
    const std::string before = Rows("Select KNO,OP,K0,K1,K4,DLF From Subt Order By KNO") + "/" +
                               Rows("Select CsN,CsVal From SysCsTab Where Cs=9136 Order By CsN,CsVal");
    edit = c.group == 100 ? qvtreasury::NewSpecialStructure() : qvtreasury::LoadGroupEdit(c.group, "", false, db_);
    edit.item.structure.KNO() = c.account;
    ui_.Clear();
    EXPECT_FALSE(qvtreasury::SaveGroupEdit(edit, false, db_)) << c.account;
    EXPECT_EQ(ui_.OnlyMessage(), c.refusal);
    EXPECT_EQ(Rows("Select KNO,OP,K0,K1,K4,DLF From Subt Order By KNO") + "/" +
                  Rows("Select CsN,CsVal From SysCsTab Where Cs=9136 Order By CsN,CsVal"),
              before);
  }
}

class ExtraBudgetGroupsTest : public BudgetGroupsTest {
 protected:
  // Tests on this fixture pass true for the flag of the load and save calls, to match the
  // extension.
  ExtraBudgetGroupsTest() : BudgetGroupsTest("ywd") {}
};

// Under "ywd" the income groups have no check box: a link made without their units gets
// the group's structure back when modified while the account is unused; once it has
// postings it stays as it is.
TEST_F(ExtraBudgetGroupsTest, AnIncomeLinkWithoutUnitsGetsThemBackWhileUnused) {
  AddAccount("401", "a", "");
  // The link is written by hand with an empty name, so the name read back later can only come from
  // the save.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,0,'','401')");
  qvtreasury::GroupEdit edit = qvtreasury::LoadGroupEdit(0, "401", true, db_);
  EXPECT_FALSE(edit.isNew);
  EXPECT_FALSE(edit.debit);
  ASSERT_TRUE(qvtreasury::SaveGroupEdit(edit, true, db_)) << ui_.LastMessage();
  EXPECT_EQ(Rows("Select OP,K0,K1,K4,DLF From Subt Where KNO='401'"), "a|0|8|9|-1");
  EXPECT_EQ(Rows("Select CsNa From SysCsTab Where Cs=9136 And CsN=0"), "单位预外算收入");

  // Emptied again so that a rewrite would be visible: if the save restored the structure, K0, K1
  // and K4 would read 0, 8 and 9.
  db_.Execute("Update Subt Set K0='',K1='',K4='' Where KNO='401'");
  db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
              "Values('20260301','03','0001',1,'','401','','','','','','101','0',-1,0,10,'0','0',0)");
  // Loaded afresh because the earlier edit still says there are no postings, the mismatch that
  // makes a save refuse.
  edit = qvtreasury::LoadGroupEdit(0, "401", true, db_);
  EXPECT_TRUE(edit.hadBookRecords);
  ASSERT_TRUE(qvtreasury::SaveGroupEdit(edit, true, db_)) << ui_.LastMessage();
  EXPECT_EQ(Rows("Select OP,K0,K1,K4 From Subt Where KNO='401'"), "a|||");
}

}  // namespace
}  // namespace trtest
