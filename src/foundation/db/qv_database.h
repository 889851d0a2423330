#pragma once
// One open database file: the object every table operation of the program goes
// through. Jet SQL texts are translated before SQLite sees them; statements run with
// Jet's execution options; transactions nest. The object stays the same across close
// and reopen (compaction, restore and re-keying reopen it while others hold pointers).

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/db/db_exception.h"
#include "foundation/db/exec_options.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"

struct sqlite3;
struct sqlite3_stmt;
class CQvQuery;
class DbSchema;

/// Limits for queries whose text comes from outside the program (the formulas of report
/// files from other units): a bound on the engine's work per statement and columns that
/// may not be read. Installed for the duration of one query with ScopedQueryGuard.
struct QueryGuard {
  /// Virtual-machine steps one statement may take (about a thousand steps per row read);
  /// 0: no bound. A statement over the bound fails with IsWorkLimit().
  long long workLimit = 0;
  /// Bytes one text or blob a statement makes or reads may hold (the engine's length
  /// limit while the guard is installed); 0: the engine's own bound.
  int lengthLimit = 0;
  /// (table, column) pairs, compared without regard to case, that a statement may not
  /// read; a statement naming one fails. (The layer's key table is never readable.)
  std::vector<std::pair<std::string, std::string>> hiddenColumns;
};

// Recordset open types, accepted for source compatibility (every recordset is a dynaset).
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;

// Where CQvDatabase::Create makes its database: a new file, or an empty one made for it.
enum class CreateIn { NewFile, EmptyFile };

/// What an outermost transaction does with the file. Write takes the file's write lock at
/// its start, waiting for another program's writer as any statement does (under the
/// interface as a long wait, see CQvDatabase::SetLongLockWait), so that a change
/// that reads before it writes cannot fail halfway on the lock (the engine never waits to
/// turn a read lock into a write lock). Read only reads: it begins deferred, takes a read
/// lock with its first read and sees the file as it was then until it ends, beside another
/// program's open write transaction (only that program's commit waits for the read to
/// end). A Read transaction refuses every change and every Write level inside it.
enum class TransactionMode { Write, Read };

/// How far a long rewrite of a file is (CQvDatabase::CompactInPlace, ReplaceContentFrom),
/// told on the rewriting thread about every CQvDatabase::kEventPumpIntervalMs and between
/// the pauses of its lock waits: the share done, 0 to 100. It answers true when the person
/// asks to stop: the file then keeps its old content and the rewrite raises
/// CQvDbException with IsCancelled().
using RewriteWatch = std::function<bool(int percent)>;

class CQvDatabase {
 public:
  CQvDatabase();
  ~CQvDatabase();
  CQvDatabase(const CQvDatabase&) = delete;
  CQvDatabase& operator=(const CQvDatabase&) = delete;

  // Opens an existing file (never creates one). exclusive: no other connection may use
  // the file while this one has it open. Raises CQvDbException on failure; a sound file
  // whose schema holds a trigger, a view or a statement over 32 KB is refused with
  // kForeignSchemaCode, never called damaged.
  void Open(const std::string& path, bool exclusive = false, bool readOnly = false);
  // Creates a new, empty file and opens it; raises when the file exists or cannot be made.
  // CreateIn::EmptyFile makes the database in an empty file made for it (a work file of
  // qvfiles::WorkFile, which keeps its lock): a file that is not empty, not a regular file
  // or a link is refused untouched, and a failure leaves the file to its maker.
  void Create(const std::string& path, CreateIn where = CreateIn::NewFile);
  // Closes the file; open recordsets on it are closed first. Harmless when not open.
  void Close();
  /// Closes the recordsets open on the database (they read nothing more and let go of
  /// the file's read lock), as Close and the rewrites of the file do.
  void CloseQueries();
  bool IsOpen() const { return db_ != nullptr; }
  // The path of the open file ("" when closed).
  const std::string& GetName() const { return path_; }
  bool IsExclusive() const { return exclusive_; }

