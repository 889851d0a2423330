// Sub-accounts turned into items of a dimension and back: nothing lost, nothing doubled,
// every refusal and failure leaves the books as they were.

#include "de_fixture.h"
#include "doubleentry/multi_dim_conversion.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;

// The helpers write rows straight into the tables, so each test starts from known books without
// passing through the program's own input checks.
class DoubleEntryConvert : public DoubleEntryTest {
 protected:
  // The level goes into CLAS. An op of "a" marks an account kept by dimensions, and k0 and k1 hold
  // the group digit of the first and second dimension, empty when unused.
  void AddAccount(const std::string& code, const std::string& name, int level, const std::string& op = "0",
                  const std::string& k0 = "", const std::string& k1 = "") {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values(?,?,?,?,'1','','0',0,0,?,?,'','','')",
                {code, name, level, op, k0, k1});
  }
  // The direction f is 1 or -1 and the amount stays positive. All lines share one date and month,
  // so vouchers differ only by cer.
  void AddLine(const std::string& account, const std::string& cer, int f, double amount, double quantity) {
    db_.Execute("Insert Into P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20260110',?,1,'','付款',?,?,?,?,'4','01','101','0','0')",
                {cer, account, f, amount, quantity});
  }
  // Voucher 0001 has two lines in the same direction, which a summary must add up, and 0002 has
  // one in the other direction, which must stay apart.
  void SetUpPlain() {
    AddAccount("1001", "现金", 1);
    AddAccount("1001-1", "甲", 2);
    AddAccount("1001-2", "乙", 2);
    AddLine("1001-1", "0001", 1, 100, 2);
    AddLine("1001-2", "0001", 1, 50, 1.5);
    AddLine("1001-2", "0002", -1, 30, 0.5);
  }
};

TEST_F(DoubleEntryConvert, MoveConvertAndCancelRoundTrip) {
  SetUpPlain();
  // Dimension 0 is stored in K0. The number after the dash is padded to the 2 digits of group 3's
  // first level, so 1001-1 becomes item 301, and the sub-account rows disappear from Subt.
  ASSERT_TRUE(qvde::ConvertToMultiDim("1001", 0, 3, db_));
  EXPECT_EQ(ui_.shown.back().text, "数据转换完毕！");
  EXPECT_EQ(Rows(db_, "Select KNO,NA From PRG Order By KNO"), "301|甲;302|乙");
  EXPECT_EQ(Rows(db_, "Select KNO,OP,K0,K1 From Subt Order By KNO"), "1001|a|3|");
  // Each old line keeps its own amount and quantity here; P0 keeps only sums, 100+50=150 for
  // voucher 0001, so the way back depends on these rows.
  EXPECT_EQ(Rows(db_, "Select KNO,KNO0,F,MY,NU,JC,Cer From PM Order By KNO0,Cer"),
            "1001|301|1|100|2|0|0001;1001|302|1|50|1.5|0|0001;1001|302|-1|30|0.5|0|0002");
  // One summary line per voucher and direction, quantity 0.
  EXPECT_EQ(Rows(db_, "Select KNO,Cer,F,MY,NU,RN From P0 Order By Cer,F"), "1001|0001|1|150|0|0;1001|0002|-1|30|0|0");

  ASSERT_TRUE(qvde::CancelMultiDim("1001", 0, db_));
  EXPECT_EQ(Rows(db_, "Select KNO,NA,OP,K0,CLAS From Subt Order By KNO"), "1001|现金|0||1;1001-1|甲|0||2;1001-2|乙|0||2");
  // The text 付款 has to survive in PM during the conversion, because the cancelled lines are
  // rebuilt with it.
  EXPECT_EQ(Rows(db_, "Select KNO,Cer,F,MY,NU,Mry From P0 Order By KNO,Cer"),
            "1001-1|0001|1|100|2|付款;1001-2|0001|1|50|1.5|付款;1001-2|0002|-1|30|0.5|付款");
  EXPECT_EQ(Rows(db_, "Select Count(*) From PM"), "0");
}

