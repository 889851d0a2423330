#pragma once
// A year file of 2026 under a variant ("xyz" the usual form unless a test says
// otherwise) with the indicator and treasury modules and the treasury rows of the
// indicator fixture: units 9101/92001, department 801, budget account 3201 with 1000.00
// for 9101, account 501 linked to group 2, bank accounts 0001 (fiscal) and 0002 (9101's
// basic, 电汇).

#include <string>

#include "indicator_fixture.h"
#include "row_text.h"
#include "treasury/zys_data_type.h"

namespace trtest {

class TreasuryTest : public indtest::IndicatorTest {
 protected:
  explicit TreasuryTest(std::string extension = "xyz") : IndicatorTest(std::move(extension)) {}
  void SetUp() override {
    IndicatorTest::SetUp();
    AddTreasuryRows();
    ui_.Clear();
  }
  CZysDataType& Treasury() { return *GetAccountsDataType(); }
  std::string Rows(const std::string& select) { return qvtest::QueryRows(db_, select); }
  /// A slip line of kind 1 with the payer and payee accounts.
  void AddSlipLine(const std::string& date, const std::string& payer, const std::string& payee) {
    db_.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
                "Values('1','00001',?,'03',0,'','501','3201','','','','9101',100,?,?,'101','','','',0)",
                {date, payer, payee});
  }
};

}  // namespace trtest
