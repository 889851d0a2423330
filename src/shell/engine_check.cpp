#include "shell/engine_check.h"

#include <stdlib.h>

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

// A scratch folder that removes itself with everything in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent) {
    std::string pattern = (fs::path(parent) / "qvdbcheck-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string EngineCheckKey(int productNumber, const std::string& versionName) {
  return "Software\\DoDezi\\" + std::to_string(productNumber) + "\\" + versionName;
}

bool DatabaseLayerWorks(const std::string& scratchParent, std::string& reason) {
  ScratchFolder scratch(scratchParent);
  if (scratch.Path().empty()) {
    reason = "cannot make a scratch folder in " + scratchParent;
    return false;
  }
  std::string path = (fs::path(scratch.Path()) / "DaoJet.MDB").string();
  try {
    CQvDatabase db;
    if (!CreateDatabase(&db, path)) {
      reason = "cannot create " + path;
      return false;
    }
    db.Execute("CREATE TABLE QVTEST(ID LONG,NA CHAR(20))");
    db.Execute("INSERT INTO QVTEST(ID,NA) VALUES(7,'测试')");
    QV_Dbset set(1, 0, 1, &db);
    set.m_lNames[0] = "ID";
    set.m_strNames[0] = "NA";
    set.Open("SELECT ID,NA FROM QVTEST");
    bool same = !set.IsEOF() && set.m_lValues[0] == 7 && set.m_strValues[0] == "测试";
    set.Close();
    db.Close();
    if (!same) {
      reason = "the test row did not read back";
      return false;
    }
    CQvDatabase again;
    if (!OpenDatabase(&again, path)) {
      reason = "cannot open " + path + " again";
      return false;
    }
    again.Close();
  } catch (const CQvDbException& e) {
    reason = e.what();
    return false;
  }
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) {
    reason = "cannot delete " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool SetUpDaoEngine(int productNumber, const std::string& versionName) {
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
  if (!DatabaseLayerWorks(userdirs::TempFolder(), reason)) {
    std::cerr << "qvbm: database check failed: " << reason << '\n';
    reg.WriteString(RegRoot::CurrentUser, key, kValueName, "0");
    ShowMessage(kFailureText, MessageIcon::Error);
    return false;
  }
  if (!known) reg.WriteString(RegRoot::CurrentUser, key, kValueName, "1");
  return true;
}
