// The item and group dialogs of the sub-account table: code parts, names, paths, and
// the opening balance saved with the item.

#include <filesystem>

#include "table_fixture.h"

namespace detest {
namespace {

// Drives the item and group dialog logic without a window: a test sets the fields, calls Save and
// compares the result, the message shown and the stored rows. SetUp puts two items into group 0,
// so codes 01 and 02 are taken before a test starts. Messages gather in ui_, which is why it is
// cleared before another refusal is provoked in the same test. Tests that expect no change take a
// snapshot of the database just before Save, after their own preparations.
class SubAccountItem : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    AddItems({{"001", "甲"}, {"002", "乙"}});
  }
  // Start runs before the item is returned, so the caption and the proposed code are ready. The
  // empty own code and the true flag stand for a new item; a modification passes its code and
  // false.
  qvde::SubAccountItemLogic NewItem(int group, const std::string& parent) {
    qvde::SubAccountItemLogic item(db_, group, parent, "", true);
    item.Start();
    return item;
  }
};

TEST_F(SubAccountItem, CodePartsArePaddedOrRefused) {
  qvde::SubAccountItemLogic item = NewItem(0, "");
  EXPECT_EQ(item.Caption(), "增加多维子目科目...");
  EXPECT_EQ(item.codePart, "03");  // the next free code
  // The level takes two digits. Both 0 and 00 come to 00, which is refused, 123 is a digit too
  // long, and a letter or an empty text gives no number.
  for (const char* bad : {"0", "00", "abc", "123", "", "1a"}) {
    SCOPED_TRACE(bad);
    ui_.Clear();
    item.codePart = bad;
    item.name = "丙";
    EXPECT_EQ(item.Save(), qvde::ItemSaveResult::Refused);
    EXPECT_EQ(ui_.OnlyMessage(), "代码不合适!");
    EXPECT_EQ(item.FocusField(), qvde::ItemField::Code);
  }
  ui_.Clear();
  // A single digit is valid: 7 is padded to 07 and stored behind the group digit as 007. With the
  // code in order, the empty name is the next thing refused.
  item.codePart = "7";
  item.name = "";
  EXPECT_EQ(item.Save(), qvde::ItemSaveResult::Refused);
  EXPECT_EQ(ui_.OnlyMessage(), "名称不能为空，请重输!");
  // A name keeps quotes and format marks; the rule of names refuses the single quote.
  item.name = "名'";
  ui_.Clear();
  EXPECT_EQ(item.Save(), qvde::ItemSaveResult::Refused);
  EXPECT_EQ(ui_.OnlyMessage(), "科目名称 ：“名'”不合适！");
  // Percent marks would come back changed if the name ever passed through a format string, so the
  // stored text is compared character for character.
  item.name = "名\"%s%d";
  ASSERT_EQ(item.Save(), qvde::ItemSaveResult::Saved);
  EXPECT_EQ(item.SavedCode(), "07");
  EXPECT_EQ(Rows(db_, "Select NA From PRG Where KNO='007'"), "名\"%s%d");

  // A modification of an item with children shows code and name only.
  AddItems({{"00101", "甲一"}});
  qvde::SubAccountItemLogic parent(db_, 0, "", "01", false);
  parent.Start();
  EXPECT_EQ(parent.Caption(), "修改多维子目科目...");
  EXPECT_EQ(parent.codePart, "01");
  EXPECT_FALSE(parent.Shown().unitLabel);
  EXPECT_FALSE(parent.Shown().extraEdit);
}

TEST_F(SubAccountItem, AUnitPathMustNameAFolder) {
  std::filesystem::create_directories(Path("units/a"));
  qvde::SubAccountItemLogic unit = NewItem(9, "");
  EXPECT_EQ(unit.UnitLabel(), "&3.账套路径：");
  EXPECT_TRUE(unit.Shown().folderButton);
  unit.name = "甲单位";
  // The text of a path is judged before the folder is looked up: units/a;rm does not exist either,
  // yet it gets the message about an unsuitable path, as does one of 256 characters.
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {{"units/b", "账套位置不存在！"},
               {"units/a;rm", "账套路径：“units/a;rm”不合适！"},
               {std::string(256, 'x'), "账套路径：“" + std::string(256, 'x') + "”不合适！"}};
  for (const Case& c : cases) {
    ui_.Clear();
    unit.path = c.path;
    EXPECT_EQ(unit.Save(), qvde::ItemSaveResult::Refused);
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(unit.FocusField(), qvde::ItemField::Path);
  }
  // The chosen folder is a full path and is cut down to the part below the test folder, units/a,
  // which is also what the row stores.
  unit.SetChosenFolder(Path("units/a"));
  EXPECT_EQ(unit.path, "units/a");
  ASSERT_EQ(unit.Save(), qvde::ItemSaveResult::Saved);
  EXPECT_EQ(Rows(db_, "Select KNO,Path From PRG Where KNO Like '9*'"), "901|units/a");
}