  // Runs one Jet statement that is not a query. With dbFailOnError a refused row rolls
  // the statement back and raises; without it refused rows are skipped silently (other
  // errors still raise). Returns the number of rows changed. params: the values of the
  // text's "?", in text order (see sql_value.h); their number must be that of the "?".
  // A statement the translator turns into several runs as one transaction; when its
  // commit fails, it is rolled back and the error raised (see CommitTrans).
  long Execute(const std::string& jetSql, ExecOptions options = dbFailOnError);
  long Execute(const std::string& jetSql, const qvdb::SqlParams& params, ExecOptions options = dbFailOnError);
  // A braced list binds ({1.5, code}, {7}), never an option.
  long Execute(const std::string& jetSql, std::initializer_list<qvdb::SqlValue> params,
               ExecOptions options = dbFailOnError);
  long GetRecordsAffected() const { return recordsAffected_; }

  // Transactions nest: each inner level is a savepoint. The outermost level begins as
  // `mode` says (see TransactionMode); on a read-only connection it always only reads. A
  // Write level inside a Read level raises, and while a Read level lasts (outermost, or
  // inside a Write transaction) every change raises, whichever way it is run (Execute,
  // ExecNative, a statement prepared by the layer), before it takes any lock.
  void BeginTrans(TransactionMode mode = TransactionMode::Write);
  // Ends the innermost level; the outermost one writes the work to the file. When that
  // fails (another program still reading after the busy timeout, a full disk, an I/O
  // error) the whole transaction is rolled back, the depth is 0 again and the error is
  // raised: the work is lost and the caller is told, never left pending. A failed inner
  // level (the engine already rolled everything back) ends that level and raises.
  void CommitTrans();
  // Rolls the innermost level back (also when the engine already rolled it back itself).
  void Rollback();
  int TransactionDepth() const { return depth_; }

  // How long a statement waits for another program's lock before it fails (from the
  // next wait on). A change of the file made where the interface takes no turns (a tool,
  // a thread at work, a program without windows) waits, from a timeout of
  // kLongLockWaitMs on, as long as a person under the interface would (see
  // SetLongLockWait): until the lock is free, or until a ScopedStatementWatch says stop.
  // Reads keep the timeout.
  static constexpr int kDefaultBusyTimeoutMs = 5000;
  /// The busy timeout every database object starts with (kDefaultBusyTimeoutMs unless
  /// set otherwise).
  [[nodiscard]] static int& DefaultBusyTimeout();
  void SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
  [[nodiscard]] int BusyTimeout() const { return busyTimeoutMs_; }

  /// Told true whenever a statement (or an opening) of any database begins to wait for
  /// another program's lock, before the first pause, so that the interface shows at once
  /// that the program waits; told false when such a wait ends in vain (the statement
  /// then fails as busy) or is cancelled. Empty: nothing is told.
  [[nodiscard]] static std::function<void(bool waiting)>& LockWaitHook();

  /// Installs the interface's turn while the program waits for the engine: a function
  /// that lets the windows paint and the timers run and returns at once (what it lets
  /// the person do meanwhile is its business). It is called between the short pauses of
  /// every wait for another program's lock, and about every kEventPumpIntervalMs of the
  /// work of a statement run under a ScopedStatementWatch; only on the thread that
  /// installed it (a wait on another thread just sleeps). While it runs, the database
  /// whose statement waits refuses every other use (the engine allows none): such a call
  /// raises CQvDbException (kBusyInUseCode). Returns the function installed before; an
  /// empty one removes it.
  static std::function<void()> SetEventPump(std::function<void()> pump);
  static constexpr int kEventPumpIntervalMs = 40;

