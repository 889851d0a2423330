// Opening balances per code combination of a multi-dimensional account, and the
// account's P0 opening line kept equal to their sum.

#include "table_fixture.h"

namespace detest {
namespace {

// Account 501 takes group 3 in its first dimension and group 1 in its second. The items include
// one of a foreign group (201) and one that has a child (303), which the refusals need.
class OpeningEntry : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    AddItems({{"301", "甲"}, {"302", "乙"}, {"303", "丙"}, {"30301", "丙一"}, {"201", "二"}, {"101", "项目"}});
    AddAccount("501", {"3", "1", "", "", ""});
  }
};

TEST_F(OpeningEntry, ReplacesTheCombinationAndKeepsP0TheSum) {
  ASSERT_TRUE(SaveBalance("501", {"301", "101", "", "", ""}, 1, 100));
  ASSERT_TRUE(SaveBalance("501", {"302", "101", "", "", ""}, -1, 30));
  ASSERT_TRUE(SaveBalance("501", {"301", "101", "", "", ""}, 1, 120));
  EXPECT_EQ(Opening("501"), "301|101|1|120|0|期 初 余 额;302|101|-1|30|0|期 初 余 额");
  // P0 reads direction|amount: 1 * 120 - 1 * 30 = 90.
  EXPECT_EQ(P0Line("501"), "1|90");

  double amount = 0, quantity = 0;
  CPostingRecord key;
  key.KNO = "501";
  key.KNOn = {"302", "101", "", "", ""};
  key.ReadOpeningBalance(amount, quantity, db_);
  // The amount read back is signed, direction times stored amount: -1 * 30.
  EXPECT_DOUBLE_EQ(amount, -30);

  // A balance of 0 removes the combination; P0 is the rest.
  ASSERT_TRUE(SaveBalance("501", {"301", "101", "", "", ""}, 1, 0));
  EXPECT_EQ(Opening("501"), "302|101|-1|30|0|期 初 余 额");
  // The P0 line keeps direction 1 and puts the sign in the amount, while the combination's own row
  // has direction -1 and amount 30.
  EXPECT_EQ(P0Line("501"), "1|-30");
  key.KNOn = {"301", "101", "", "", ""};
  key.ReadOpeningBalance(amount, quantity, db_);
  // The variable still held -30 from the read above, so a missing combination has to set it to 0.
  EXPECT_EQ(amount, 0);
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(OpeningEntry, RefusalsWriteNothing) {
  ASSERT_TRUE(SaveBalance("501", {"301", "101", "", "", ""}, 1, 100));
  const std::string before = Snapshot(db_);
  // For a wrong group the message shows the code's first digit against the account's, with nothing
  // before != when the code is empty. An unknown item (309) and one with children (303) share a
  // message.
  struct Case {
    std::string account;
    std::array<std::string, 5> codes;
    std::string message;
  } cases[] = {
      {"", {"301", "101", "", "", ""}, "科目不存在，请重输!"},
      {"999", {"301", "101", "", "", ""}, "科目不存在，请重输!"},
      {"501", {"201", "101", "", "", ""}, "2 != 3\n第1个子目代码首位与核算方式不一致！"},
      {"501", {"301", "", "", "", ""}, " != 1\n第2个子目代码首位与核算方式不一致！"},
      {"501", {"303", "101", "", "", ""}, "第1个子目不存在或非最代级！"},
      {"501", {"309", "101", "", "", ""}, "第1个子目不存在或非最代级！"},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    EXPECT_FALSE(SaveBalance(c.account, c.codes, 1, 5)) << c.message;
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
  }
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(OpeningEntry, ABadYearStartKeepsTheOldRow) {
  ASSERT_TRUE(SaveBalance("501", {"301", "101", "", "", ""}, 1, 100));
  // The start of the year is read from the row Cs=4. Without it the replacement must stop before
  // the stored 100 is lost.
  db_.Execute("Delete From SysCsTab Where Cs=4");
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(SaveBalance("501", {"301", "101", "", "", ""}, 1, 7));
  EXPECT_EQ(ui_.OnlyMessage(), "年初时间异常！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(OpeningEntry, UnusedDimensionsAreEmptiedAndTheContextIsWritten) {
  CPostingRecord r;
  r.KNO = "501";
  // 302 and 901 stand in dimensions that 501 does not use. They are blanked in the written row,
  // not refused.
  r.KNOn = {"301", "101", "302", "", "901"};
  r.F = 1;
  r.MY = 5;
  r.NU = 2;
  // The context's 007 goes to Opno. Mry and TT are supplied by the save, since r leaves them
  // unset.
  ASSERT_TRUE(r.SaveOpeningBalance(db_, {"007", true}));
  EXPECT_EQ(Rows(db_, "Select KNO0,KNO1,KNO2,KNO4,MY,NU,Mry,Opno,TT,Mk From PM"),
            "301|101|||5|2|上 年 结 转|007|01|4");
}

}  // namespace
}  // namespace detest
