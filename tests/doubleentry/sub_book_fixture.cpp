/*
 * Puts accounts, sub-account items and group settings into the year file, then opens a session on
 * it for tests of the sub-account books. SetUp writes that data before the session opens. Posting
 * rows come later, from the tests themselves, as plain inserts through db_ that pass through no
 * voucher code.
 */
#include "sub_book_fixture.h"

#include "docframe/class_factories.h"
#include "doubleentry/ck_fse_doc.h"
#include "doubleentry/ck_rpt_doc.h"

namespace detest {

void SubBooksTest::SetUp() {
  // The balance table and the detail table register with the module once installed.
  qvde::InstallSubAccountBalanceClasses();
  qvde::InstallSubAccountTableClasses();
  DoubleEntryTest::SetUp();
  app_->SetRightsText("0101 0106 0114");
  // The values are bound in column order, so dlf goes before k0 and k1 although the lambda takes
  // it last.
  auto account = [&](const char* code, const char* name, const char* op, const char* k0, const char* k1, int dlf) {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values(?,?,1,?,'0','','0',?,0,?,?,'','','')",
                {code, name, op, dlf, k0, k1});
  };
  account("1001", "现金", "a", "3", "", 0);
  account("1002", "材料采购", "a", "3", "4", 0);
  account("1003", "应付款", "a", "3", "", -1);
  account("1009", "其他", "0", "", "", 0);
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,3,'项目','0')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,4,'材料','1')");
  AddItems({{"301", "甲"}, {"30101", "甲一"}, {"30102", "甲二"}, {"302", "乙"}, {"401", "钢材"}});
  // Inserted directly because this item needs a unit, which the code and name pairs given to
  // AddItems do not carry.
  db_.Execute("Insert Into PRG(KNO,NA,UN,Path) Values('40101','螺纹钢','吨','')");
  session_ = std::make_unique<CQvSession>(*app_, true);
  ASSERT_TRUE(session_->Environment().Open(Path("2026.bmd"), "102", false, "bmd"));
  ui_.Clear();
}

void SubBooksTest::TearDown() {
  session_.reset();
  for (const char* name : {"CCkFseDoc", "CCkRptDoc"}) docframe::InstallDocumentClass(name, nullptr);
}

void SubBooksTest::Post(const std::string& month, const std::string& day, const std::string& cer, int rn,
                        const std::string& account, const std::array<std::string, 5>& codes, int f, double my,
                        double nu, const std::string& summary, const std::string& mk) {
  // T gets the full date, such as 20260110, and the month alone goes to TT.
  db_.Execute(
      "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'101','0','0','0')",
      {"2026" + month + day, cer, rn, summary, account, codes[0], codes[1], codes[2], codes[3], codes[4], f, my, nu,
       mk, month});
}

// Item 30101 stands at 1,000 + 250.50 - 100.25 = 1,150.25 after month 01 and at 1,200.00 after
// month 02.
void SubBooksTest::PostIssueFigures() {
  Post("01", "01", "", 1, "1001", {"30101"}, 1, 1000, 0, "上年结转");
  Post("01", "10", "0001", 1, "1001", {"30101"}, 1, 250.50, 0, "收款");
  Post("01", "15", "0002", 1, "1001", {"30101"}, -1, 100.25, 0, "付款");
  Post("02", "10", "0001", 1, "1001", {"30101"}, 1, 49.75, 0, "收款");
}

}  // namespace detest
