// Items of PRG: insert, modify, delete, and every use of a code following them.

#include "de_fixture.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;

TEST_F(DoubleEntry, WhereClausesByMode) {
  AddItems({{"301", "a"}, {"30101", "b"}, {"3010101", "c"}, {"302", "d"}, {"401", "e"}});
  struct Case {
    const char* code;
    int mode;
    const char* codes;
  };
  for (const Case& c : {Case{"3", 2, "301;302"}, Case{"301", 2, "30101"}, Case{"301", 1, "301;30101;3010101"},
                        Case{"", 1, "301;30101;3010101;302;401"}, Case{"", 2, ""}, Case{"3010101", 2, ""},
                        Case{"3010", 1, ""}, Case{"3*", 1, ""}, Case{"3'", 1, ""}}) {
    CCkKm item;
    item.KNO = c.code;
    std::vector<CCkKm> items;
    item.SelectList(db_, items, c.mode);
    std::string codes;
    for (const CCkKm& i : items) codes += (codes.empty() ? "" : ";") + i.KNO;
    EXPECT_EQ(codes, c.codes) << c.code << " mode " << c.mode;
  }
}

TEST_F(DoubleEntry, FirstChildTakesOverItsParentsUses) {
  AddItems({{"301", "办公费"}});
  AddPosting("301", "30199");
  AddUse("301");
  CCkKm first("30101", "文具");
  ASSERT_TRUE(first.InsertChecked(db_, true));
  EXPECT_EQ(PostingCodes(), "30101|3010199");
  EXPECT_EQ(Uses(), "a|30101");
  CCkKm second("30102", "纸张");
  ASSERT_TRUE(second.InsertChecked(db_, true));
  EXPECT_EQ(PostingCodes(), "30101|3010199");
  EXPECT_FALSE(CCkKm("30102", "again").InsertChecked(db_, true));
  EXPECT_EQ(ui_.OnlyMessage(), "产生重码，不能插入！");
}

TEST_F(DoubleEntry, RenameMovesSubtreeAndEveryUse) {
  AddItems({{"301", "办公费"}, {"30101", "文具"}, {"401", "其他"}});
  AddPosting("30101", "401");
  AddPosting("401", "3010199");
  AddUse("30101");
  AddUse("30101", "x");  // rows outside the declared condition keep their codes
  CCkKm renamed("302", "办公费");
  ASSERT_TRUE(renamed.Modify(db_, CCkKm("301", "办公费"), true));
  EXPECT_EQ(Codes(), "302;30201;401");
  EXPECT_EQ(PostingCodes(), "30201|401;401|3020199");
  EXPECT_EQ(Uses(), "a|30201;x|30101");
  EXPECT_TRUE(ui_.shown.empty());

  // Onto an existing code: nothing changes.
  const std::string before = Snapshot(db_);
  CCkKm onto("401", "办公费");
  EXPECT_FALSE(onto.Modify(db_, CCkKm("302", "办公费"), true));
  EXPECT_EQ(ui_.OnlyMessage(), "目标代码“401”产生重码，不能修改！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(DoubleEntry, RenameRefusals) {
  AddItems({{"301", "办公费"}, {"30101", "文具"}, {"3010101", "铅笔"}});
  const std::string before = Snapshot(db_);
  struct Case {
    CCkKm item;
    CCkKm old;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           // 3010101 would become 9 characters long; group 3 codes have 7 at most.
           Case{CCkKm("30112", "x"), CCkKm("301", "x"), "源对象“301”修改成“30112”后代码超长，不能修改！"},
           Case{CCkKm("303", "x"), CCkKm("309", "x"), "源对象“309”已不存在，不能修改！"},
           Case{CCkKm("303", ""), CCkKm("301", "x"), "“科目名称”不能为空！"},
           Case{CCkKm("3a3", "x"), CCkKm("301", "x"), "科目代码 ：“3a3”不合适！"},
           Case{CCkKm("3'3", "x"), CCkKm("301", "x"), "科目代码 ：“3'3”不合适！"},
           Case{CCkKm("303", "x", "", std::string(256, 'p')), CCkKm("301", "x"),
                "账套路径 ：“" + std::string(256, 'p') + "”不合适！"},
       }) {
    ui_.Clear();
    CCkKm item = c.item;
    EXPECT_FALSE(item.Modify(db_, c.old, true)) << c.message;
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
  }
  EXPECT_EQ(Snapshot(db_), before);
  // A path of 255 bytes fits.
  CCkKm wide("303", "x", "", std::string(255, 'p'));
  EXPECT_TRUE(wide.InsertChecked(db_, true));
}

