#pragma once
// Year files made by the accounting tests: an application with the accounting module
// and a module of another part that keeps rows per voucher and per account, a fresh
// year file of 2026, and helpers to look into a file.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounting/zw_data_type.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"

namespace acctest {

// A module of another part: its rows in table FKR follow vouchers (TT, CER) and
// accounts (KNO); a test may add references that break.
struct OtherModule : CQvDataType {
  static constexpr int kId = 77;
  OtherModule() { moduleId_ = kId; }
  void RegisterTemplates() override {
    RegisterTemplate(nullptr);
    CQvDataType::RegisterTemplates();
  }
  void ListReferences(const std::string& kind, std::vector<std::string>& tables, std::vector<std::string>& fields,
                      std::vector<std::string>& conditions) override;
  void OpenTables(CQvDatabase& db) override;

  // Extra entries: kind, table, field list, condition.
  static inline std::vector<std::vector<std::string>> extra;
};

class AccountingApp : public CQvApp {
 public:
  void CreateModules() override;
};

// Creates a year file with every module's tables and default rows.
void MakeYearFile(CQvApp& app, CQvDatabase& db, const std::string& path, int year);

// Every schema entry and every row of every table, as text: equal texts mean the file
// did not change.
std::string Snapshot(CQvDatabase& db);
// The columns of a table as "NAME TYPE" joined by ",", read with PRAGMA table_info.
std::string TableInfo(CQvDatabase& db, const std::string& table);
// The indexes of a table as "index(col,col)" sorted and joined by " ".
std::string IndexInfo(CQvDatabase& db, const std::string& table);
// The rows of a query, each as its values joined by "|", rows joined by ";".
std::string Rows(CQvDatabase& db, const std::string& jetSelect, const qvdb::SqlParams& params = {});

class AccountingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { OtherModule::extra.clear(); }
  std::string Path(const std::string& name) const { return dir_.File(name); }

  ScriptedServices ui_;
  std::optional<ScopedDbPasswords> passwords_;  // the program's list comes back after the test
  TempDir dir_;
  std::unique_ptr<AccountingApp> app_;
  CQvDatabase db_;
};

}  // namespace acctest