  /// Installs the interface's part in a long wait for another program's lock (beside the
  /// event pump, by qvui::DatabaseEventPump): once a wait on the pump's thread has lasted
  /// kLongLockWaitMs, `turn` is called between its pauses in place of the pump (it shows
  /// a box offering "取消" and lets the windows go on) and returns true once the person
  /// asks to stop. Such a wait lasts past the busy timeout, until the lock is free or the
  /// person stops it: the statement then raises CQvDbException with IsCancelled(), and
  /// the engine takes back what it did. The wait tells `turn` nothing when it ends: the
  /// interface takes its box away when its turns stop coming. While `turn` runs, the
  /// waiting database refuses every other use, as during the pump's turn. A busy timeout
  /// shorter than kLongLockWaitMs is never passed. Returns the function installed before;
  /// an empty one removes it.
  static std::function<bool()> SetLongLockWait(std::function<bool()> turn);
  static constexpr int kLongLockWaitMs = 1000;

  /// Compacts the open file in place: the engine's VACUUM INTO a work file beside it
  /// (every table, index, row and value as they are, the file's key included; room is
  /// needed only in the file's own folder, none in the engine's temporary folder), which
  /// is then copied in as ReplaceContentFrom does. The file is rewritten under the
  /// engine's exclusive lock, waiting for other programs' locks as any statement does, and
  /// stays where it is: another program that has it open waits meanwhile and goes on with
  /// the compacted content. A program that commits between the copy and the rewrite is
  /// found out under the lock, before anything is written, and the copy is made again, so
  /// nothing it committed is lost. A program killed meanwhile leaves the old content
  /// whole (the engine's journal takes it back at the next opening; the work file is
  /// swept as a left-over). Not inside a transaction; open recordsets are closed first.
  /// watch (see RewriteWatch) is told the share done, the copy up to 50, the rewrite from
  /// there. Raises CQvDbException on failure (busy, cancelled, a full disk: the file
  /// unchanged); a work file that cannot be made raises with the folder's name and the
  /// system's cause (SQLITE_FULL for a full disk, else SQLITE_CANTOPEN).
  void CompactInPlace(const RewriteWatch& watch = {});
  /// How many times this object rewrote its file whole (CompactInPlace,
  /// ReplaceContentFrom, tried or done): part of qvdb::ChangeStamp, since the engine
  /// counts neither as a change.
  [[nodiscard]] std::int64_t Rewrites() const { return rewrites_; }
  /// Replaces the whole content of the open file by that of source (another open
  /// database, only read) through the engine's backup interface, in one write
  /// transaction under the engine's exclusive lock of this file, with the same waits
  /// and the same safety as CompactInPlace: the file is never replaced, and a failure or
  /// a kill leaves the old content whole. Not inside a transaction (of either database);
  /// open recordsets are closed first. With a watch the pages go in steps, the lock held
  /// from the first to the last, and the watch is told the share done after each;
  /// stopped before the last, the file keeps its old content. Raises CQvDbException on
  /// failure.
  void ReplaceContentFrom(CQvDatabase& source, const RewriteWatch& watch = {});

  /// Makes the open file a scratch file filled in one go (a restore's new content, copied
  /// into its target before anyone relies on it): its commits do not wait for the disk
  /// (a crash leaves only a work file) and its page cache holds up to cacheBytes. Not in
  /// a transaction.
  void UseForBulkLoad(std::int64_t cacheBytes);

  /// Sets the page cache of the connection to about `bytes` (at least 2 MiB); also in a
  /// transaction. The engine sorts (the making of an index) in pieces of the cache's
  /// size, written to its temporary folder and merged.
  void SetPageCacheBytes(std::int64_t bytes);
  /// Lets the engine sort (the making of an index) on up to `helpers` threads besides the
  /// calling one; 0 sorts on the calling thread alone, as a connection starts.
  void SetSortHelperThreads(int helpers);

  /// Installs a guard for the queries that follow (nullptr removes it); the caller keeps
  /// it alive while installed. The work is counted afresh from each installation.
  /// Prefer ScopedQueryGuard.
  void SetQueryGuard(const QueryGuard* guard);
  [[nodiscard]] const QueryGuard* InstalledQueryGuard() const { return guard_; }

