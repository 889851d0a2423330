// Level lengths, pasting, next child codes, lookups over subtrees and unit sub-reports.

#include "de_fixture.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/db_files.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;

// Level lengths that differ from the default are rows with Cs 9150 and CsN = 6 * group + level:
// group 3, level 1 is 19, and group 5, level 1 is 31.
std::string LevelRow(CQvDatabase& db, int csN) {
  return Rows(db, "Select CsVal From SysCsTab Where Cs=9150 And CsN=?", {csN});
}

TEST_F(DoubleEntry, WideningALevelRewritesEveryUse) {
  AddItems({{"301", "a"}, {"30101", "b"}, {"3010102", "c"}, {"401", "d"}});
  AddPosting("30101", "3010102");
  AddPosting("301", "40101");
  AddUse("3010102");
  // Arguments are group, level and new length. Level 1 is the second pair of digits, so 30101
  // becomes 301001 and 3010102 becomes 30100102. 301 ends before that level, and 40101 belongs to
  // another group.
  ASSERT_TRUE(Module().ChangeLevelLengthStored(db_, 3, 1, 3));
  EXPECT_EQ(Codes(), "301;301001;30100102;401");
  EXPECT_EQ(PostingCodes(), "301|40101;301001|30100102");
  EXPECT_EQ(Uses(), "a|30100102");
  EXPECT_EQ(LevelRow(db_, 19), "3");
  // The lengths held in memory have to follow the stored row, or later code would split the
  // rewritten codes wrongly.
  EXPECT_EQ(qvde::GetSubAccountLevelLength(3, 1), 3);

  // Narrowing back drops the leading zero again.
  ASSERT_TRUE(Module().ChangeLevelLengthStored(db_, 3, 1, 2));
  EXPECT_EQ(Codes(), "301;30101;3010102;401");
  EXPECT_EQ(PostingCodes(), "301|40101;30101|3010102");
  EXPECT_EQ(LevelRow(db_, 19), "");  // the default length needs no row
}

TEST_F(DoubleEntry, LevelLengthRefusals) {
  ASSERT_TRUE(Module().ChangeLevelLengthStored(db_, 3, 1, 3));
  // The level part 120 has no leading zero to drop, so it cannot be cut to two digits without
  // losing a figure.
  AddItems({{"301", "a"}, {"301120", "b"}});
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(Module().ChangeLevelLengthStored(db_, 3, 1, 2));
  EXPECT_EQ(ui_.OnlyMessage(), "本级代码长度过小！");
  ui_.Clear();
  EXPECT_FALSE(Module().ChangeLevelLengthStored(db_, 3, 3, 9));  // 1 + 2 + 3 + 2 + 9 = 17
  EXPECT_EQ(ui_.OnlyMessage(), "代码长度超界！");
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_EQ(qvde::GetSubAccountLevelLength(3, 1), 3);
  // The refused 9 must not stay in memory either; the level still reads 0.
  EXPECT_EQ(qvde::GetSubAccountLevelLength(3, 3), 0);
  // A level nothing uses narrows at once.
  EXPECT_TRUE(CCkKm::ChangeLevelLength(db_, 5, 1, 2, 1, ""));
}

TEST_F(DoubleEntry, PastingCopiesAndMoves) {
  AddItems({{"301", "办公费"}, {"30101", "文具"}, {"30102", "纸张"}, {"302", "差旅费"}});
  // The variable goes in as the full code of the item to paste and comes back as the part it got
  // below the new parent: 301 under 4 becomes 401 and returns 01.
  std::string code = "301";
  ASSERT_TRUE(CCkKm().PasteItem(false, db_, db_, "4", code));
  EXPECT_EQ(code, "01");
  EXPECT_EQ(Rows(db_, "Select KNO,NA From PRG Where KNO Like '4*' Order By KNO"), "401|办公费;40101|文具;40102|纸张");

  // Under its own parent: the next free code, named as a copy.
  code = "301";
  ASSERT_TRUE(CCkKm().PasteItem(false, db_, db_, "3", code));
  // 301 and 302 are taken, so the copy becomes 303. The prefix goes on the top item's name alone;
  // the children keep theirs.
  EXPECT_EQ(code, "03");
  EXPECT_EQ(Rows(db_, "Select KNO,NA From PRG Where KNO Like '303*' Order By KNO"),
            "303|复件：办公费;30301|文具;30302|纸张");

  // A move renames the subtree and every use.
  AddPosting("30101");
  code = "301";
  ASSERT_TRUE(CCkKm().PasteItem(true, db_, db_, "5", code));
  EXPECT_EQ(code, "01");
  EXPECT_EQ(Rows(db_, "Select KNO From PRG Where KNO Like '5*' Or KNO Like '301*' Order By KNO"), "501;50101;50102");
  EXPECT_EQ(PostingCodes(), "50101|");
  // Into its own subtree: refused.
  code = "302";
  AddItems({{"30201", "机票"}});
  EXPECT_FALSE(CCkKm().PasteItem(true, db_, db_, "30201", code));
  // After a refusal the variable still holds the full source code, so a caller must test the
  // result before using it as a new part.
  EXPECT_EQ(code, "302");
}

