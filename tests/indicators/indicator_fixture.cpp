/*
 * Sets up a fresh year file for 2026 with the application that works on it, and fills it with the
 * units, accounts and forms the tests rely on. SetUp puts the passwords and window classes in
 * place first, then creates the modules and the database, and last adds the data, since each step
 * builds on the earlier ones. The helpers insert rows with plain SQL or record inserts, so tests
 * can also store data that the program would refuse. TearDown detaches the database from the
 * application before the members are destroyed.
 */
#include "indicator_fixture.h"

#include "docframe/class_factories.h"
#include "docframe/module_api.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/sql_value.h"
#include "row_text.h"
#include "doubleentry/ck_type.h"
#include "treasury/zb_rpt_doc.h"
#include "treasury/zys_data_type.h"
#include "two_digit_levels.h"

namespace indtest {

// The member is inherited, so it is assigned in the body; a constructor's initialiser list cannot
// name it.
IndicatorApp::IndicatorApp(const std::string& extension) { extension_ = extension; }

void IndicatorApp::CreateModules() {
  // As the program does: the budget accounting report's classes before the modules.
  qvtreasury::InstallBudgetReportClasses();
  CreateModule(std::make_unique<CZbDataType>());
  CreateModule(std::make_unique<CZysDataType>());
}

// All kinds share the same plain document and view types; the tests need the class names to be
// known, not the real windows.
void InstallIndicatorClasses() {
  for (const char* name : {"CYsZbDoc0", "CYsZbDoc1", "CYsZbDoc2", "CZbBookDoc0", "CZbBookDoc",
                           "CZbBookDoc3", "CZbTcBookDoc", "CZbBookDoc5", "CZbRptDoc"})
    docframe::InstallDocumentClass(name, docframe::MakeDocument<CQvDoc>());
  for (const char* name : {"CYsZbView", "CZbBookView", "CZbRptView"})
    docframe::InstallViewClass(name, docframe::MakeView<CForthView>());
}

// The account goes to texts[0] and the item to texts[2], the columns bs0 and bs2 that Summary
// reads. Values beyond the size of numbers are dropped.
CDeptBudgetRecord Row(const std::string& unit, int form, const std::string& account, const std::string& item,
                      std::vector<double> values, int nr) {
  CDeptBudgetRecord row;
  row.nFlag = qvind::kDeptBudgetKind;
  row.nForm = form;
  row.nr = nr;
  row.DNO = unit;
  row.texts[0] = account;
  row.texts[2] = item;
  for (std::size_t i = 0; i < values.size() && i < row.numbers.size(); ++i) row.numbers[i] = values[i];
  return row;
}

void IndicatorTest::SetUp() {
  passwords_.emplace(DbPasswordList{"test-current", "test-older", "test-legacy"});
  // Has to come before CreateModules, because kinds whose classes are unknown would not register.
  InstallIndicatorClasses();
  app_ = std::make_unique<IndicatorApp>(extension_);
  app_->CreateModules();
  ASSERT_TRUE(CreateDatabase(&db_, Path("2026.bmd")));
  app_->CreateNewYearFile(db_, 2026);
  app_->SetYearDatabase(&db_);
  // The codes added next are built on two-digit levels: 90101 is group 9, unit 01, sub-unit 01.
  PinDoubleEntryLevels();
  AddItems(db_, {{"901", "一中"},
                 {"90101", "一中分校"},
                 {"902", "二中"},
                 {"903", "三中"},
                 {"301", "工资福利支出"},
                 {"30101", "基本工资"},
                 {"30102", "津贴补贴"},
                 {"302", "商品和服务支出"},
                 {"30201", "办公费"}});
  for (int form : {1, 2})
    db_.Execute("Insert Into QvFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(235,?,?,0,0)",
                {form, "部门预算表" + std::to_string(form)});
  // Creates the slip table only when the new year file does not already have it, since a second
  // Create Table would fail.
  if (!TableExists(&db_, "YsMoney"))
    db_.Execute(
        "Create Table YsMoney(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),RN LONG,Mry CHAR(40),KNO CHAR(25),"
        "KNO0 CHAR(16),KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),My Double,MNO0 CHAR(4),"
        "MNO1 CHAR(4),OPNO0 CHAR(3),OPNO1 CHAR(3),KTT CHAR(2),Cer CHAR(4),PR LONG)");
  // Drops anything shown during the setup, so that OnlyMessage counts just the messages of the
  // test.
  ui_.Clear();
}

void IndicatorTest::TearDown() {
  // db_ is declared after app_ and so destroyed before it; without this the application would keep
  // a pointer to a database that is gone. The check covers a setup that stopped before the
  // application was made.
  if (app_) app_->SetYearDatabase(nullptr);
}

// Works only after SetUp has created the modules, since the result of the lookup is dereferenced
// unchecked.
CZbDataType& IndicatorTest::Module() { return *dynamic_cast<CZbDataType*>(app_->FindDataType(CZbDataType::kModuleId)); }

void IndicatorTest::AddItems(CQvDatabase& db, const std::vector<std::pair<std::string, std::string>>& items) {
  for (const auto& [code, name] : items) db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
}

void IndicatorTest::AddRows(CQvDatabase& db, const std::vector<CDeptBudgetRecord>& rows) {
  CDeptBudgetRecord::InsertRows(rows, db);
}

// Only the date varies: each slip has number 00001, TT 01 and amount 100, whatever its date.
void IndicatorTest::AddSlip(const std::string& date) {
  db_.Execute("Insert Into YsMoney(Fs,DH,T,TT,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,My,MNO0,MNO1,OPNO0,OPNO1,KTT,Cer,PR) "
              "Values('1','00001',?,'01',0,'','','','','','','',100,'','','101','','','',0)",
              {date});
}

void IndicatorTest::PinDoubleEntryLevels() { qvtest::StoreTwoDigitLevels(db_); }

// Call it after SetUp, since it replaces the code levels pinned there and adds to the items
// already stored.
void IndicatorTest::AddTreasuryRows() {
  // The treasury module's own code levels again.
  db_.Execute("Delete From SysCsTab Where Cs=9150");
  if (CCkType* module = GetDoubleEntryDataType()) module->LoadSubAccountLevels(db_);
  AddItems(db_, {{"9101", "本级单位"}, {"92001", "下级单位"}, {"801", "业务一处"}, {"3201", "教育支出"}});
  // The indicator row ties the new items together: budget account 3201 in KNO0 and unit 9101 in
  // KNO4.
  db_.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
              "Values('20260315','03','00001','','','',0,'','4','11','1','3201','','','','9101','0',0,1000)");
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,2,'一般预算支出','501')");
  // The fiscal account has an empty DNO because it belongs to no unit; the second one carries
  // 9101.
  db_.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
              "Values('0001','','财政资金','100200','财政局','国库','','20260101','','2','0','')");
  db_.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
              "Values('0002','9101','基本经费','300400','本级单位','工商银行','','20260101','','1','2','')");
}

// The file is created by the same application and so has the same tables as the year file under
// test. The rows go in unchecked, which lets import tests use unknown units, accounts and forms.
std::string IndicatorTest::MakeUnitFile(const std::string& name, const std::vector<CDeptBudgetRecord>& rows) {
  const std::string path = Path(name);
  CQvDatabase unit;
  // EXPECT is used because ASSERT returns without a value, which a function returning a string
  // does not allow.
  EXPECT_TRUE(CreateDatabase(&unit, path));
  app_->CreateNewYearFile(unit, 2026);
  AddRows(unit, rows);
  // Closed before the path is returned, so that the import opens a finished file that nobody else
  // holds.
  unit.Close();
  return path;
}

std::string IndicatorTest::BmYsRows(CQvDatabase& db) { return qvtest::NativeRows(db, "Select * From BmYs Order By rowid"); }

// Leaves out nr and the values after bd0; use BmYsRows to show that nothing at all has changed.
std::string IndicatorTest::Summary() {
  return qvtest::QueryRows(db_, "Select DNO,nForm,bs0,bs2,bd0 From BmYs Order By DNO,nForm,bs0,bs2");
}

}  // namespace indtest
