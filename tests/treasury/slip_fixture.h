#pragma once
// The treasury year file signed in as operator 101, with short ways to make slip lines,
// store slips through the one entry point and read YsMoney back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_session.h"
#include "treasury/slip_record.h"
#include "treasury/slip_store.h"
#include "treasury_fixture.h"

namespace trtest {

class SlipTest : public TreasuryTest {
 protected:
  explicit SlipTest(std::string extension = "xyz") : TreasuryTest(std::move(extension)) {}
  void SetUp() override {
    TreasuryTest::SetUp();
    session_ = std::make_unique<CQvSession>(*app_, false);
    ASSERT_TRUE(session_->Environment().Open(Path("2026.bmd"), "101", false, extension_));
    ui_.Clear();
  }
  void TearDown() override {
    session_.reset();
    TreasuryTest::TearDown();
  }
  void SignInAs(const std::string& op) {
    session_->Environment().SetPathAndOperator(session_->Environment().GetDataFilePath(), op);
  }
  void CloseMonths(int months) { db_.Execute("Update SysTab Set MM=?", {months}); }
  /// Fund expenditure: account 502 (K0 "4", by unit) linked to budget group 3.
  void AddFundExpenditure() {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values('502','基金预算支出','1','a','0','','0',1,0,'4','8','','','9')");
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'基金预算支出','502')");
  }

  /// A line of account 501, budget account 3201, unit 9101, paid from 0001 to 0002.
  static CSlipRecord Line(double amount, const std::string& summary = "办公费", int kind = 0,
                          const std::string& unit = "9101", const std::string& budget = "3201") {
    CSlipRecord line;
    line.Fs = kind;
    line.Mry = summary;
    line.KNO = "501";
    line.KNOs[0] = budget;
    line.KNOs[1] = "801";
    line.KNOs[4] = unit;
    line.MNO[0] = "0001";
    line.MNO[1] = "0002";
    line.My = amount;
    return line;
  }
  static qvtreasury::SlipStoreRequest Request(int kind, const std::string& dh, std::vector<CSlipRecord> lines,
                                              const std::string& date = "20260315") {
    qvtreasury::SlipStoreRequest r;
    r.head.Fs = kind;
    r.head.DH = dh;
    r.head.T = date;
    r.head.TT = date.substr(4, 2);
    for (CSlipRecord& l : lines) l.Fs = kind;
    r.lines = std::move(lines);
    return r;
  }
  qvtreasury::SlipStoreResult Store(int kind, const std::string& dh, std::vector<CSlipRecord> lines,
                                    const std::string& date = "20260315") {
    return qvtreasury::StoreSlip(Request(kind, dh, std::move(lines), date), db_);
  }
  /// Stores without the quota check; fails the test when refused.
  void Put(int kind, const std::string& dh, std::vector<CSlipRecord> lines, const std::string& date = "20260315") {
    qvtreasury::SlipStoreRequest r = Request(kind, dh, std::move(lines), date);
    r.checkQuota = false;
    const qvtreasury::SlipStoreResult result = qvtreasury::StoreSlip(r, db_);
    ASSERT_TRUE(result.Stored()) << result.message;
  }
  /// "Fs DH RN My OPNO0 OPNO1" per row in kind, number, line order.
  std::string Slips() { return Rows("Select Fs,DH,RN,My,OPNO0,OPNO1 From YsMoney Order By Fs,DH,RN"); }

  std::unique_ptr<CQvSession> session_;
};

}  // namespace trtest