  // Runs the engine's quick check of the whole file. Raises CQvDbException when the
  // check finds the file damaged (code SQLITE_CORRUPT, the check's first finding as the
  // detail) or cannot even run (a damaged first page, a lock).
  void CheckIntegrity();

  // Names of the user tables, in creation order (the layer's own tables are left out).
  std::vector<std::string> TableNames();
  // Columns of a table (case-insensitive name), nullptr when there is no such table.
  // Cached per schema version.
  const std::vector<jetsql::ColumnInfo>* Columns(std::string_view table);

  // Translates a Jet text (queries are cached by text and option while the schema is
  // unchanged). The result stays valid until the next translation or schema change.
  // Raises CQvDbException with the position on a text the translator refuses.
  const jetsql::Translation& Translate(const std::string& jetSql, bool failOnError);

  // --- for the layer itself -------------------------------------------------------
  sqlite3* Handle() const { return db_; }
  // Prepares a statement written by the layer (not Jet SQL); raises on error.
  sqlite3_stmt* PrepareNative(const std::string& sqliteSql);
  // Runs a statement written by the layer; raises on error.
  void ExecNative(const std::string& sqliteSql);
  // Throws the connection's current error as CQvDbException.
  [[noreturn]] void ThrowError(int rc, const std::string& context = std::string());
  // Raises when a text with `expected` "?" is given another number of values.
  static void CheckParamCount(int expected, std::size_t given, const std::string& jetSql);
  // Binds the values to ?1, ?2, ... of a prepared statement (those it holds); raises on error.
  void BindParams(sqlite3_stmt* stmt, const qvdb::SqlParams& params);
  // BindParams for a statement of any connection, from any thread: the engine's code of
  // the first value it refused (SQLITE_OK when none); raises only for a text holding a NUL.
  static int BindValues(sqlite3_stmt* stmt, const qvdb::SqlParams& params);
  void RegisterQuery(CQvQuery* q);
  void UnregisterQuery(CQvQuery* q);
  // While set, the authorizer lets the layer's own pragmas through.
  bool internalPragmas_ = false;
  // While set, the authorizer lets the layer's own databases be attached and detached
  // (the engine's scratch database of an in-place compaction, a qvdb::RowLoader's memory
  // databases).
  bool internalAttach_ = false;

  // The progress handler: false stops the statement (the installed guard's work limit
  // is reached, or the watch's cancellation asked for).
  bool OnProgress();
  // The busy handler: whether to try the lock again after the count-th wait of one
  // locking attempt (pauses as the engine's own handler, up to the busy timeout).
  bool OnLockWait(int count);
  // Raises (kBusyInUseCode) while the interface has its turn inside a statement of this
  // database.
  void RefuseWhileWaiting() const;
  // While set, the authorizer lets statements reach the key table (only the layer's key
  // code sets it, through KeyTableAccess).
  bool keyAccess_ = false;

 private:
  void Configure(bool exclusive);
  // Raises (kForeignSchemaCode) when the schema holds a trigger or a view.
  void RefuseForeignSchemaObjects();
  long Run(const std::string& jetSql, const qvdb::SqlParams& params, ExecOptions options);
  // After a failed outermost commit: roll back whatever the engine still holds, forget
  // every level, and raise the commit's error.
  [[noreturn]] void AbandonTransaction(int rc);
  void CheckSchemaVersion();
  void ForgetSchema();
  // Switches the engine's refusal of every change on or off (while a level begun to read
  // lasts).
  void ReadOnlyLevel(bool on);
  // Before the innermost level ends: a level begun to read ends with it.
  void EndingLevel();
  // Whether a lock wait now is one of a change of the file (see OnLockWait).
  [[nodiscard]] bool WaitIsForAChange() const;
  // Copies source's pages into the file (see ReplaceContentFrom), telling watch the share
  // done between from and to. locked, when given, is asked once this file's exclusive
  // lock is held and before any page is written: false gives the copy up (nothing
  // written) and the answer is false.
  bool CopyPagesFrom(CQvDatabase& source, const RewriteWatch& watch, int from, int to,
                     const std::function<bool()>& locked);
  // The file's change counter (its header's bytes 24-27), read through the engine's own
  // file: every commit of any program changes it. Read under a lock (this connection's
  // own, or one taken for the reading when lockFirst).
  std::uint32_t FileChangeCounter(bool lockFirst);

