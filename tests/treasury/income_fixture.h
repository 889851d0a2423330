#pragma once
// The treasury year file with the income side set up: income items 0101 (leaf), 0102
// (parent of 010201), 1101 and 2101, 2102; lower units 92001 and 92002; accounts 401
// (一般预算收入, kept by unit), 402 (基金预算收入, not by unit), 211/212 (与下级往来),
// 213/214 (与上级往来) linked to their budget-account groups; bearer unit 9101; a voucher
// class "1"; operator 101 signed in with the rights 0116 and 0141; the units' second level three digits long.

#include <memory>
#include <string>

#include "accounting/voucher_class.h"
#include "shell/app_session.h"
#include "treasury/income_postings.h"
#include "treasury_fixture.h"

namespace trtest {

class IncomeTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    session_ = std::make_unique<CQvSession>(*app_, false);
    SignInAs("101");
    app_->SetRightsText("0116 0141 ");  // voucher making, unit data
    // Lower units of five digits (92001): the unit group's second level three digits long.
    Treasury().Levels().SetLength(9, 1, 3);
    AddItems(db_, {{"0101", "增值税"},
                   {"0102", "营业税"},
                   {"010201", "金融营业税"},
                   {"1101", "土地出让金"},
                   {"2101", "上划增值税"},
                   {"2102", "上划所得税"},
                   {"92002", "乙乡"}});
    AddAccount("401", "一般预算收入", "a", "0", "9");
    AddAccount("402", "基金预算收入", "a", "1", "");
    AddAccount("211", "预算与下级往来", "0", "", "");
    AddAccount("212", "基金与下级往来", "0", "", "");
    AddAccount("213", "预算与上级往来", "0", "", "");
    AddAccount("214", "基金与上级往来", "0", "", "");
    for (auto [group, account] : {std::pair{0, "401"}, {1, "402"}, {6, "211"}, {7, "212"}, {10, "213"}, {11, "214"}})
      db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)", {group, std::string(account)});
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9140,1,'本级收入承载单位','9101')");
    ASSERT_TRUE(qvacc::AddVoucherClass({"1", "转账"}, db_));
    ui_.Clear();
  }
  void TearDown() override {
    session_.reset();
    TreasuryTest::TearDown();
  }
  void SignInAs(const std::string& operatorNo) {
    session_->Environment().SetPathAndOperator(Path("2026.bmd"), operatorNo);
  }
  void AddAccount(const std::string& code, const std::string& name, const std::string& op, const std::string& k0,
                  const std::string& k4) {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values(?,?,'1',?,'0','','0',-1,0,?,'','','',?)",
                {code, name, op, k0, k4});
  }
  /// A lower unit's income posting (JC '1').
  void AddLowerIncome(const std::string& month, const std::string& item, const std::string& unit, double amount,
                      const std::string& cer = qvtreasury::kIncomeTableVoucher, int direction = -1,
                      const std::string& account = "") {
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values('20260301',?,?,1,'',?,?,'','','',?,'101','1',?,0,?,'4','0','0')",
                {month, cer, account, item, unit, direction, amount});
  }
  void CloseMonths(int months) { db_.Execute("Update SysTab Set MM=?", {months}); }

  std::unique_ptr<CQvSession> session_;
};

}  // namespace trtest