TEST_F(DoubleEntry, PastingFromAnotherFile) {
  CQvDatabase other;
  ASSERT_TRUE(CreateDatabase(&other, Path("other.bmd")));
  app_->CreateNewYearFile(other, 2026);
  AddItems(other, {{"301", "办公费"}, {"30101", "文具"}});
  AddItems({{"401", "其他"}});
  Module().OpenTables(db_);
  EXPECT_TRUE(Module().HaveSameSubAccountLevels(db_, other));
  // CsN 30 is group 5, level 0 and CsN 31 is group 5, level 1, so the two files differ in both
  // levels.
  other.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,30,'','3')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,31,'','4')");
  Module().OpenTables(db_);
  EXPECT_FALSE(Module().HaveSameSubAccountLevels(db_, other));
  // The comparison has to look at the other file's lengths as well; afterwards the ones in force
  // must be those of db_, 4 from its row 31.
  EXPECT_EQ(qvde::GetSubAccountLevelLength(5, 1), 4);  // the open file's table again
  // With the extra rows gone both files use the default lengths, and a code splits the same way in
  // each.
  other.Execute("Delete From SysCsTab Where Cs=9150");
  db_.Execute("Delete From SysCsTab Where Cs=9150");
  Module().OpenTables(db_);
  std::string code = "301";
  // The target file comes before the source file in the arguments.
  ASSERT_TRUE(CCkKm().PasteItem(false, db_, other, "3", code));
  EXPECT_EQ(Codes(), "301;30101;401");
  // Onto a code the target holds: refused, nothing written.
  const std::string before = Snapshot(db_);
  code = "301";
  // 301 pasted under 4 would become 401, which exists. No next free code is looked for here,
  // unlike pasting under the item's own parent.
  EXPECT_FALSE(CCkKm().PasteItem(false, db_, other, "4", code));
  EXPECT_EQ(code, "301");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(DoubleEntry, LookupsOverSubtrees) {
  AddItems({{"301", "办公费"}, {"30101", "文具"}, {"30107", "纸张"}, {"3010701", "A4"}, {"501", "唯一"}});
  struct Case {
    const char* code;
    const char* next;
  };
  // The next code follows the highest child and does not fill gaps: 30101 and 30107 give 30108. A
  // code comes back unchanged where no child can be numbered: 3010701 has no level below it, and
  // 3010 stops in the middle of a level.
  for (const Case& c : {Case{"301", "30108"}, Case{"3", "302"}, Case{"3010701", "3010701"}, Case{"", ""},
                        Case{"30107", "3010702"}, Case{"3010", "3010"}}) {
    CCkKm item;
    item.KNO = c.code;
    EXPECT_EQ(item.NextChildCode(db_), c.next) << c.code;
  }
  CCkKm item;
  // A group with one lowest item yields that item's code. With several, KNO gets just the group
  // digit and the result is 2; an empty group gives 0.
  EXPECT_EQ(item.FindGroupLeaf(5, db_), 1);
  EXPECT_EQ(item.KNO, "501");
  EXPECT_EQ(item.FindGroupLeaf(3, db_), 2);
  EXPECT_EQ(item.KNO, "3");
  EXPECT_EQ(item.FindGroupLeaf(6, db_), 0);

  std::vector<CCkKm> leaves;
  // 301 and 30107 have children, so two of the four items remain.
  EXPECT_EQ(item.SelectLeafItems("3", leaves, db_), 2);
  EXPECT_EQ(leaves[0].KNO, "30101");
  EXPECT_EQ(leaves[1].KNO, "3010701");

  std::string text;
  std::vector<std::string> codes, names;
  CCkKm leaf;
  leaf.KNO = "3010701";
  EXPECT_EQ(leaf.GetFullName(db_, text, codes, names), 1);
  // The path begins with the name of 301; the group digit adds no part.
  EXPECT_EQ(text, "办公费/纸张/A4");

  std::vector<CCkKm> subtree;
  CCkKm top;
  top.KNO = "301";
  EXPECT_EQ(top.SelectSubtree(db_, subtree, 1), 2);
  EXPECT_EQ(top.GetMaxCodeLength(db_), 7);
  // A code without children is still no leaf unit as long as the item itself does not exist.
  EXPECT_TRUE(qvde::IsLeafUnitItem("901", db_) == false);
  AddItems({{"901", "一处"}});
  EXPECT_TRUE(qvde::IsLeafUnitItem("901", db_));
}

TEST_F(DoubleEntry, UnitSubReports) {
  AddItems({{"901", "一处"}, {"902", "二处"}, {"90101", "一科"}});
  CCkKm::InsertUnitSubReports(db_, 12, "", "9");
  // The sub-number drops the group digit and leading zeros and joins the levels with a backslash:
  // 90101 becomes 1\1.
  EXPECT_EQ(Rows(db_, "Select nNo,sSubNo,sNa From bbInfo7 Order By sSubNo"), "12|1|一处;12|1\\1|一科;12|2|二处");
}

TEST_F(DoubleEntry, OpeningBalancesPerChild) {
  AddItems({{"301", "a"}, {"30101", "b"}, {"30102", "c"}});
  qvde::SaveSubAccountGroup(3, 1, "费用", db_);
  db_.Execute(
      "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "Values('20260101','',0,'','501',?,'','','','',?,?,?,'4','01','101','0','0','0')",
      {"30101", 1, 10.5, 2.0});
  // A second row for the same child in the opposite direction: 1 * 10.5 - 1 * 0.5 = 10.0.
  db_.Execute(
      "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "Values('20260101','',0,'','501',?,'','','','',?,?,?,'4','01','101','0','0','0')",
      {"30101", -1, 0.5, 0.0});
  CCkKm parent;
  parent.KNO = "301";
  std::vector<CCkKm> children;
  std::vector<double> amounts, quantities;
  bool flag = false;
  // Both children are returned, so 30102 appears with 0 although it has no posting.
  EXPECT_EQ(parent.SumOpeningBalances("501", {"", "", "", "", ""}, 0, db_, children, amounts, quantities, flag), 2);
  EXPECT_DOUBLE_EQ(amounts[0], 10.0);
  EXPECT_DOUBLE_EQ(quantities[0], 2.0);
  EXPECT_DOUBLE_EQ(amounts[1], 0.0);
  EXPECT_TRUE(flag);
}

}  // namespace
}  // namespace detest
