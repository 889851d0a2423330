#pragma once
// A year file 2026 of the department-budget identity with a module table holding
// doubles, the identity its archives carry, and a dump of a database's whole content
// (every table, every row, each value with its storage type and exact bits) to compare
// files by.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "identity_app.h"
#include "scripted_services.h"
#include "shell/qv_mdb_bak.h"
#include "stub_module.h"
#include "temp_dir.h"

// A module whose table has an integer, a double and a text column.
struct AmountsModule : StubModule {
  AmountsModule() : StubModule(12, "预算") {}
  void OpenTables(CQvDatabase& db) override {
    if (!TableExists(&db, "Amounts")) db.Execute("CREATE TABLE Amounts(nNo Long,fAmt Double,sNote Char(20))");
  }
};

// Every table of the database with its rows in storage order; doubles by their bits.
inline std::string DumpDatabase(CQvDatabase& db) {
  std::string out;
  for (const std::string& table : db.TableNames()) {
    out += "[" + table + "]\n";
    sqlite3_stmt* s = db.PrepareNative("SELECT * FROM " + QuoteName(table) + " ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        switch (sqlite3_column_type(s, i)) {
          case SQLITE_NULL: out += "null"; break;
          case SQLITE_INTEGER: out += "i" + std::to_string(sqlite3_column_int64(s, i)); break;
          case SQLITE_FLOAT: {
            double d = sqlite3_column_double(s, i);
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            out += "d" + std::to_string(bits);
            break;
          }
          default: out += "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i))) + "'";
        }
        out += "|";
      }
      out += "\n";
    }
    sqlite3_finalize(s);
  }
  return out;
}

inline std::string DumpFile(const std::string& path) {
  CQvDatabase db;
  if (!OpenDatabase(&db, path)) return "<cannot open>";
  return DumpDatabase(db);
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.CreateModule(std::make_unique<AmountsModule>());
    services.fixedNow = 1777600000;  // 2026-05-01 (UTC)
    path = dir.File("2026.bmd");
    ASSERT_TRUE(CreateDatabase(&db, path));
    app.CreateNewYearFile(db, 2026);
    db.Execute("Update SYSTAB Set NA='测试单位',AN='1234567890'");
    db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {1, 1e-9, "O'Brien"});
    db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {qvdb::SqlValue(), 1234567.8912345678, "金额"});
    db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {3, qvdb::SqlValue(), ""});
  }

  BackupIdentity Identity(int year = 2026, int product = 26) const {
    return BackupIdentity{product, year, "测试单位", "管理员(101)", {}};
  }
  bool Backup(const std::string& archive) {
    CQvMDBBak set(&db, Identity());
    return set.BackupToFile(archive);
  }

  ScriptedServices services;
  TempDir dir;
  BudgetIdentityApp app;
  std::string path;
  CQvDatabase db;
};
