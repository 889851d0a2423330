#include "shell/compaction.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "shell/db_file_fault.h"
#include "shell/file_replace.h"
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

}  // namespace

std::string CompactSizeLines(std::uint64_t before, std::uint64_t after) {
  return FormatString("\t整理前：%llu个字节\n\t整理后：%llu个字节\n\t压缩了：%llu个字节",
                      static_cast<unsigned long long>(before), static_cast<unsigned long long>(after),
                      static_cast<unsigned long long>(before - after));
}

CompactResult CompactDatabaseFile(CQvDatabase& db, CompactTarget target, const std::string& yearFile,
                                  CYearFileLock* ownLock, const CompactHooks& hooks) {
  CompactResult result;
  auto stage = [&](const char* name) {
    if (hooks.stage) hooks.stage(name);
  };
  auto wait = [&](bool on) {
    if (hooks.wait) hooks.wait(on);
  };
  const bool yearTarget = target == CompactTarget::YearFile;
  const std::string source = db.GetName();
  wait(true);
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
      // Another program has the year file open, or compacts or restores it now.
      ok = false;
      message = "删除数据库文件“" + source + "” 失败！\n可能是别人正在使用该数据文件。";
    } else {
      // The copies compactions of earlier versions wrote beside the file and left when
      // they were killed.
      (void)qvfiles::RemoveLeftoversBeside(source);
      stage("locked");
      // The file is rewritten where it is, under the engine's own lock: a program of
      // the engine that has it open without the year file's lock waits meanwhile and
      // goes on with the compacted file, never with a file taken from under it.
      try {
        db.CompactInPlace();
        stage("compacted");
      } catch (const CQvDbException& e) {
        ok = false;
        cancelled = e.IsCancelled();
        message = "更新数据库文件“" + source + "” 失败！\n原因：" + qvdb::CauseText(e) + "。";
      }
    }
  }
  wait(false);
  if (!db.IsOpen() && !OpenDatabase(&db, source)) {
    ShowMessage(std::string(yearTarget ? "打开当前年度文件 “" : "打开当前日志文件 “") + source + "” 失败！",
                MessageIcon::None);
    if (hooks.endProgram) hooks.endProgram(1);
    return result;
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
    ShowMessage(message, MessageIcon::None);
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
