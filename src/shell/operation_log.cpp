#include "shell/operation_log.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "foundation/db/db_files.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "shell/qv_environment.h"

namespace fs = std::filesystem;

namespace {
CQvOperationLog* g_log = nullptr;

// An empty file opens as an empty database; without its tables it is no log.
bool HasLogTables(CQvDatabase* db) {
  return TableExists(db, "QvTask") && TableExists(db, "QvLog") && TableExists(db, "QvLogOp");
}
}  // namespace

CQvOperationLog* GetOperationLog() { return g_log; }
void InstallOperationLog(CQvOperationLog* log) { g_log = log; }

CQvOperationLog::CQvOperationLog(CQvEnvironment* environment, std::string extension)
    : env_(environment), extension_(std::move(extension)) {}

CQvOperationLog::~CQvOperationLog() {
  if (g_log == this) g_log = nullptr;
}

std::string CQvOperationLog::GetOperatorText() const {
  return env_->GetOperatorName() + "(" + env_->GetOperatorNo() + ")";
}

std::string CQvOperationLog::GetDatabasePath() const {
  const std::string ext = extension_.empty() ? env_->GetExtension() : extension_;
  return env_->GetFolder() + FormatString("/%d_%s.slg", env_->GetYear(), ext.c_str());
}

bool CQvOperationLog::ReadStoredSwitch(CQvDatabase* parameterDb) {
  return CSysParam(parameterDb).GetValue(0, 0) != "0";
}

void CQvOperationLog::StoreSwitch(CQvDatabase* parameterDb, bool on) {
  CSysParam param(parameterDb);
  ScopedTransaction tx(parameterDb);
  param.Delete(0, 0);
  if (!on) {
    CSysParam row;
    row.Set(0, 0, "日志开关", "0");
    param.Insert(row, nullptr, dbFailOnError);
  }
  tx.Commit();
}

std::string CQvOperationLog::AsideName(const std::string& path, const std::string& timeStamp) {
  const std::string base = path + "." + timeStamp;
  std::error_code ec;
  std::string name = base + ".damaged";
  for (int n = 2; fs::exists(name, ec) || fs::is_symlink(name, ec); ++n) name = base + "-" + std::to_string(n) + ".damaged";
  return name;
}

// The new file is made complete under a name of this instance and then linked into
// place, so that an instance starting at the same moment never finds a half-made log
// (which it would take for a damaged one); when it was quicker, its log is used.
bool CQvOperationLog::CreateNew(const std::string& path) {
  const std::string made = path + ".new" + std::to_string(::getpid());
  std::error_code ec;
  fs::remove(made, ec);
  {
    CQvDatabase fresh;
    if (!CreateDatabase(&fresh, made)) return false;
    try {
      CQvLogEntry::CreateTables(&fresh);
    } catch (const CQvDbException&) {
      fresh.Close();
      fs::remove(made, ec);
      return false;
    }
    fresh.Close();
  }
  bool placed = ::link(made.c_str(), path.c_str()) == 0 || errno == EEXIST;
  if (!placed && !fs::exists(path, ec)) {
    // A file system without hard links: a plain rename.
    fs::rename(made, path, ec);
    placed = !ec;
  }
  fs::remove(made, ec);
  return placed && ::OpenDatabase(&db_, path);
}

bool CQvOperationLog::OpenDatabase() {
  const std::string path = GetDatabasePath();
  if (!on_) return false;
  if (db_.IsOpen()) db_.Close();
  std::error_code ec;
  if (!fs::exists(path, ec)) return CreateNew(path);
  if (::OpenDatabase(&db_, path)) {
    bool usable = false;
    try {
      usable = HasLogTables(&db_);
    } catch (const CQvDbException&) {
    }
    if (usable) return true;
    db_.Close();
  }
  // Kept aside rather than deleted: it may still hold rows somebody needs.
  std::string aside = AsideName(path, CQvLogEntry::GetTimeStamp());
  fs::rename(path, aside, ec);
  if (ec) return false;
  return CreateNew(path);
}

bool CQvOperationLog::StartWork(const std::string& previousOperatorText) {
  if (!on_) return true;
  const std::string me = GetOperatorText();
  if (!db_.IsOpen()) {
    if (!OpenDatabase()) return false;
    task_ = CQvLogEntry();
    task_.m_sComputer = Services().ComputerName();
    task_.m_sUser = Services().UserName();
    task_.m_nThreadID = static_cast<int>(::gettid());
    task_.m_sT1 = task_.m_sT2 = CQvLogEntry::GetTimeStamp();
  } else if (db_.GetName() != GetDatabasePath()) {
    EndWork(previousOperatorText);
    if (!OpenDatabase()) return false;
  } else {
    if (previousOperatorText == me) return true;
    if (!previousOperatorText.empty())
      CQvLogEntry::InsertRow(task_.m_nTask, previousOperatorText, CQvLogEntry::GetTimeStamp(), 0,
                             "操作员：" + previousOperatorText + " 结束工作", &db_);
  }
  CQvLogEntry::OpenTask(task_, &db_);
  Write(0, "操作员：" + me + " 开始工作");
  CQvLogEntry::RegisterOperator(me, &db_);
  return true;
}

void CQvOperationLog::EndWork(const std::string& operatorText) {
  if (!db_.IsOpen()) return;
  try {
    const std::string key = " Where nThreadID=" + std::to_string(task_.m_nThreadID) +
                            " And sT1=" + jetsql::QuoteLiteral(task_.m_sT1);
    if (SqlLong(&db_, "Select Count(*) From QvTask" + key) > 0)
      db_.Execute("Update QvTask Set sT2=" + jetsql::QuoteLiteral(CQvLogEntry::GetTimeStamp()) + key, dbFailOnError);
    const std::string text = operatorText.empty() ? GetOperatorText() : operatorText;
    if (on_) CQvLogEntry::InsertRow(task_.m_nTask, text, CQvLogEntry::GetTimeStamp(), 1, "操作员：" + text + " 结束工作", &db_);
  } catch (...) {
    db_.Close();
    throw;
  }
  db_.Close();
}

void CQvOperationLog::Write(int code, const std::string& note) {
  if (!on_ || !db_.IsOpen()) return;
  CQvLogEntry::InsertRow(task_.m_nTask, GetOperatorText(), CQvLogEntry::GetTimeStamp(), code, note, &db_);
}
