#include "foundation/db/db_connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/event_pump.h"
#include "foundation/db/qv_database.h"
#include "foundation/jetsql/jet_functions.h"
#include "foundation/regular_file.h"

namespace {

// The engine's internal flag of its join-filter optimization (SQLITE_BloomFilter).
constexpr unsigned kBloomFilterOptimization = 0x00080000;

// Pragmas that only read; anything else is the layer's own business.
bool IsReadingPragma(std::string_view name, const char* arg) {
  static constexpr std::string_view kInspect[] = {"table_info", "table_xinfo", "index_list",
                                                  "index_info", "index_xinfo", "foreign_key_list"};
  static constexpr std::string_view kValues[] = {"schema_version", "user_version", "data_version",
                                                 "page_count", "page_size", "freelist_count",
                                                 "encoding", "integrity_check", "quick_check"};
  const std::string folded = FoldAscii(name);
  for (std::string_view p : kInspect)
    if (folded == p) return true;
  if (arg != nullptr && folded != "integrity_check" && folded != "quick_check") return false;
  for (std::string_view p : kValues)
    if (folded == p) return true;
  return false;
}

// The table an action touches, as the engine names it for that action; nullptr for
// actions on no table.
const char* TouchedTable(int action, const char* a1, const char* a2) {
  switch (action) {
    case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_TABLE: case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE: case SQLITE_CREATE_VIEW: case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_VIEW: case SQLITE_DROP_TEMP_VIEW: case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE:
    case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE: case SQLITE_READ: case SQLITE_ANALYZE:
      return a1;
    case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TEMP_INDEX: case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER: case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_ALTER_TABLE:
    case SQLITE_PRAGMA:  // the pragma's argument, e.g. table_info(x)
      return a2;
    default:
      return nullptr;
  }
}

int Authorize(void* user, int action, const char* a1, const char* a2, const char*, const char*) {
  auto* owner = static_cast<CQvDatabase*>(user);
  // The key table holds the file's password check: no statement but the layer's own key
  // code may read, change, drop or shadow it.
  if (!(owner && owner->keyAccess_)) {
    const char* table = TouchedTable(action, a1, a2);
    if (table && EqualsNoCase(table, kKeyTableName)) return SQLITE_DENY;
  }
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      // Only the layer's own: the engine's scratch database of an in-place compaction
      // (CompactInPlace) and the memory databases of a row loader.
      return owner && owner->internalAttach_ ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
      if (owner && owner->internalPragmas_) return SQLITE_OK;
      return a1 && IsReadingPragma(a1, a2) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
      if (owner && a1 && owner->InstalledQueryGuard()) {
        const QueryGuard& guard = *owner->InstalledQueryGuard();
        for (const auto& [table, column] : guard.hiddenColumns)
          if (EqualsNoCase(a1, table) && a2 && EqualsNoCase(a2, column)) return SQLITE_DENY;
      }
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      if (a2 && EqualsNoCase(a2, "load_extension")) return SQLITE_DENY;
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

// The devices the engine opens itself: its random source, and the null device it puts
// in place of a closed standard input, output or error, so that no file of its own
// becomes descriptor 0, 1 or 2 (qvtool run with its input closed). Neither ever waits.
bool IsEngineDevice(const char* path) {
  return std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
}

// The engine's own open(): opens what it asks for as a plain open() does, never waiting
// for what is no file. A name that is a pipe nobody writes into, or a terminal, would
// hold a plain open() until someone comes: it is looked at without being opened and
// refused (qvfiles::OpenLookedAt) unless it is something the engine may open: a regular
// file, a folder (opened to flush a journal's entry) or one of its own devices. A regular
// file is opened with the engine's flags alone, so that an open for writing waits, as a
// plain one does, for another holder's lease to be given back (a file server's oplock):
// opened without waiting it would be refused, and the engine would take the file for
// read-only. It is the engine's one open() of the file, called where the engine would
// call open() itself, so the descriptor is the engine's; the look names the file only,
// and closing it drops none of the engine's locks. Its devices are looked at the same
// way before they are opened, so nothing else under their names is ever opened.
//
// Only the open of a connection's database file (OpenConnection) waits for a lease with the
// turns of the thread's lease wait (qvfiles::SetLeaseWait): an open in the middle of a
// statement (a journal) must not give the interface a turn that could use the connection.
// A file whose lease the open gave up on, or whose wait the person stopped, is not opened
// read-only in its place when the engine tries that next: it would be taken for a file
// that may only be read.
thread_local bool t_connecting = false;
thread_local std::string t_leaseRefused;

int OpenWithoutWaiting(const char* path, int flags, int mode) {
  if (IsEngineDevice(path)) return qvfiles::OpenCharacterDevice(path, flags, static_cast<mode_t>(mode));
  if (!t_leaseRefused.empty()) {
    const bool again = (flags & O_ACCMODE) == O_RDONLY && t_leaseRefused == path;
    t_leaseRefused.clear();
    if (again) {
      errno = EWOULDBLOCK;
      return -1;
    }
  }
  if (!t_connecting) {
    const qvfiles::ScopedLeaseWait plain(nullptr);
    return qvfiles::OpenLookedAt(AT_FDCWD, path, flags, static_cast<mode_t>(mode));
  }
  const int fd = qvfiles::OpenLookedAt(AT_FDCWD, path, flags, static_cast<mode_t>(mode));
  if (fd < 0 && errno == EWOULDBLOCK) t_leaseRefused = path;
  return fd;
}

// The exception of an open that ended a wait for another holder's lease, if it did.
void RaiseLeaseRefusal(qvfiles::LeaseWaitStep step) {
  if (step == qvfiles::LeaseWaitStep::Stop)
    throw CQvDbException(qvdb::kStoppedReadText, CQvDbException::kCancelledCode);
  if (step == qvfiles::LeaseWaitStep::GiveUp)
    throw CQvDbException(std::string("数据文件") + qvfiles::kLeaseNotGivenBack + "，暂时不能打开！", SQLITE_BUSY);
}

// The names of the files the engine keeps beside a database, with what each is.
constexpr struct {
  const char* suffix;
  const char* what;
} kCompanions[] = {{"-journal", "回滚日志"}, {"-wal", "预写日志"}, {"-shm", "共享内存文件"}};

// Puts OpenWithoutWaiting in place of the engine's open() (once, before its first file).
bool EngineOpensWithoutWaiting() {
  sqlite3_vfs* unix = sqlite3_vfs_find("unix");
  return unix != nullptr && unix->iVersion >= 3 && unix->xSetSystemCall != nullptr &&
         unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutWaiting)) == SQLITE_OK;
}