  sqlite3* db_ = nullptr;
  std::string path_;
  bool exclusive_ = false;
  int busyTimeoutMs_ = DefaultBusyTimeout();
  int depth_ = 0;
  bool immediate_ = false;  // the outermost level is a BEGIN IMMEDIATE, not a savepoint
  bool changing_ = false;  // a statement changing the file runs (Execute, ExecNative)
  int readLevel_ = 0;       // the depth of the outermost level begun to read; 0: none
  std::int64_t rewrites_ = 0;  // own rewrites of the whole file (CompactInPlace, ReplaceContentFrom)
  long recordsAffected_ = 0;
  std::int64_t schemaVersion_ = -1;
  sqlite3_stmt* versionStmt_ = nullptr;
  std::unique_ptr<DbSchema> schema_;
  bool versionCheckedInTrans_ = false;
  std::unordered_map<std::string, jetsql::Translation> cache_[2];
  jetsql::Translation scratch_;
  std::vector<CQvQuery*> queries_;
  const QueryGuard* guard_ = nullptr;
  long long work_ = 0;
  bool workLimitHit_ = false;

  friend class ScopedStatementWatch;
  // Installs the engine's progress handler while a guard's work limit or a watch needs it.
  void UpdateProgressHandler();
  // The interface's turn on its own thread: the installed event pump, or for a long lock
  // wait the long wait's turn; true when the person asks to stop (the long wait's turn or
  // the watch's cancellation).
  bool InterfaceTurn(bool longWait);
  const std::function<bool()>* watch_ = nullptr;  // the installed watch's question
  bool cancelHit_ = false;      // a statement was stopped because the watch asked so
  bool cancelledChange_ = false;  // ... and it was part of a change (else it only read)
  bool interfaceTurn_ = false;  // the event pump runs inside a statement of this database
  std::chrono::steady_clock::time_point lastTurn_;
  std::chrono::steady_clock::time_point lockWaitStart_;
};

/// A statement the person watches and may stop (a maintainer's own statement that may
/// run for minutes): while the object lives, the statements run on the database give the
/// interface its turn (CQvDatabase::SetEventPump) about every kEventPumpIntervalMs of
/// their work and between the pauses of a lock wait, and ask cancelRequested after each
/// turn. Once it says true, the statement stops and raises CQvDbException with
/// IsCancelled(), also while it waits for a lock; the engine takes back what the
/// statement did (a change inside a transaction takes the whole transaction with it),
/// and the caller rolls his transaction back. A watch made inside another stands for it
/// until it goes.
class ScopedStatementWatch {
 public:
  ScopedStatementWatch(CQvDatabase& db, std::function<bool()> cancelRequested);
  ~ScopedStatementWatch();
  ScopedStatementWatch(const ScopedStatementWatch&) = delete;
  ScopedStatementWatch& operator=(const ScopedStatementWatch&) = delete;

 private:
  CQvDatabase& db_;
  std::function<bool()> cancelRequested_;
  const std::function<bool()>* previous_;
};

/// Installs a query guard on a database for the life of the object and puts the one
/// installed before back afterwards.
class ScopedQueryGuard {
 public:
  ScopedQueryGuard(CQvDatabase& db, const QueryGuard& guard);
  ~ScopedQueryGuard();
  ScopedQueryGuard(const ScopedQueryGuard&) = delete;
  ScopedQueryGuard& operator=(const ScopedQueryGuard&) = delete;

 private:
  CQvDatabase& db_;
  const QueryGuard* previous_;
};
