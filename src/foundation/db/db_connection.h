#pragma once
// Opening and hardening of one SQLite connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/db/qv_database.h"

struct sqlite3;
struct sqlite3_file;

// How long a statement waits for another program's lock before it fails.
constexpr int kBusyTimeoutMs = CQvDatabase::kDefaultBusyTimeoutMs;
// The layer's own table holding the salted hash of the file's database password.
constexpr const char* kKeyTableName = "QvDbKey";

// Opens a connection with the given sqlite3_open_v2 flags and prepares it for Jet SQL:
// double-quoted strings off, defensive mode, no extensions, an authorizer refusing
// ATTACH, DETACH, extension loading, pragmas that change the file, and every statement
// that touches the key table (unless the owner's keyAccess_ is set), a wait for other
// programs' locks of the owner's busy timeout (CQvDatabase::OnLockWait: LockWaitHook is
// told when one begins, the interface takes its turns between short pauses), and the Jet
// functions and text collation. A path that names something other than a regular file
// (a named pipe, a device, a folder) is refused before the engine sees it, naming the
// file; and every file the engine itself opens, now or later (the database, its
// journals), is looked at before it is opened and refused unless it is a regular file
// (or the folder it syncs, its random source or the null device it fills a closed
// standard descriptor with), so that a name swapped for a pipe meanwhile cannot hold the
// program in open(); a regular file is opened as a plain open() opens it (waiting for a
// lease another holder gives back). vfs: the engine's file system to open it through
// (nullptr: the default one). Raises CQvDbException on failure.
// A lease another holder has on the file is waited for with the turns of the thread's
// lease wait (qvfiles::SetLeaseWait; none: as a plain open waits), or given up at once when
// the owner's busy timeout is 0; a wait the turn ended raises IsCancelled() when the person
// stopped it, else a busy error naming the lease.
sqlite3* OpenConnection(const std::string& path, int flags, CQvDatabase* owner, const char* vfs = nullptr);

// The error of an engine that could not open or read one of the files it keeps beside
// the database at path (its rollback journal "-journal", "-wal", "-shm") because the name
// holds no regular file (a named pipe, a folder, a device): that file named with what it
// is ("回滚日志“<path>-journal”是一个命名管道（FIFO），不是普通文件！"), with code as
// its code. nullopt for any other error (code of another kind, the names regular files or
// nothing).
[[nodiscard]] std::optional<CQvDbException> CompanionRefusal(const std::string& path, int code);

// Lets the statements prepared and run while it lives reach the key table of db. Only
// the layer's key code uses it.
class KeyTableAccess {
 public:
  explicit KeyTableAccess(CQvDatabase& db) : db_(db), was_(db.keyAccess_) { db_.keyAccess_ = true; }
  ~KeyTableAccess() { db_.keyAccess_ = was_; }
  KeyTableAccess(const KeyTableAccess&) = delete;
  KeyTableAccess& operator=(const KeyTableAccess&) = delete;

 private:
  CQvDatabase& db_;
  bool was_;
};

// The engine's own open file of db's main database: reading through it opens no second
// descriptor of the file (whose closing would drop the engine's locks of this process).
// Raises CQvDbException when the engine has no file open.
sqlite3_file* EngineMainFile(sqlite3* db);
// Reads bytes at offset of such a file into into. Raises CQvDbException on failure (a
// file shorter than asked too).
void ReadEngineFile(sqlite3_file* file, void* into, std::size_t bytes, std::uint64_t offset);
