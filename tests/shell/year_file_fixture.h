#pragma once
// A scratch folder with year data files of the framework tables SYSTAB, OPR and PWR,
// scripted interface services and quick password hashes.

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/jetsql/jet_translate.h"
#include "scripted_services.h"
#include "shell/operator_password.h"
#include "temp_dir.h"

struct OperatorRow {
  std::string number;
  std::string name;
  std::string password;  // stored value
};

class YearFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    SetPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  }
  void TearDown() override { ResetPasswordHashCost(); }

 public:
  // Creates <dir>/<name> as a year file whose SYSTAB year is py (no SYSTAB row when py
  // is 0), with the operators and the PWR rows (number, code).
  std::string MakeYearFile(const std::string& name, int py,
                           const std::vector<OperatorRow>& operators = {{"101", "管理员", ""}, {"102", "张三", ""}},
                           const std::vector<std::pair<std::string, std::string>>& rights = {},
                           int psdWidth = kStoredPasswordWidth) {
    const std::string path = dir_.File(name);
    CQvDatabase db;
    EXPECT_TRUE(CreateDatabase(&db, path));
    db.Execute("Create Table SYSTAB(PY Long,MM Long,NA Char(40),KJ Char(8),AN Char(10),T1 Char(8),T13 Char(8))");
    db.Execute("Create Table OPR(OPNO Char(3),NA Char(8),PSD Char(" + std::to_string(psdWidth) + "))");
    db.Execute("Create Table PWR(OPNO Char(3),PWR Char(4))");
    if (py != 0)
      db.Execute("Insert Into SYSTAB Values (" + std::to_string(py) + ",0,'测试单位','李四','1234567890','王五','t13')");
    for (const auto& op : operators)
      db.Execute("Insert Into OPR Values ('" + op.number + "','" + op.name + "'," + jetsql::QuoteLiteral(op.password) + ")");
    for (const auto& [number, code] : rights) db.Execute("Insert Into PWR Values ('" + number + "','" + code + "')");
    db.Close();
    return path;
  }

  TempDir dir_;
  ScriptedServices services_;
};
