#include "de_fixture.h"

#include <sqlite3.h>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_query.h"

namespace detest {

namespace {

std::string Value(sqlite3_stmt* s, int col) {
  switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(s, col));
    case SQLITE_FLOAT: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.10g", sqlite3_column_double(s, col));
      return buffer;
    }
    default:
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
  }
}

std::string Native(CQvDatabase& db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db.Handle());
    return {};
  }
  std::string out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    if (!out.empty()) out += ";";
    for (int c = 0; c < sqlite3_column_count(s); ++c) out += (c ? "|" : "") + Value(s, c);
  }
  sqlite3_finalize(s);
  return out;
}

}  // namespace

void ItemUserModule::ListReferences(const std::string& kind, std::vector<std::string>& tables,
                                    std::vector<std::string>& fields, std::vector<std::string>& conditions) {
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
  CQvQuery q;
  q.Open(&db, jetSelect, params);
  std::string out;
  while (q.Step()) {
    if (!out.empty()) out += ";";
    for (int c = 0; c < q.ColumnCount(); ++c) out += (c ? "|" : "") + Value(q.Statement(), c);
  }
  return out;
}

std::string Snapshot(CQvDatabase& db) {
  std::string out;
  for (const char* table : {"PRG", "PM", "FKM", "SysCsTab", "bbInfo7"})
    out += std::string("\n") + table + ":" + Native(db, std::string("Select * From ") + table + " Order By rowid");
  return out;
}

void DoubleEntryTest::SetUp() {
  passwords_.emplace(DbPasswordList{"test-current", "test-older", "test-legacy"});
  app_ = std::make_unique<DoubleEntryApp>();
  app_->CreateModules();
  ASSERT_TRUE(CreateDatabase(&db_, Path("2026.bmd")));
  app_->CreateNewYearFile(db_, 2026);
  app_->SetYearDatabase(&db_);
  Module().OpenTables(db_);
  ui_.Clear();
}

void DoubleEntryTest::AddItems(const std::vector<std::pair<std::string, std::string>>& items) { AddItems(db_, items); }

void DoubleEntryTest::AddItems(CQvDatabase& db, const std::vector<std::pair<std::string, std::string>>& items) {
  for (const auto& [code, name] : items) db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
}

void DoubleEntryTest::AddPosting(const std::string& kno0, const std::string& kno1, double amount) {
  db_.Execute(
      "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
      "Values('20260105','0001',1,'',?,?,?,'','','',1,?,0,'4','01','101','0','0','0')",
      {"501", kno0, kno1, amount});
}

void DoubleEntryTest::AddUse(const std::string& code, const std::string& kind) {
  db_.Execute("Insert Into FKM(Kind,Code) Values(?,?)", {kind, code});
}

}  // namespace detest