TEST_F(SubAccountItem, BalanceModeStartsFromTheParentAndRecomputes) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,0,'材料','1')");
  AddAccount("501", {"0", "", "", "", ""});
  // The parent 002 holds 100 for a quantity of 4. Its first child starts with these figures and
  // the price 100 / 4 = 25.
  ASSERT_TRUE(SaveBalance("501", {"002", "", "", "", ""}, -1, 100, 4));
  qvde::SubAccountItemLogic child(db_, 0, "02", "", true);
  child.balanceAccount = "501";
  child.balancePosition = 0;
  child.Start();
  EXPECT_TRUE(child.Shown().quantities);
  EXPECT_EQ(child.direction, 1);
  EXPECT_EQ(child.amountText, "100");
  EXPECT_EQ(child.quantityText, "4");
  EXPECT_EQ(child.priceText, "25");

  // A quantity with price 0 leaves the amount; a price of 0 makes it 0.
  child.priceText = "0";
  // The order matters: with price 0 the quantity handler keeps 100, while the price handler then
  // works out 6 * 0 = 0. Later 6 * 2.5 gives 15, and an amount of 30 gives the price 30 / 6 = 5.
  child.quantityText = "6";
  child.OnQuantityChanged();
  EXPECT_EQ(child.amountText, "100");
  child.OnPriceChanged();
  EXPECT_EQ(child.amountText, "0");
  child.priceText = "2.5";
  child.OnPriceChanged();
  EXPECT_EQ(child.amountText, "15");
  child.amountText = "30";
  child.OnAmountChanged();
  EXPECT_EQ(child.priceText, "5");

  child.name = "乙一";
  child.unit = "吨";
  ASSERT_EQ(child.Save(), qvde::ItemSaveResult::Saved);
  // The field direction was 1 but the posting carries -1, so the field is not the sign itself.
  EXPECT_EQ(Opening("501"), "00201||-1|30|6|期 初 余 额");
  EXPECT_EQ(Rows(db_, "Select UN From PRG Where KNO='00201'"), "吨");
}

TEST_F(SubAccountItem, ARefusedBalanceLeavesNoNewItem) {
  AddAccount("501", {"0", "", "", "", ""});
  // Without these rows the opening balance cannot be dated. The name and code are valid, so the
  // refusal comes from the balance, and the item must not stay behind without it.
  db_.Execute("Delete From SysCsTab Where Cs=4");
  const std::string before = Snapshot(db_);
  qvde::SubAccountItemLogic item(db_, 0, "", "", true);
  item.balanceAccount = "501";
  item.balancePosition = 0;
  item.Start();
  item.name = "丙";
  item.amountText = "10";
  EXPECT_EQ(item.Save(), qvde::ItemSaveResult::Refused);
  EXPECT_EQ(ui_.OnlyMessage(), "年初时间异常！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(SubAccountItem, TheUnitGroupKeepsItsNameAndMethod) {
  qvde::SubAccountGroupLogic units(db_, 9);
  EXPECT_FALSE(units.Editable());
  EXPECT_EQ(units.name, "单位");
  qvde::SubAccountGroupLogic materials(db_, 1);
  ASSERT_TRUE(materials.Editable());
  // A group name may hold the single quote that an item name is refused for, so it has to reach
  // the table intact.
  materials.name = "材料'";
  materials.quantities = true;
  materials.Save();
  EXPECT_EQ(Rows(db_, "Select CsN,CsNa,CsVal From SysCsTab Where Cs=9011"), "1|材料'|1");
}

TEST_F(SubAccountItem, AChangedLevelTableClosesWithoutSaving) {
  qvde::SubAccountItemLogic item = NewItem(0, "");
  // The row makes the first level three digits long after the dialog has started with two. A code
  // built for the old length would no longer fit, so Save must notice the difference.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,0,'','3')");
  item.name = "丙";
  const std::string before = Snapshot(db_);
  EXPECT_EQ(item.Save(), qvde::ItemSaveResult::LevelsChanged);
  EXPECT_EQ(ui_.OnlyMessage(), "多维子目的级长发生了变化，操作无效！");
  EXPECT_EQ(Snapshot(db_), before);
}

}  // namespace
}  // namespace detest
