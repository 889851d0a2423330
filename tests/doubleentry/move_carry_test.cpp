// Items and posting balances carried into another year file with the chart of accounts
// and the account balances.

#include "de_fixture.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"

namespace detest {
namespace {

class DoubleEntryCarry : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    ASSERT_TRUE(CreateDatabase(&target_, Path("2027.bmd")));
    app_->CreateNewYearFile(target_, 2027);
    Module().OpenTables(target_);
    for (CQvDatabase* db : {&db_, &target_}) {
      db->Execute("Delete From Subt");
      db->Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                  "Values('2001','应付',1,'a','0','','0',0,0,'3','','','','')");
    }
    AddItems({{"301", "甲"}, {"302", "乙"}});
    Post(db_, "", "301", -1, 100, "4");
    Post(db_, "0001", "302", 1, 40, "4");
    Post(db_, "0002", "302", 1, 7, "0");  // not reviewed: not carried
    ui_.Clear();
  }
  static void Post(CQvDatabase& db, const std::string& cer, const std::string& kno0, int f, double amount,
                   const std::string& mk) {
    db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
               "Values('20260105',?,1,'','2001',?,'','','','',?,?,1,?,'01','101','0','0','0')",
               {cer, kno0, f, amount, mk});
  }
  std::string Openings() {
    return Rows(target_, "Select KNO0,F,MY,NU,Cer,Mry,TT From PM Where Cer='' Order By KNO0");
  }
  CQvDatabase target_;
};

TEST_F(DoubleEntryCarry, MoveCarryItemsAndBalances) {
  Module().CopyToYearFile(0, 0, db_, target_, nullptr);  // the target has a chart: refused, no items
  EXPECT_EQ(Rows(target_, "Select Count(*) From PRG"), "0");
  target_.Execute("Delete From Subt");
  Module().CopyToYearFile(0, 0, db_, target_, nullptr);
  EXPECT_EQ(Rows(target_, "Select KNO,NA From PRG Order By KNO"), "301|甲;302|乙");

  Module().CopyToYearFile(0, 3, db_, target_, nullptr);
  // A credit balance of 100.00 arrives as direction 1, amount -100.
  EXPECT_EQ(Openings(), "301|1|-100|-1||上年结转|01;302|1|40|1||上年结转|01");
  EXPECT_EQ(Rows(target_, "Select KNO,MY,NU From P0 Where Cer='' And KNO='2001'"), "2001|-60|0");

  // A voucher entered in the new year stays; the opening line is the openings' sum only.
  Post(target_, "0001", "301", 1, 5, "4");
  Module().CopyToYearFile(0, 3, db_, target_, nullptr);
  EXPECT_EQ(Openings(), "301|1|-100|-1||上年结转|01;302|1|40|1||上年结转|01");
  EXPECT_EQ(Rows(target_, "Select Count(*) From PM Where Cer='0001'"), "1");
  EXPECT_EQ(Rows(target_, "Select MY From P0 Where Cer='' And KNO='2001'"), "-60");
}

TEST_F(DoubleEntryCarry, MoveCarrySkipsWhatDoesNotFit) {
  AddItems(target_, {{"301", "甲"}, {"302", "乙"}, {"30201", "乙一"}});
  Module().CopyToYearFile(0, 3, db_, target_, nullptr);
  EXPECT_EQ(Openings(), "301|1|-100|-1||上年结转|01");  // 302 has an item below it there

  // Level tables that differ in one entry: no item is copied.
  CQvDatabase other;
  ASSERT_TRUE(CreateDatabase(&other, Path("2028.bmd")));
  app_->CreateNewYearFile(other, 2028);
  Module().OpenTables(other);
  Module().LoadSubAccountLevels(db_);
  other.Execute("Delete From Subt");
  other.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,19,'','3')");
  Module().CopyToYearFile(0, 0, db_, other, nullptr);
  EXPECT_EQ(Rows(other, "Select Count(*) From PRG"), "0");
  EXPECT_EQ(Rows(other, "Select Count(*) From Subt"), "1");  // the chart itself came
}

TEST_F(DoubleEntryCarry, MoveCarryFailureChangesNothing) {
  AddItems(target_, {{"301", "甲"}, {"302", "乙"}});
  target_.ExecNative("Create Trigger P0Refuses Before Insert On P0 When new.KNO='2001' Begin "
                     "Select Raise(Abort, 'refused'); End");
  const std::string before = Snapshot(target_);
  EXPECT_THROW(Module().CopyToYearFile(0, 3, db_, target_, nullptr), CQvDbException);
  EXPECT_EQ(Snapshot(target_), before);
  EXPECT_EQ(target_.TransactionDepth(), 0);
}

}  // namespace
}  // namespace detest
