/*
 * Gives each test a fresh year file, fills it with rows and reads tables back as text for
 * comparison. SetUp builds the application and its modules first, then the file they work on. The
 * Add helpers need the tables that exist after it, and insert by plain SQL, so no document or
 * module logic runs on their rows.
 */
#include "de_fixture.h"

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "row_text.h"

namespace detest {

using qvtest::NativeRows;

void ItemUserModule::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                                    std::vector<std::string>& fields, std::vector<std::string>& conditions) {
  // For other kinds the three lists stay untouched; for PRG each gains one entry, so table, field
  // and condition keep the same index.
  if (kind != "PRG") return;
  tables.push_back("FKM");
  fields.push_back("Code");
  conditions.push_back("Kind='a'");
}

void ItemUserModule::OpenTables(CQvDatabase& db) {
  if (!TableExists(&db, "FKM")) db.Execute("Create Table FKM(Kind Char(1),Code Char(16))");
  if (!TableExists(&db, "bbInfo7"))
    db.Execute("Create Table bbInfo7(nNo Long,sSubNo Char(20),sNa Char(60),srptNo Char(20))");
}

void DoubleEntryApp::CreateModules() {
  CreateModule(std::make_unique<CCkType>());
  CreateModule(std::make_unique<ItemUserModule>());
}

std::string Rows(CQvDatabase& db, const std::string& jetSelect, const qvdb::SqlParams& params) {
  return qvtest::QueryRows(db, jetSelect, params);
}

std::string Snapshot(CQvDatabase& db) {
  std::string out;
  // Only these tables are compared. A change in another, such as CERDIR, goes unnoticed unless the
  // test appends its rows itself.
  for (const char* table : {"PRG", "PM", "FKM", "SysCsTab", "bbInfo7", "Subt", "P0"})
    out += std::string("\n") + table + ":" + NativeRows(db, std::string("Select * From ") + table + " Order By rowid");
  return out;
}

void DoubleEntryTest::SetUp() {
  passwords_.emplace(DbPasswordList{"test-current", "test-older", "test-legacy"});
  app_ = std::make_unique<DoubleEntryApp>();
  app_->CreateModules();
  // A fatal failure here ends SetUp, and the test body is not run.
  ASSERT_TRUE(CreateDatabase(&db_, Path("2026.bmd")));
  app_->CreateNewYearFile(db_, 2026);
  app_->SetYearDatabase(&db_);
  Module().OpenTables(db_);
  // Drops messages from the setup, so OnlyMessage sees just the test's own.
  ui_.Clear();
}

void DoubleEntryTest::AddItems(const std::vector<std::pair<std::string, std::string>>& items) { AddItems(db_, items); }

void DoubleEntryTest::AddItems(CQvDatabase& db, const std::vector<std::pair<std::string, std::string>>& items) {
  for (const auto& [code, name] : items) db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
}

void DoubleEntryTest::AddPosting(const std::string& kno0, const std::string& kno1, double amount) {
  // Voucher number and row are fixed, so repeated calls differ only in codes and amount.
  db_.Execute(
      "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "Values('20260105','0001',1,'',?,?,?,'','','',1,?,0,'4','01','101','0','0','0')",
      {"501", kno0, kno1, amount});
}

void DoubleEntryTest::AddUse(const std::string& code, const std::string& kind) {
  db_.Execute("Insert Into FKM(Kind,Code) Values(?,?)", {kind, code});
}

}  // namespace detest
