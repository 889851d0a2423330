/*
 * Sets the identity fields the shell reads, and builds a year file in steps that depend on each
 * other: folders, database, the year's contents, then the operator's password.
 */
#include "identity_app.h"

#include <filesystem>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "shell/operator_password.h"

BudgetIdentityApp::BudgetIdentityApp() {
  productNumber_ = 26;
  versionName_ = "A4.6";
  longVersion_ = "A4.6.48";
  extension_ = "bmd";
  fileKind_ = "Quvane部门预算数据文件";
  internalName_ = "Qvbm";
  title_ = "Quvane部门预算软件";
}

bool BudgetIdentityApp::MakeYearFile(const std::string& path, int year, const std::string& password) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  CQvDatabase db;
  if (!CreateDatabase(&db, path)) return false;
  CreateNewYearFile(db, year);
  // An empty password skips the update, leaving operator 101 as CreateNewYearFile left it.
  if (!password.empty()) db.Execute("Update OPR Set PSD='" + MakeStoredPassword(password) + "' Where OPNO='101'");
  db.Close();
  return true;
}
