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

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

std::uint64_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<std::uint64_t>(size);
}

// The compacted copy of the open database into the work file copy, with the file's
// permissions; "" or the cause.
std::string WriteCompactedCopy(CQvDatabase& db, const qvfiles::WorkFile& copy) {
  try {
    db.CompactInto(copy.Path());
  } catch (const CQvDbException& e) {
    return qvdb::CauseText(e);
  }
  struct stat st {};
  if (::stat(db.GetName().c_str(), &st) == 0) ::fchmod(copy.Descriptor(), st.st_mode & 07777);
  return {};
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
  std::uint64_t after = 0;
  bool ok = true;
  std::string message;
  bool replaced = false;
  std::error_code ec;
  {
    CExclusiveYearFileUse use(yearFile, ownLock);
    // The copy is a work file beside the source: a file of the person's, whatever its
    // name, is never taken for it, and one a killed compaction left is removed here.
    qvfiles::WorkFile copy;
    if (!db.IsOpen() || !fs::exists(source, ec)) {
      ok = false;
      message = "打开数据库文件“" + source + "” 失败！";
    } else if (!use.Granted()) {
      // Another program has the file open (or compacts it now): its copy is left alone.
      ok = false;
      message = "删除数据库文件“" + source + "” 失败！\n可能是别人正在使用该数据文件。";
    } else {
      (void)qvfiles::RemoveLeftoversBeside(source);
      copy = qvfiles::WorkFile(source, "compact", 0600);
      if (!copy.IsOpen()) {
        ok = false;
        message = "在“" + FolderOf(source) + "”中创建整理用的副本失败！\n原因：" +
                  qvfiles::SystemErrorText(copy.Error()) + "。";
      } else if (std::string cause = WriteCompactedCopy(db, copy); !cause.empty()) {
        ok = false;
        message = "创建 “" + copy.Path() + "” 失败！\n原因：" + cause + "。";
      }
    }
    if (ok) {
      after = SizeOf(copy.Path());
      stage("copied");
      if (result.before > after) {
        db.Close();
        std::string cause;
        if (!ReplaceWithFile(copy, source, cause)) {
          ok = false;
          message = "更新数据库文件“" + source + "” 失败！\n原因：" + cause + "。";
        } else {
          replaced = true;
          stage("replaced");
        }
      }
    }
    if (replaced && yearTarget) {
      // The lock held the replaced file: the program holds the new one from now on.
      if (ownLock != nullptr && ownLock->IsHeld()) {
        ownLock->ReleaseRemovedFile();
        (void)ownLock->Acquire(source, YearFileLockMode::Shared);
      } else {
        use.FileRemoved();
      }
    }
    // A copy that did not take the file's place goes (with the engine's files beside it).
    copy.Remove();
  }
  wait(false);
  if (!db.IsOpen() && !OpenDatabase(&db, source)) {
    ShowMessage(std::string(yearTarget ? "打开当前年度文件 “" : "打开当前日志文件 “") + source + "” 失败！",
                MessageIcon::None);
    if (hooks.endProgram) hooks.endProgram(1);
    return result;
  }
  if (!ok) {
    result.after = result.before;
    ShowMessage(message, MessageIcon::None);
    return result;
  }
  result.ok = true;
  result.after = std::min(result.before, after);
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
