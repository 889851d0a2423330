/*
 * Proposes a target for a copy of the open year file, remembers the chosen one in the year file
 * itself, and makes the copy through SQLite's backup interface. CopyYearFile ties the last two
 * together and shows the outcome, while CopyOpenDatabase only reports success or a reason. The
 * copy grows under a temporary name beside the target and takes the target's name by a rename
 * after the engine has closed it without error.
 */
#include "shell/year_file_copy.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/db/db_error_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/path_names.h"
#include "foundation/system_error_text.h"

namespace fs = std::filesystem;

namespace {
// The wait for another program's lock on the file being copied: 100 times 50 ms.
constexpr int kWaitMs = 50;
// A lock that stays is given up after the 100th busy answer, about 5 seconds in all.
constexpr int kWaits = 100;
}  // namespace

std::string FileNamePart(const std::string& name) {
  std::string part;
  // The cast keeps the bytes of Chinese characters: where char is signed they are negative and
  // would count as below 0x20.
  for (char c : name) part += (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '_' : c;
  return part;
}

std::string ProposedCopyPath(CQvDatabase& yearDb, const std::string& unitName, const std::string& extension) {
  CSysParam row;
  std::string folder;
  // Without a remembered row the folder stays empty and the proposal is a bare file name.
  if (row.Load(kCopyTargetCode, kCopyTargetRow, &row, &yearDb) > 0) {
    folder = GetParentFolder(row.m_strCsVal);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  }
  // Without a unit the year file's own name is used, never a nameless hidden file.
  std::string name = FileNamePart(unitName);
  if (name.empty()) name = fs::path(yearDb.GetName()).stem().string();
  return folder + name + "." + extension;
}

void RememberCopyTarget(CQvDatabase& yearDb, const std::string& target) {
  CSysParam p(&yearDb);
  ScopedTransaction tx(yearDb);
  p.Delete(kCopyTargetCode, kCopyTargetRow);
  CSysParam row;
  row.Set(kCopyTargetCode, kCopyTargetRow, "拷贝数据文件的目标位置", target);
  p.Insert(row, &yearDb, dbFailOnError);
  tx.Commit();
}

bool CopyOpenDatabase(CQvDatabase& db, const std::string& target, std::string& reason) {
  if (!db.IsOpen()) {
    reason = "没有打开的数据文件";
    return false;
  }
  std::error_code ec;
  // A target that does not exist yet gives false here, and the copy goes on; ec is not looked at.
  if (fs::equivalent(db.GetName(), target, ec)) {
    reason = "目标就是正在使用的数据文件";
    return false;
  }
  const std::string partial = target + ".qvpart";
  fs::remove(partial, ec);
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(partial.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db.Handle(), "main");
    if (backup == nullptr) {
      rc = sqlite3_extended_errcode(dest);
    } else {
      // A writer of another program holds the file for a moment: waited for as long as
      // the engine's own busy timeout, then reported.
      int waits = 0;
      do {
        // -1 asks for all remaining pages in one step; success is SQLITE_DONE, which ends the
        // loop.
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(kWaitMs);
      } while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < kWaits));
      // Must be called after a failed step too, as it frees the backup. Its result counts only
      // after SQLITE_DONE, so an earlier error is kept, and a good copy ends with rc as SQLITE_OK.
      int finish = sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = finish;
    }
  }
  // The engine's cause in the one wording of the database layer.
  if (rc != SQLITE_OK) reason = qvdb::EngineErrorCause(rc, dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc));
  // Comes after the error text was read, since that text belongs to the handle. SQLite wants the
  // handle closed even when opening failed, and closing null does nothing.
  if (sqlite3_close(dest) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    reason = "拷贝的文件无法写完";
  }
  if (rc != SQLITE_OK) {
    fs::remove(partial, ec);
    return false;
  }
  fs::rename(partial, target, ec);
  if (ec) {
    // The text is made before the remove below, which overwrites ec.
    reason = qvfiles::SystemErrorText(ec.value());
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

bool CopyYearFile(CQvDatabase& yearDb, const std::string& target) {
  // Done before the copy, so the place is remembered even if copying fails, and the copy contains
  // the new row.
  RememberCopyTarget(yearDb, target);
  std::string reason;
  if (!CopyOpenDatabase(yearDb, target, reason)) {
    ShowMessage("拷贝数据文件失败：\n" + target + "\n原因：" + reason + "！", MessageIcon::Error);
    return false;
  }
  ShowMessage("数据文件已拷贝到：\n" + target, MessageIcon::Information);
  return true;
}