// Waits for another connection's lock as the engine's own timeout does (growing pauses
// up to the owner's busy timeout; the owner tells the hook and gives the interface its
// turns).
int WaitForLock(void* user, int count) { return user && static_cast<CQvDatabase*>(user)->OnLockWait(count) ? 1 : 0; }

}  // namespace

sqlite3* OpenConnection(const std::string& path, int flags, CQvDatabase* owner, const char* vfs) {
  // Without this each connection makes and writes its first twenty page cache slots at
  // once (about 90 KB of fresh memory), though a program start reads a few pages of each
  // of its four files; the slots are now made as pages come. Only before the engine's
  // first use: later the call is refused and changes nothing.
  static const bool slotsOnDemand = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  (void)slotsOnDemand;
  static const bool withoutWaiting = EngineOpensWithoutWaiting();
  (void)withoutWaiting;
  // Told with the file's name; looked at without a descriptor of its own, whose closing
  // would drop the engine's locks of this process on a file it has open already.
  if (const std::string kind = qvfiles::NotRegularFile(path); !kind.empty())
    throw CQvDbException("“" + path + "”" + kind + "，不能作为数据库打开", SQLITE_CANTOPEN);
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  {
    // A lease of another holder on the file is waited for with the interface's turns (or
    // given up at once by an owner that does not wait: a busy timeout of 0).
    std::optional<qvfiles::ScopedLeaseWait> noWait;
    if (owner != nullptr && owner->BusyTimeout() <= 0)
      noWait.emplace([](long long) { return qvfiles::LeaseWaitStep::GiveUp; });
    (void)qvfiles::TakeLeaseRefusal();
    t_connecting = true;
    rc = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
    t_connecting = false;
    t_leaseRefused.clear();
  }
  const qvfiles::LeaseWaitStep lease = qvfiles::TakeLeaseRefusal();
  if (rc != SQLITE_OK) {
    CQvDbException error = qvdb::EngineException(db ? sqlite3_extended_errcode(db) : rc,
                                                 db ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
                                                 "无法打开数据库 “" + path + "”");
    sqlite3_close_v2(db);
    RaiseLeaseRefusal(lease);
    throw error;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr);
  sqlite3_busy_handler(db, WaitForLock, owner);
  // The engine's join filters (Bloom filters, from 3.38) hash a text by its length, so a
  // join of texts equal under JETTEXT but differing in trailing blanks lost its rows;
  // the filter is switched off (the mask names the optimizations to disable).
  sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilterOptimization);
  rc = jetsql::RegisterJetFunctions(db);
  if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(db, Authorize, owner);
  if (rc != SQLITE_OK) {
    CQvDbException error = qvdb::EngineException(rc, sqlite3_errmsg(db), "无法准备数据库连接");
    sqlite3_close_v2(db);
    throw error;
  }
  return db;
}

std::optional<CQvDbException> CompanionRefusal(const std::string& path, int code) {
  const qvdb::EngineFault fault = qvdb::FaultOfCode(code);
  if (path.empty() || (fault != qvdb::EngineFault::CannotOpen && fault != qvdb::EngineFault::IoError))
    return std::nullopt;
  for (const auto& c : kCompanions) {
    const std::string name = path + c.suffix;
    if (const std::string kind = qvfiles::NotRegularFile(name); !kind.empty())
      return CQvDbException(std::string(c.what) + "“" + name + "”" + kind + "！", code);
  }
  return std::nullopt;
}

sqlite3_file* EngineMainFile(sqlite3* db) {
  sqlite3_file* file = nullptr;
  const int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
  if (rc != SQLITE_OK || file == nullptr || file->pMethods == nullptr)
    throw qvdb::EngineException(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc, "no file", "读数据文件出错");
  return file;
}

void ReadEngineFile(sqlite3_file* file, void* into, std::size_t bytes, std::uint64_t offset) {
  const int rc = file->pMethods->xRead(file, into, static_cast<int>(bytes), static_cast<sqlite3_int64>(offset));
  if (rc != SQLITE_OK) throw qvdb::EngineException(rc, sqlite3_errstr(rc), "读数据文件出错");
}
