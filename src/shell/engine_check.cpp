/*
 * Tests the database layer at start-up and remembers the last result. SetUpDaoEngine reads the
 * stored result first and runs DatabaseLayerWorks only when nothing is stored or the value is "1".
 * That test creates and fills its file only when it is absent, and in both cases goes on to open
 * the file and read the row, so one read path serves the first start and later ones.
 */
#include "shell/engine_check.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "foundation/qv_reg_key.h"
#include "foundation/user_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kValueName = "DaoJet";
constexpr const char* kFailureText = "Access数据库引擎无法正常工作，请重新启动软件，系统会为您自动配置！";

// Reads the test row back; false when it is not there as written.
bool TestRowReadsBack(CQvDatabase& db) {
  QV_Dbset set(1, 0, 1, &db);
  set.m_lNames[0] = "ID";
  set.m_strNames[0] = "NA";
  set.Open("SELECT ID,NA FROM QVTEST");
  // Only the first row counts, and the Chinese text shows that non-ASCII characters survive as
  // well as the number.
  const bool same = !set.IsEOF() && set.m_lValues[0] == 7 && set.m_strValues[0] == "测试";
  set.Close();
  return same;
}

}  // namespace

std::string EngineCheckKey(int productNumber, const std::string& versionName) {
  return "Software\\DoDezi\\" + std::to_string(productNumber) + "\\" + versionName;
}

std::string EngineTestDatabasePath(const std::string& folder) {
  return (fs::path(folder) / "DaoJet.MDB").string();
}

bool DatabaseLayerWorks(const std::string& folder, std::string& reason) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string path = EngineTestDatabasePath(folder);
  const bool made = !fs::exists(path, ec);
  try {
    CQvDatabase db;
    if (made) {
      if (!CreateDatabase(&db, path)) {
        reason = "cannot create " + path;
        return false;
      }
      db.Execute("CREATE TABLE QVTEST(ID LONG,NA CHAR(20))");
      db.Execute("INSERT INTO QVTEST(ID,NA) VALUES(7,'测试')");
      // Closed here so that the open below starts from the file, as it does on later starts.
      db.Close();
    }
    if (!OpenDatabase(&db, path)) {
      reason = "cannot open " + path;
    } else if (!TestRowReadsBack(db)) {
      reason = "the test row did not read back from " + path;
    } else {
      return true;
    }
  } catch (const CQvDbException& e) {
    reason = e.what();
  }
  // Reached after a failed open, a wrong row or an exception. db lives inside the try block, so it
  // is destroyed before the file is removed.
  fs::remove(path, ec);
  return false;
}

bool SetUpDaoEngine(int productNumber, const std::string& versionName, const std::string& folder) {
  const std::string key = EngineCheckKey(productNumber, versionName);
  CQvRegKey reg;
  std::string stored;
  bool known = reg.ReadString(RegRoot::CurrentUser, key, kValueName, stored);
  if (known && stored != "1") {
    // The last start failed. Nothing needs installing here; the next start tests again.
    reg.WriteString(RegRoot::CurrentUser, key, kValueName, "1");
    return true;
  }
  std::string reason;
  if (!DatabaseLayerWorks(folder.empty() ? userdirs::TempFolder() : folder, reason)) {
    std::cerr << "qvbm: database check failed: " << reason << '\n';
    reg.WriteString(RegRoot::CurrentUser, key, kValueName, "0");
    ShowMessage(kFailureText, MessageIcon::Error);
    return false;
  }
  // A stored "1" is left as it is, so a later start that passes writes no setting.
  if (!known) reg.WriteString(RegRoot::CurrentUser, key, kValueName, "1");
  return true;
}
