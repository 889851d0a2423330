#pragma once
// A scratch folder with year data files of the framework's tables holding chosen
// operators and rights, scripted interface services and quick password hashes.

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/jetsql/jet_translate.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/operator_password.h"
#include "shell/year_schema.h"
#include "temp_dir.h"

struct OperatorRow {
  std::string number;
  std::string name;
  std::string password;  // stored value
};

class SignInFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    SetPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  }
  void TearDown() override { ResetPasswordHashCost(); }

 public:
  // Creates <dir>/<name> as a year file whose SYSTAB year is py (no SYSTAB row when py
  // is 0), with the operators and the PWR rows (number, code).
  std::string MakeYearFile(const std::string& name, int py,
                           const std::vector<OperatorRow>& operators = {{"101", "管理员", ""}, {"102", "张三", ""}},
                           const std::vector<std::pair<std::string, std::string>>& rights = {},
                           int psdWidth = kPasswordColumnWidth) {
    const std::string path = dir_.File(name);
    CQvDatabase db;
    EXPECT_TRUE(CreateDatabase(&db, path));
    db.BeginTrans();  // one write to the disk for the whole file
    for (const std::string& sql : YearTableStatementsBeforeStamp()) db.Execute(sql);
    for (const std::string& sql : YearTableStatementsAfterStamp()) db.Execute(sql);
    if (psdWidth != kPasswordColumnWidth) {  // a file of an older program
      db.Execute("Drop Table OPR");
      db.Execute("Create Table OPR(OPNO Char(3),NA Char(8),PSD Char(" + std::to_string(psdWidth) + "))");
    }
    if (py != 0)
      db.Execute("Insert Into SYSTAB(PY,MM,NA,KJ,AN,T1,T13) Values (" + std::to_string(py) +
                 ",0,'测试单位','李四','1234567890','王五','t13')");
    for (const auto& op : operators)
      db.Execute("Insert Into OPR(OPNO,NA,PSD) Values ('" + op.number + "','" + op.name + "'," +
                 jetsql::QuoteLiteral(op.password) + ")");
    for (const auto& [number, code] : rights)
      db.Execute("Insert Into PWR(OPNO,PWR) Values ('" + number + "','" + code + "')");
    db.CommitTrans();
    db.Close();
    return path;
  }

  std::optional<ScopedDbPasswords> passwords_;  // the program's list comes back after the test
  TempDir dir_;
  ScriptedServices services_;
};
