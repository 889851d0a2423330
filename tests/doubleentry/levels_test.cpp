// The level table and the code arithmetic; the formula functions dwzm and dwzma.

#include "de_fixture.h"
#include "doubleentry/level_lookup.h"
#include "formula/caculate.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sys_param.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;
using qvde::SubAccountLevels;

// The default table has 60 lengths, 10 groups of 6 levels. A full length counts the group digit
// too: group 3 gives 1+2=3, then 5, then 7, and its deeper levels are 0 long.
TEST(DoubleEntryLevels, DefaultsLevelsAndParents) {
  const SubAccountLevels levels = SubAccountLevels::Defaults();
  ASSERT_EQ(levels.Rows().size(), 60u);
  EXPECT_EQ(levels.FullLength(3, 0), 3);
  EXPECT_EQ(levels.FullLength(3, 1), 5);
  EXPECT_EQ(levels.FullLength(3, 2), 7);
  EXPECT_EQ(levels.GroupCodeLength(3), 7);
  struct Case {
    const char* code;
    int level;
    const char* parent;
  };
  // The negative levels tell apart codes that name no item: -1 is a bare group digit, -2 an empty
  // code, -3 a code that fits no level, such as 3010 with 4 characters where 3, 5 or 7 are needed.
  // These have no parent, while a level 0 code has the group digit as its parent.
  for (const Case& c : {Case{"3", -1, ""}, Case{"", -2, ""}, Case{"3010", -3, ""}, Case{"301", 0, "3"},
                        Case{"30102", 1, "301"}, Case{"3010203", 2, "30102"}, Case{"x0102", -3, ""}}) {
    EXPECT_EQ(levels.CodeLevel(c.code), c.level) << c.code;
    EXPECT_EQ(levels.ParentCode(c.code), c.parent) << c.code;
  }
  std::vector<std::string> prefixes;
  EXPECT_EQ(levels.SplitCodeLevels(prefixes, "3010203"), 3);
  EXPECT_EQ(prefixes, (std::vector<std::string>{"301", "30102", "3010203"}));
}

// Lengths 2, 0 and 3 give full lengths 3, 3 and 6, so a 3-character code matches levels 0 and 1
// alike and the lower one must win. The parent of a level 2 code is then found at level 0.
TEST(DoubleEntryLevels, ZeroLengthLevelIsSkipped) {
  SubAccountLevels levels = SubAccountLevels::Defaults();
  levels.SetLength(4, 0, 2);
  levels.SetLength(4, 1, 0);
  levels.SetLength(4, 2, 3);
  EXPECT_EQ(levels.CodeLevel("401"), 0);  // not level 1
  EXPECT_EQ(levels.CodeLevel("401123"), 2);
  EXPECT_EQ(levels.ParentCode("401123"), "401");
}

TEST(DoubleEntryLevels, StoredRowsOfAnyKindLoad) {
  SubAccountLevels levels = SubAccountLevels::Defaults();
  std::vector<CSysParam> stored(6);
  // The second argument is the row number, group * 6 + level, so 3 * 6 + 0 = 18. Valid rows run
  // from 0 to 59; rows 60 and -1 below must be ignored without growing the table.
  stored[0].Set(9150, 18, "", "abc");  // group 3 level 0
  stored[1].Set(9150, 19, "", "-3");
  stored[2].Set(9150, 20, "", "99");
  stored[3].Set(9150, 60, "", "5");
  stored[4].Set(9150, -1, "", "5");
  stored[5].Set(9150, 21, "", "99999999999999");
  levels.Apply(stored);
  EXPECT_EQ(levels.Length(3, 0), 0);
  EXPECT_EQ(levels.Length(3, 1), 0);
  EXPECT_EQ(levels.Length(3, 2), 99);
  EXPECT_LE(levels.Length(3, 3), 99);
  EXPECT_EQ(levels.Rows().size(), 60u);
  EXPECT_EQ(levels.Length(9, 0), 2);
  EXPECT_EQ(levels.CodeLevel("3"), -1);
  // The longest group 3 code is now 1+0+0+99 plus at most 99, so 200 characters fit no level and
  // there is no parent.
  EXPECT_EQ(levels.ParentCode(std::string(200, '3')), "");
}

