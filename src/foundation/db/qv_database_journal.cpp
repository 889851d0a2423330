// CQvDatabase: the file's journal (the rollback journal the program keeps its files in,
// brought back when another program set write-ahead-log mode), the durability of a
// rewrite's commit, and where the engine's temporary files go.

#include <sqlite3.h>

#include <string>

#include "foundation/db/db_connection.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scratch_beside.h"

namespace {

// The journal mode the connection found at its last read ("delete", "wal", ...).
std::string JournalMode(CQvDatabase& db) {
  db.internalPragmas_ = true;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db.Handle(), "PRAGMA journal_mode", -1, &stmt, nullptr);
  db.internalPragmas_ = false;
  if (rc != SQLITE_OK) db.ThrowError(rc);
  rc = sqlite3_step(stmt);
  const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
  const std::string mode = text ? reinterpret_cast<const char*>(text) : "";
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) db.ThrowError(rc);
  return mode;
}

}  // namespace

const char* CQvDatabase::ScratchVfs() const {
  return scratchBeside_.empty() ? nullptr : qvdb::ScratchVfsBeside(scratchBeside_);
}

bool CQvDatabase::UseRollbackJournal() {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  // A read first: the engine takes up a mode another program has set since the last one.
  CheckSchemaVersion();
  if (JournalMode(*this) != "wal") return true;
  if (depth_ > 0 || sqlite3_db_readonly(db_, "main") == 1) return false;
  // Leaving the mode needs the file alone for a moment: not waited for, another program
  // that holds it open in that mode keeps it so.
  const int timeout = busyTimeoutMs_;
  busyTimeoutMs_ = 0;
  internalPragmas_ = true;
  const int rc = sqlite3_exec(db_, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  internalPragmas_ = false;
  busyTimeoutMs_ = timeout;
  // Refused for a lock, or for a statement of this connection still reading: the mode
  // stays. Any other failure (a full disk while the log goes into the file) is raised.
  if (const int kind = rc & 0xff;
      kind != SQLITE_OK && kind != SQLITE_BUSY && kind != SQLITE_LOCKED && kind != SQLITE_ERROR)
    ThrowError(rc);
  return JournalMode(*this) != "wal";
}

void CQvDatabase::RequireRollbackJournal() {
  if (!UseRollbackJournal()) RefuseWriteAheadLog();
}

void CQvDatabase::RefuseWriteAheadLog() const {
  // Its commits go into a log beside the file and leave the file's header as it was: a
  // rewrite could not tell them, and would write over them.
  throw CQvDbException("数据文件“" + path_ +
                           "”正被别的程序以预写日志（WAL）方式使用，这时改写它会丢掉那个程序写入的数据，"
                           "请先关闭那个程序再试",
                       SQLITE_BUSY);
}

bool CQvDatabase::HeaderSaysWriteAheadLog() {
  sqlite3_file* file = EngineMainFile(db_);
  sqlite3_int64 size = 0;
  if (const int rc = file->pMethods->xFileSize(file, &size); rc != SQLITE_OK)
    throw qvdb::EngineException(rc, sqlite3_errstr(rc), "读数据文件出错");
  if (size < 100) return false;  // no header yet: a new file
  unsigned char versions[2] = {};
  ReadEngineFile(file, versions, sizeof versions, 18);
  return versions[0] == 2 || versions[1] == 2;
}

int CQvDatabase::SetSynchronous(int level) {
  if (!db_) return -1;
  int before = -1;
  internalPragmas_ = true;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA synchronous", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    before = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  if (level >= 0) {
    const std::string set = "PRAGMA synchronous = " + std::to_string(level);
    (void)sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr);
  }
  internalPragmas_ = false;
  return before;
}
