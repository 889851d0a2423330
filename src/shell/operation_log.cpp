#include "shell/operation_log.h"

#include <unistd.h>

#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "shell/db_file_fault.h"
#include "shell/qv_environment.h"

namespace fs = std::filesystem;

namespace {
CQvOperationLog* g_log = nullptr;

// An empty file opens as an empty database; without its tables it is no log.
bool HasLogTables(CQvDatabase* db) {
  return TableExists(db, "QvTask") && TableExists(db, "QvLog") && TableExists(db, "QvLogOp");
}

std::string UseFailure(const std::string& path, const qvshell::DbFileProblem& problem) {
  // The lock is the whole cause.
  if (problem.fault == qvshell::DbFault::Busy)
    return FormatString("操作日志文件“%s”正被别的程序锁定，暂时不能使用，请稍后再试！", path.c_str());
  return FormatString("无法使用操作日志文件“%s”（%s）！", path.c_str(), problem.cause.c_str());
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

// The new file is made complete under a name of this instance and then linked into
// place, so that an instance starting at the same moment never finds a half-made log
// (which it would take for a damaged one); when it was quicker, its log is used.
bool CQvOperationLog::CreateNew(const std::string& path) {
  std::error_code ec;
  std::string cause;
  (void)qvfiles::RemoveLeftoversBeside(path);
  qvfiles::WorkFile made(path, "new");
  {
    CQvDatabase fresh;
    qvshell::DbFileProblem problem = qvshell::CreateDatabaseFile(fresh, made);
    cause = problem.cause;
    if (problem.fault == qvshell::DbFault::None) {
      try {
        CQvLogEntry::CreateTables(&fresh);
      } catch (const CQvDbException& e) {
        cause = qvdb::CauseText(e);
      }
    }
  }
  // Another instance that placed its log first wins: that log is used.
  const bool placed = cause.empty() && (qvshell::PlaceNewFile(made, path, cause) || fs::exists(path, ec));
  made.Remove();
  if (!placed) {
    lastError_ = FormatString("无法建立操作日志文件“%s”（%s）！", path.c_str(), cause.c_str());
    return false;
  }
  if (qvshell::DbFileProblem p = qvshell::OpenDatabaseFile(db_, path); p.fault != qvshell::DbFault::None) {
    lastError_ = UseFailure(path, p);
    return false;
  }
  return true;
}

bool CQvOperationLog::SetAsideAndCreate(const std::string& path, const qvshell::DbFileProblem& problem) {
  // Kept aside rather than deleted: it may still hold rows somebody needs. A sound
  // database of another program is not called damaged.
  db_.Close();
  const std::string what = FormatString(problem.fault == qvshell::DbFault::Foreign
                                            ? "操作日志文件“%s”不是本软件的日志文件（%s）"
                                            : "操作日志文件“%s”已损坏（%s）",
                                        path.c_str(), problem.cause.c_str());
  const std::string aside = qvshell::AsideName(path, CQvLogEntry::GetTimeStamp());
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    lastError_ = what + FormatString("，无法改名保存（%s）！", qvfiles::SystemErrorText(ec.value()).c_str());
    return false;
  }
  if (!CreateNew(path)) return false;
  ShowMessage(what + FormatString("，已改名为“%s”保存，并建立了新的日志文件！", aside.c_str()), MessageIcon::Information);
  return true;
}

bool CQvOperationLog::OpenDatabase() {
  const std::string path = GetDatabasePath();
  lastError_.clear();
  if (!on_) return false;
  if (db_.IsOpen()) db_.Close();
  std::error_code ec;
  if (!fs::exists(path, ec)) return CreateNew(path);
  qvshell::DbFileProblem p = qvshell::OpenDatabaseFile(db_, path);
  if (p.fault == qvshell::DbFault::None) {
    try {
      if (HasLogTables(&db_)) return true;
      // An empty file opens as an empty database; without its tables it is no log.
      p = {qvshell::DbFault::Damaged, "缺少日志数据表"};
    } catch (const CQvDbException& e) {
      p = qvshell::ProblemOf(e);
    }
    db_.Close();
  }
  if (p.fault == qvshell::DbFault::Busy || p.fault == qvshell::DbFault::Unusable) {
    lastError_ = UseFailure(path, p);
    return false;
  }
  return SetAsideAndCreate(path, p);
}

bool CQvOperationLog::StartWork(const std::string& previousOperatorText) {
  lastError_.clear();
  if (!on_) return true;
  for (int attempt = 1;; ++attempt) {
    try {
      return BeginTask(previousOperatorText);
    } catch (const CQvDbException& e) {
      const std::string path = db_.IsOpen() ? db_.GetName() : GetDatabasePath();
      db_.Close();
      const qvshell::DbFileProblem problem = qvshell::ProblemOf(e);
      if (problem.fault != qvshell::DbFault::Damaged || attempt > 1) {
        lastError_ = UseFailure(path, problem);
        return false;
      }
      // Damaged inside: kept aside, and the task starts on a new log.
      if (!SetAsideAndCreate(path, problem)) return false;
      db_.Close();
    }
  }
}

bool CQvOperationLog::BeginTask(const std::string& previousOperatorText) {
  const std::string me = GetOperatorText();
  const bool sameLog = db_.IsOpen() && db_.GetName() == GetDatabasePath();
  if (!db_.IsOpen()) {
    if (!OpenDatabase()) return false;
    task_ = CQvLogEntry();
    task_.m_sComputer = Services().ComputerName();
    task_.m_sUser = Services().UserName();
    task_.m_nThreadID = static_cast<int>(::gettid());
    task_.m_sT1 = task_.m_sT2 = CQvLogEntry::GetTimeStamp();
  } else if (db_.GetName() != GetDatabasePath()) {
    try {
      EndWork(previousOperatorText);
    } catch (const CQvDbException&) {
      // The old log's end stays unwritten; it does not keep anybody from the new file.
    }
    if (!OpenDatabase()) return false;
  } else if (previousOperatorText == me) {
    return true;
  }
  // The task's row, its first row (after the last one of the operator before, on the
  // same log) and the operator's name go in together: a program killed halfway leaves
  // no task without its beginning. The write lock is taken first, so the task's number
  // is free when it is written.
  ScopedTransaction tx(db_);
  if (sameLog && !previousOperatorText.empty())
    CQvLogEntry::InsertRow(task_.m_nTask, previousOperatorText, CQvLogEntry::GetTimeStamp(), 0,
                           "操作员：" + previousOperatorText + " 结束工作", &db_);
  CQvLogEntry::OpenTask(task_, &db_);
  Write(0, "操作员：" + me + " 开始工作");
  CQvLogEntry::RegisterOperator(me, &db_);
  tx.Commit();
  return true;
}

void CQvOperationLog::EndWork(const std::string& operatorText) {
  if (!db_.IsOpen()) return;
  try {
    // The task's end time and its end row together.
    ScopedTransaction tx(db_);
    db_.Execute("Update QvTask Set sT2=? Where nThreadID=? And sT1=?",
                {CQvLogEntry::GetTimeStamp(), task_.m_nThreadID, task_.m_sT1}, dbFailOnError);
    const std::string text = operatorText.empty() ? GetOperatorText() : operatorText;
    if (on_) CQvLogEntry::InsertRow(task_.m_nTask, text, CQvLogEntry::GetTimeStamp(), 1, "操作员：" + text + " 结束工作", &db_);
    tx.Commit();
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
