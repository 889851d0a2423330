#include "shell/compaction.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/heap_policy.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "foundation/work_watch.h"
#include "shell/db_file_fault.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"
#include "shell/year_file_lock.h"

namespace fs = std::filesystem;

namespace qvshell {

namespace {

std::uint64_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<std::uint64_t>(size);
}

// Why the engine could not compact: a full disk names the folder whose disk it is (the
// copy and the journal are both made beside the file), anything else its cause.
std::string FailureCause(const CQvDbException& e, const std::string& source) {
  if (qvdb::FaultOfCode(e.Code()) == qvdb::EngineFault::DiskFull)
    return "文件夹“" + fs::path(source).parent_path().string() + "”所在的磁盘已满";
  return qvdb::CauseText(e);
}

}  // namespace

std::string CompactSizeLines(std::uint64_t before, std::uint64_t after) {
  return FormatString("\t整理前：%llu个字节\n\t整理后：%llu个字节\n\t压缩了：%llu个字节",
                      static_cast<unsigned long long>(before), static_cast<unsigned long long>(after),
                      static_cast<unsigned long long>(before - after));
}

std::string CompactInUseText(CompactTarget target, const std::string& yearFile, const std::string& source) {
  if (target == CompactTarget::YearFile) return "数据文件“" + yearFile + "”正被别的程序使用，没有整理，请稍后再试！";
  return "数据文件“" + yearFile + "”正被别的程序使用，日志文件“" + source + "”没有整理，请稍后再试！";
}

CompactResult CompactDatabaseFile(CQvDatabase& db, CompactTarget target, const std::string& yearFile,
                                  CYearFileLock* ownLock, const CompactHooks& hooks) {
  CompactResult result;
  auto stage = [&](const char* name) {
    if (hooks.stage) hooks.stage(name);
  };
  const bool yearTarget = target == CompactTarget::YearFile;
  const std::string source = db.GetName();
  result.before = SizeOf(source);
  bool ok = true;
  bool cancelled = false;
  std::string message;
  std::error_code ec;
  {
    CExclusiveYearFileUse use(yearFile, ownLock);
    if (!db.IsOpen() || !fs::exists(source, ec)) {
      ok = false;
      message = "打开数据库文件“" + source + "” 失败！";
    } else if (!use.Granted()) {
      // Another program has the year file open, or compacts or restores it now: nothing
      // is touched.
      ok = false;
      message = CompactInUseText(target, yearFile, source);
    } else {
      // The copies compactions of earlier versions, and killed ones, left beside the file.
      (void)qvfiles::RemoveLeftoversBeside(source);
      stage("locked");
      // The program's own connection keeps no read lock the rewrite would wait for. A file
      // another program put in write-ahead-log mode goes back to the rollback journal
      // through it, before the work's connection in that mode would keep it so; while that
      // program holds it so, the compaction is refused, naming the file.
      db.CloseQueries();
      try {
        (void)db.UseRollbackJournal();
      } catch (const CQvDbException&) {
        // The compaction tells what is wrong with the file.
      }
      // What the work takes on its thread goes back to the system when it ends.
      const qvheap::WorkMemory memory;
      // The work has a connection of its own: the interface's stays the interface's.
      CQvDatabase work;
      if (const DbFileProblem p = OpenDatabaseFile(work, source); p.fault != DbFault::None) {
        ok = false;
        message = "更新数据库文件“" + source + "” 失败！\n原因：" + p.cause + "。";
      } else {
        // Under the wait box another program's lock is waited for until it is free or
        // the person stops the wait.
        work.SetBusyTimeout(INT_MAX);
        std::optional<CQvDbException> error;
        qvwork::RunWaited(yearTarget ? "正在整理当前年度数据文件，请稍候……" : "正在整理当前年度日志文件，请稍候……",
                          [&](qvwork::WorkWatch& watch) {
                            try {
                              work.CompactInPlace([&](int percent) {
                                watch.Progress(percent);
                                return watch.StopRequested();
                              });
                            } catch (const CQvDbException& e) {
                              error = e;
                            }
                          });
        work.Close();
        if (error) {
          ok = false;
          cancelled = error->IsCancelled();
          message = "更新数据库文件“" + source + "” 失败！\n原因：" + FailureCause(*error, source) +
                    "。\n文件没有改变。";
        } else {
          stage("compacted");
        }
      }
    }
  }
  if (cancelled) {
    // The person's own choice: nothing is wrong, and nothing was changed.
    result.after = result.before;
    ShowMessage(std::string(yearTarget ? "当前年度文件" : "当前日志文件") + "没有整理：操作已取消，文件没有改变。",
                MessageIcon::Information);
    return result;
  }
  if (!ok) {
    result.after = result.before;
    ShowMessage(message, MessageIcon::Warning);
    return result;
  }
  result.ok = true;
  result.after = std::min(result.before, SizeOf(source));
  if (hooks.log) hooks.log(yearTarget ? kCompactYearFileLogCode : kCompactLogFileLogCode);
  // A finished compaction is news, not a warning.
  ShowMessage(std::string(yearTarget ? "当前年度文件：“" : "当前日志文件：“") + source + "”\n" +
                  CompactSizeLines(result.before, result.after),
              MessageIcon::Information);
  return result;
}

CompactResult CompactYearFile(CQvEnvironment& env, const CompactHooks& hooks) {
  CQvDatabase& db = *env.GetDatabase();
  return CompactDatabaseFile(db, CompactTarget::YearFile, db.GetName(), &env.YearFileLock(), hooks);
}

CompactResult CompactLogFile(CQvOperationLog& log, CQvEnvironment& env, const CompactHooks& hooks) {
  if (!log.IsOn()) {
    ShowMessage("日志开关未打开！", MessageIcon::Error);
    return {};
  }
  CQvDatabase& db = *log.GetDatabase();
  if (!db.IsOpen() && !log.OpenDatabase()) {
    ShowMessage("打开当前日志文件 “" + log.GetDatabasePath() + "” 失败！", MessageIcon::None);
    return {};
  }
  return CompactDatabaseFile(db, CompactTarget::LogFile, env.GetDatabase()->GetName(), &env.YearFileLock(), hooks);
}

}  // namespace qvshell
