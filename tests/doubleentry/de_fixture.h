#pragma once
// Year files made by the double-entry tests: an application with the double-entry
// module and a module of another part whose table FKM holds item codes (declared for
// the kind "PRG", with a condition), a fresh year file of 2026, and helpers to put
// items and postings in and read them back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"

namespace detest {

// FKM(Kind, Code): rows of kind 'a' follow item codes, rows of kind 'x' do not.
struct ItemUserModule : CQvDataType {
  static constexpr int kId = 78;
  ItemUserModule() { moduleId_ = kId; }
  void RegisterTemplates() override {
    RegisterTemplate(nullptr);
    CQvDataType::RegisterTemplates();
  }
  void ListReferences(const std::string& kind, std::vector<std::string>& tables, std::vector<std::string>& fields,
                      std::vector<std::string>& conditions) override;
  void OpenTables(CQvDatabase& db) override;
};

class DoubleEntryApp : public CQvApp {
 public:
  void CreateModules() override;
};

// The rows of a query, each as its values joined by "|", rows joined by ";".
std::string Rows(CQvDatabase& db, const std::string& jetSelect, const qvdb::SqlParams& params = {});
// Every row of every table, as text: equal texts mean the file did not change.
std::string Snapshot(CQvDatabase& db);

class DoubleEntryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  CCkType& Module() { return *GetDoubleEntryDataType(); }
  // Inserts items (code, name) unchecked.
  void AddItems(const std::vector<std::pair<std::string, std::string>>& items);
  void AddItems(CQvDatabase& db, const std::vector<std::pair<std::string, std::string>>& items);
  // One own reviewed posting of account 501 with the codes of KNO0 and KNO1.
  void AddPosting(const std::string& kno0, const std::string& kno1 = "", double amount = 10);
  void AddUse(const std::string& code, const std::string& kind = "a");
  std::string Codes() { return Rows(db_, "Select KNO From PRG Order By KNO"); }
  std::string PostingCodes() { return Rows(db_, "Select KNO0,KNO1 From PM Order By KNO0,KNO1"); }
  std::string Uses() { return Rows(db_, "Select Kind,Code From FKM Order By Kind,Code"); }
  std::string Path(const std::string& name) const { return dir_.File(name); }

  ScriptedServices ui_;
  std::optional<ScopedDbPasswords> passwords_;  // the program's list comes back after the test
  TempDir dir_;
  std::unique_ptr<DoubleEntryApp> app_;
  CQvDatabase db_;
};

}  // namespace detest