TEST_F(DoubleEntry, LevelsComeFromTheYearFileAndGroupNine) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,24,'','3')");
  Module().OpenTables(db_);
  EXPECT_EQ(qvde::GetSubAccountLevelLength(4, 0), 3);
  // Unlike FullLength, this length leaves out the group digit: 3+2=5, although a level 1 code of
  // group 4 has 6 characters.
  EXPECT_EQ(qvde::GetSubAccountCodeLength(4, 1), 5);
  EXPECT_EQ(qvde::GetSubAccountCodeLength(4, -1), 0);
  EXPECT_EQ(qvde::GetSubAccountCodeLevel("4001"), 0);

  int method = -1;
  std::string name;
  CCkKm::LoadGroupInfo(9, method, name, db_);
  EXPECT_EQ(name, "单位");
  EXPECT_EQ(method, 0);
  qvde::SaveSubAccountGroup(5, 1, "项目", db_);
  CCkKm::LoadGroupInfo(5, method, name, db_);
  EXPECT_EQ(name, "项目");
  EXPECT_EQ(method, 1);
  const std::vector<std::vector<std::string>> combos = qvde::DimensionComboEntries(db_);
  ASSERT_EQ(combos.size(), 5u);
  EXPECT_EQ(combos[0].size(), 9u);
  EXPECT_EQ(combos[0][5], "5项目");
  EXPECT_EQ(combos[4], (std::vector<std::string>{"9单位"}));

  // A copy kept before another operator changed a length no longer fits.
  const SubAccountLevels kept = Module().Levels();
  // Nothing reloads the table between the update below and the second check, so the check itself
  // has to read the lengths from the file. A mismatch shows the message, and the new length 4 is
  // in use afterwards.
  EXPECT_TRUE(Module().CheckLevelsUnchanged(&kept));
  db_.Execute("Update SysCsTab Set CsVal='4' Where Cs=9150 And CsN=24");
  EXPECT_FALSE(Module().CheckLevelsUnchanged(&kept));
  EXPECT_EQ(ui_.OnlyMessage(), "多维子目的级长发生了变化，操作无效！");
  EXPECT_EQ(qvde::GetSubAccountLevelLength(4, 0), 4);
}

// The lookup takes no database, so one table serves the whole program. Creating a file for another
// year must not replace it with that file's lengths; the 3 was stored only in db_.
TEST_F(DoubleEntry, MakingAnotherFileKeepsTheLevelsInUse) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,24,'','3')");
  Module().LoadSubAccountLevels(db_);
  CQvDatabase other;
  ASSERT_TRUE(CreateDatabase(&other, Path("2027.bmd")));
  app_->CreateNewYearFile(other, 2027);
  EXPECT_EQ(qvde::GetSubAccountLevelLength(4, 0), 3);
  other.Close();
}

TEST_F(DoubleEntry, ItemCodeFormula) {
  CCaculate evaluator;
  struct Case {
    const char* args;
    int answer;
    const char* text;
  };
  // The first argument is the group, and each later one is padded to its level's length: 9,1,12
  // gives 9+01+12. An empty last part ends the code early, while 123 is too wide for 2 digits and
  // a fourth part has no level to go to.
  for (const Case& c : {Case{"9,1,12", 1, "90112"}, Case{"9,123", -1, ""}, Case{"0,1", -1, ""}, Case{"9", -1, ""},
                        Case{"9,1,\"\"", 1, "901"}, Case{"\"abc\",1", -1, ""}, Case{"9,99999999999", -1, ""},
                        Case{"1,1,1,1,1,1,1,1", -1, ""}, Case{"9,1,1,1", 1, "9010101"}, Case{"9,1,1,1,1", -1, ""}}) {
    // The error code is cleared for each case, otherwise one left by an earlier refusal would
    // satisfy the check in the else branch.
    evaluator.SetErrorCode(0);
    std::string result;
    int type = 0;
    EXPECT_EQ(Module().EvalFormulaFunction(evaluator, "dwzm", c.args, result, type), c.answer) << c.args;
    if (c.answer == 1) {
      EXPECT_EQ(result, c.text) << c.args;
      EXPECT_EQ(type, 5);
    } else {
      EXPECT_NE(evaluator.ErrorCode(), 0) << c.args;
    }
  }
}

TEST_F(DoubleEntry, ItemNameFormula) {
  AddItems({{"30101", "办公费"}, {"30102", "印刷费"}, {"302", "差旅费"}});
  CCaculate evaluator;
  std::string result;
  int type = 0;
  // 301 itself is not stored, so the answer is the name of the first item below it, 30101.
  EXPECT_EQ(Module().EvalFormulaFunction(evaluator, "dwzma", "\"301\"", result, type), 1);
  EXPECT_EQ(result, "办公费");
  EXPECT_EQ(type, 5);
  EXPECT_EQ(Module().EvalFormulaFunction(evaluator, "dwzma", "\"302\"", result, type), 1);
  EXPECT_EQ(result, "差旅费");
  EXPECT_EQ(Module().EvalFormulaFunction(evaluator, "dwzma", "\"303\"", result, type), 1);
  EXPECT_EQ(result, "");
  // The star must not act as a pattern, or it would find 30101. An unknown code is no error
  // either: the answer is still 1, with an empty name.
  EXPECT_EQ(Module().EvalFormulaFunction(evaluator, "dwzma", "\"3*\"", result, type), 1);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Module().EvalFormulaFunction(evaluator, "dwzma", "1,2", result, type), -1);
}

}  // namespace
}  // namespace detest