TEST_F(DoubleEntryConvert, MoveConvertRefusalsChangeNothing) {
  SetUpPlain();
  AddAccount("1002", "银行", 1);
  AddAccount("1003", "其他", 1);
  AddAccount("1003-123", "丙", 2);
  AddAccount("1004", "混合", 1);
  AddAccount("1004-1", "甲", 2);
  AddAccount("1004-2", "乙", 2, "a", "", "2");
  const std::string before = Snapshot(db_);
  struct Case {
    const char* account;
    int dimension;
    int group;
    const char* message;
  };
  // 1002 has nothing to convert. 1003-123 needs 3 digits where the level has 2. Under 1004 one
  // sub-account is plain and the other is kept by a dimension of its own, so they cannot share one
  // layout.
  const Case cases[] = {
      {"1002", 0, 3, "该会计科目无子目！"},
      {"1003", 0, 3, "根据会计科目1003-123的要求，第3个子的第1级的级长过小，请增加级长后再转换！"},
      {"1004", 0, 3, "该会计科目的子目核算方式不一致，不能转换！"},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    EXPECT_FALSE(qvde::ConvertToMultiDim(c.account, c.dimension, c.group, db_)) << c.account;
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.shown[0].text, c.message);
    EXPECT_EQ(Snapshot(db_), before);
  }
  ui_.Clear();
  EXPECT_FALSE(qvde::CancelMultiDim("1001", 0, db_));
  EXPECT_EQ(ui_.shown.at(0).text, "该科目并没有多维子目核算！");
  // This conversion succeeds and changes the books, so the earlier snapshot no longer applies.
  // Only K0 is filled now, and cancelling dimension 1 is refused; the message counts dimensions
  // from 1 and calls it the second.
  ASSERT_TRUE(qvde::ConvertToMultiDim("1001", 0, 3, db_));
  ui_.Clear();
  EXPECT_FALSE(qvde::CancelMultiDim("1001", 1, db_));
  EXPECT_EQ(ui_.shown.at(0).text, "该科目并没有按第2子目核算！");
}

TEST_F(DoubleEntryConvert, MoveCancelTooLongCodeWritesNothing) {
  // A 23-character account with items of group 3 makes "<account>-1" (25 characters)
  // and "<account>-10" (26: too long).
  const std::string account = "10011001100110011001100";
  AddAccount(account, "长", 1, "a", "3");
  AddItems({{"301", "甲"}, {"310", "乙"}});
  // Only 301 has a posting, yet the unused item 310 is what causes the refusal: the codes of
  // unused items are checked too, and 301, whose code would fit, must not be written first.
  db_.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
              "Values('20260105','0001',1,'',?,'301','','','','',1,5,0,'4','01','101','0','0','0')",
              {account});
  const std::string before = Snapshot(db_);
  EXPECT_FALSE(qvde::CancelMultiDim(account, 0, db_));
  EXPECT_EQ(ui_.shown.at(0).text, "取消多维子目核算后产生的会计科目" + account + "-10代码过长！");
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(DoubleEntryConvert, MoveConvertFailureLeavesEveryTable) {
  SetUpPlain();
  // The last statement (the summary lines of P0) is refused by the engine.
  db_.ExecNative("Create Trigger P0Refuses Before Insert On P0 When new.KNO='1001' Begin "
                 "Select Raise(Abort, 'refused'); End");
  const std::string before = Snapshot(db_);
  // The engine's error comes back as false instead of an exception, and the changes made before
  // the refused insert must be undone with it.
  EXPECT_FALSE(qvde::ConvertToMultiDim("1001", 0, 3, db_));
  EXPECT_EQ(Snapshot(db_), before);
  // A transaction left open here would take in whatever is written next.
  EXPECT_EQ(db_.TransactionDepth(), 0);
}

TEST(DoubleEntryCodes, MoveCodeCorrespondence) {
  // Without a registered descriptor every level is 0 long: no part fits.
  std::string item;
  EXPECT_FALSE(qvde::ConvertAccountCodeToItemCode("1001-1", item, "1001", 2));
}

TEST_F(DoubleEntry, MoveCodeCorrespondenceBothWays) {
  struct Case {
    const char* sub;
    const char* item;  // empty: refused
  };
  // For group 2, 1001-1-3 gives 2+01+03 and 1001-12 gives 2+12. Refused are the number 0, a part
  // that is not a number, and 123, which is wider than 2 digits.
  const Case cases[] = {{"1001-1-3", "20103"}, {"1001-12", "212"}, {"1001-0", ""}, {"1001-x", ""}, {"1001-123", ""}};
  for (const Case& c : cases) {
    std::string item;
    EXPECT_EQ(qvde::ConvertAccountCodeToItemCode(c.sub, item, "1001", 2), *c.item != 0) << c.sub;
    // A refused code must also leave the output empty, not half built.
    EXPECT_EQ(item, c.item);
    if (*c.item == 0) continue;
    std::string back;
    EXPECT_TRUE(qvde::ConvertItemCodeToAccountCode(c.item, back, "1001", 2));
    // The way back drops the padding, so 01 becomes 1 again.
    EXPECT_EQ(back, c.sub);
  }
}

}  // namespace
}  // namespace detest