TEST_F(DoubleEntry, ShortLevelRefusesGrowingSubtree) {
  // Group 3 with five levels of 3: the longest code is 16 characters.
  for (int level = 0; level < 5; ++level)
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,?,'','3')", {18 + level});
  Module().OpenTables(db_);
  AddItems({{"3001", "a"}, {"3001001", "b"}, {"3001001001001001", "c"}});
  const std::string before = Snapshot(db_);
  CCkKm longer("3001002", "a");
  EXPECT_FALSE(longer.Modify(db_, CCkKm("3001", "a"), true));
  EXPECT_EQ(ui_.OnlyMessage(), "源对象“3001”修改成“3001002”后代码超长，不能修改！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(DoubleEntry, DeleteRemovesMergesOrRefuses) {
  AddItems({{"301", "办公费"}, {"30101", "文具"}, {"30102", "纸张"}, {"302", "差旅费"}, {"30201", "机票"},
            {"303", "会议费"}, {"30301", "场地"}});
  AddPosting("30101");
  AddPosting("30201", "", 5);
  AddUse("30201");
  AddPosting("303", "", 7);

  CCkKm unusedSubtree("302", "");
  // 302 is used through 30201: refused (it has children).
  EXPECT_FALSE(unusedSubtree.DeleteChecked(db_, true));
  EXPECT_EQ(ui_.OnlyMessage(), "“302”已被引用，不能删除！");

  // A used first-level item without children is refused too.
  ui_.Clear();
  AddItems({{"304", "培训费"}});
  AddPosting("304");
  EXPECT_FALSE(CCkKm("304", "").DeleteChecked(db_, true));
  EXPECT_EQ(ui_.OnlyMessage(), "“304”已被引用，不能删除！");

  // Unused: the item goes.
  ui_.Clear();
  EXPECT_TRUE(CCkKm("30102", "").DeleteChecked(db_, true));
  // 30101 is now a used only child: it merges into 301, which keeps its name.
  EXPECT_TRUE(CCkKm("30101", "").DeleteChecked(db_, true));
  EXPECT_EQ(Rows(db_, "Select KNO,NA From PRG Where KNO Like '301*'"), "301|办公费");
  EXPECT_EQ(Rows(db_, "Select KNO0 From PM Where MY=10 Order By KNO0"), "301;304");
  // The merged child's uses in the declared table follow.
  ui_.Clear();
  EXPECT_TRUE(CCkKm("30201", "").DeleteChecked(db_, true));
  EXPECT_EQ(Uses(), "a|302");
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(DoubleEntry, NamesSurviveByteForByte) {
  const std::string name = "A\"B%sC\tD";
  AddItems({{"301", "x"}});
  CCkKm child("30101", name);
  ASSERT_TRUE(child.InsertChecked(db_, true));
  ASSERT_TRUE(CCkKm("302", "x").Modify(db_, CCkKm("301", "x"), true));
  std::string code = "30201";
  ASSERT_TRUE(CCkKm().PasteItem(false, db_, db_, "4", code));
  EXPECT_EQ(Rows(db_, "Select NA From PRG Where KNO In ('30201','401')"), name + ";" + name);
  // A name stored with a quote (by another way in) survives its parent's rename.
  AddItems({{"30202", "O'Neil"}});
  ASSERT_TRUE(CCkKm("303", "x").Modify(db_, CCkKm("302", "x"), true));
  EXPECT_EQ(Rows(db_, "Select NA From PRG Where KNO='30302'"), "O'Neil");
  // The item rules refuse a quote in a name at input.
  EXPECT_FALSE(CCkKm("305", "O'Neil").InsertChecked(db_, true));
  EXPECT_EQ(ui_.OnlyMessage(), "科目名称 ：“O'Neil”不合适！");
}

}  // namespace
}  // namespace detest
