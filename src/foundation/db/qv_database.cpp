#include "foundation/db/qv_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <climits>
#include <filesystem>
#include <iterator>
#include <optional>
#include <thread>

#include "foundation/db/db_connection.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_query.h"
#include "foundation/gbk.h"
#include "foundation/system_error_text.h"
#include "foundation/work_files.h"

namespace {

// Translations kept per option; cleared when full (the texts of one program are a few
// thousand, but values written into texts make every text new).
constexpr std::size_t kCacheLimit = 4096;
// Longer query texts are not kept (a few of them would hold much memory).
constexpr std::size_t kCacheTextBytes = 1 << 16;

std::string TranslationMessage(const jetsql::TranslateError& err) {
  return "SQL 语句有误：" + err.message + "（位置 " + std::to_string(err.position) + "）";
}

bool IsConstraintError(int rc) { return (rc & 0xff) == SQLITE_CONSTRAINT; }

// Marks the statements run while it lives as changes of the file, whose lock waits last
// (CQvDatabase::OnLockWait).
class ChangeUnderWay {
 public:
  explicit ChangeUnderWay(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~ChangeUnderWay() { flag_ = was_; }
  ChangeUnderWay(const ChangeUnderWay&) = delete;
  ChangeUnderWay& operator=(const ChangeUnderWay&) = delete;

 private:
  bool& flag_;
  bool was_;
};

constexpr const char* kTransactionLostText = "数据库引擎已撤销进行中的事务，修改没有写入！";
constexpr const char* kCancelledText = "操作已取消，修改没有写入。";
// A wait stopped where nothing was to be written (a file opened, rows read).
constexpr const char* kReadCancelledText = "操作已取消，数据没有读取。";
constexpr const char* kBusyInUseText = "数据库正在处理另一项操作，请等它结束后再试！";
constexpr const char* kChangeInReadText = "只读的事务中不能修改数据：";
constexpr const char* kChangeInReadRefused = "只读的事务中不能修改数据！";

// Limits while a file's schema is first read: the engine parses every statement the file
// keeps, and a file from outside must not make it hold much memory doing so. The
// program's own tables are created by statements of a few kilobytes.
constexpr int kSchemaStatementBytes = 32 * 1024;
constexpr int kSchemaExpressionDepth = 100;

// The engine calls a schema statement longer than kSchemaStatementBytes malformed
// ("malformed database schema (T) - string or blob too big"): the file is sound, the
// statement only too long for a file of this program. Its object's name; nullopt for
// any other error.
std::optional<std::string> OversizedSchemaObject(const CQvDbException& e) {
  constexpr std::string_view kHead = "malformed database schema (", kTail = ") - string or blob too big";
  const std::string& text = e.Detail();
  if ((e.Code() & 0xff) != SQLITE_CORRUPT || text.rfind(kHead, 0) != 0 || text.size() < kHead.size() + kTail.size() ||
      text.compare(text.size() - kTail.size(), kTail.size(), kTail) != 0)
    return std::nullopt;
  return text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
}

}  // namespace

CQvDatabase::CQvDatabase() : schema_(std::make_unique<DbSchema>(*this)) {}

CQvDatabase::~CQvDatabase() { Close(); }

void CQvDatabase::Open(const std::string& path, bool exclusive, bool readOnly) {
  Close();
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  db_ = OpenConnection(path, flags, this);
  path_ = path;
  SetQueryGuard(guard_);
  try {
    Configure(exclusive);
  } catch (...) {
    Close();
    throw;
  }
}

void CQvDatabase::Create(const std::string& path, CreateIn where) {
  Close();
  std::error_code ec;
  if (where == CreateIn::EmptyFile) {
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status) || std::filesystem::file_size(path, ec) != 0 || ec)
      throw CQvDbException("文件不是空文件：" + path);
  } else if (std::filesystem::exists(path, ec) || ec) {
    throw CQvDbException("文件已存在：" + path);
  }
  db_ = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, this);
  path_ = path;
  try {
    Configure(false);
    // Writes the header so that the file is a database even while it has no table.
    internalPragmas_ = true;
    int rc = sqlite3_exec(db_, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    internalPragmas_ = false;
    if (rc != SQLITE_OK) ThrowError(rc);
  } catch (...) {
    Close();
    if (where == CreateIn::NewFile) std::filesystem::remove(path, ec);
    throw;
  }
}

void CQvDatabase::Configure(bool exclusive) {
  exclusive_ = false;
  if (exclusive) {
    internalPragmas_ = true;
    const int timeout = busyTimeoutMs_;
    busyTimeoutMs_ = 0;
    int rc = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr,
                          nullptr, nullptr);
    internalPragmas_ = false;
    busyTimeoutMs_ = timeout;
    if (rc != SQLITE_OK) ThrowError(rc, "独占打开失败");
    exclusive_ = true;
  }
  // Reading the schema once proves the file is a database.
  const int statementBytes = sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, kSchemaStatementBytes);
  const int expressionDepth = sqlite3_limit(db_, SQLITE_LIMIT_EXPR_DEPTH, kSchemaExpressionDepth);
  const auto restoreLimits = [&] {
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, statementBytes);
    sqlite3_limit(db_, SQLITE_LIMIT_EXPR_DEPTH, expressionDepth);
  };
  try {
    CheckSchemaVersion();
    RefuseForeignSchemaObjects();
  } catch (const CQvDbException& e) {
    restoreLimits();
    if (const std::optional<std::string> object = OversizedSchemaObject(e))
      throw CQvDbException("“" + *object + "”的结构语句太长，超过了" + std::to_string(kSchemaStatementBytes / 1024) + "KB",
                           CQvDbException::kForeignSchemaCode);
    throw;
  } catch (...) {
    restoreLimits();
    throw;
  }
  restoreLimits();
}

void CQvDatabase::RefuseForeignSchemaObjects() {
  // The program makes tables and indexes only. A trigger would run on the program's own
  // statements (another tool could make one delete every operator when SYSTAB is
  // updated); a view is refused with it, whatever it shows.
  sqlite3_stmt* stmt = PrepareNative(
      "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY rowid LIMIT 1");
  const int rc = sqlite3_step(stmt);
  std::string kind, name;
  if (rc == SQLITE_ROW) {
    kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const unsigned char* text = sqlite3_column_text(stmt, 1);
    name = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_ROW)
    throw CQvDbException("含有本软件没有建立的" + std::string(kind == "trigger" ? "触发器" : "视图") + "“" + name + "”",
                         CQvDbException::kForeignSchemaCode);
  if (rc != SQLITE_DONE) ThrowError(rc);
}

void CQvDatabase::Close() {
  for (CQvQuery* q : std::vector<CQvQuery*>(queries_)) q->Close();
  queries_.clear();
  if (versionStmt_) sqlite3_finalize(versionStmt_);
  versionStmt_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  exclusive_ = false;
  depth_ = 0;
  immediate_ = false;
  readLevel_ = 0;
  ForgetSchema();
}

void CQvDatabase::ThrowError(int rc, const std::string& context) {
  if (readLevel_ > 0 && db_ && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_READONLY)
    throw CQvDbException(kChangeInReadRefused);
  if (workLimitHit_ && (rc & 0xff) == SQLITE_INTERRUPT) {
    workLimitHit_ = false;
    throw CQvDbException("查询的运算量超过了允许的限度，已停止", CQvDbException::kWorkLimitCode);
  }
  // Stopped by the watch: an interrupted statement, or a lock wait given up.
  if (cancelHit_) {
    cancelHit_ = false;
    if ((rc & 0xff) == SQLITE_INTERRUPT || (rc & 0xff) == SQLITE_BUSY)
      throw CQvDbException(cancelledChange_ ? kCancelledText : kReadCancelledText, CQvDbException::kCancelledCode);
  }
  const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
  throw qvdb::EngineException(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), context);
}

sqlite3_stmt* CQvDatabase::PrepareNative(const std::string& sqliteSql) {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const char* end = sqliteSql.c_str() + sqliteSql.size();
  int rc = sqlite3_prepare_v2(db_, sqliteSql.c_str(), static_cast<int>(sqliteSql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) ThrowError(rc);
  // One text, one statement: whatever follows the first one is refused, not ignored.
  if (tail && std::any_of(tail, end, [](char c) { return c != ' ' && c != ';' && c != '\t' && c != '\r' && c != '\n'; })) {
    sqlite3_finalize(stmt);
    throw CQvDbException("一个 SQL 文本只能含一条语句");
  }
  if (!stmt) throw CQvDbException("SQL 文本是空的");
  return stmt;
}

void CQvDatabase::ExecNative(const std::string& sqliteSql) {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  int rc;
  {
    const ChangeUnderWay change(changing_);
    rc = sqlite3_exec(db_, sqliteSql.c_str(), nullptr, nullptr, nullptr);
  }
  // Refused by the engine before it took any lock (see ReadOnlyLevel).
  if (rc != SQLITE_OK && readLevel_ > 0 && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_READONLY)
    throw CQvDbException(kChangeInReadText + sqliteSql);
  if (rc != SQLITE_OK) ThrowError(rc);
}

bool CQvDatabase::WaitIsForAChange() const {
  // Inside a transaction of a change the write lock is held: any wait is for the commit's
  // sole use of the file.
  return changing_ || (depth_ > 0 && immediate_ && readLevel_ == 0);
}

void CQvDatabase::ReadOnlyLevel(bool on) {
  // The engine's own switch: while it is on, every statement that would change the file
  // (run through any path of the layer, prepared before or now) is refused before it
  // takes a lock. A connection that may only read needs none.
  if (sqlite3_db_readonly(db_, "main") == 1) return;
  internalPragmas_ = true;
  (void)sqlite3_exec(db_, on ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
  internalPragmas_ = false;
}

void CQvDatabase::EndingLevel() {
  if (readLevel_ > 0 && depth_ <= readLevel_) {
    readLevel_ = 0;
    ReadOnlyLevel(false);
  }
}

void CQvDatabase::ForgetSchema() {
  schema_->Clear();
  cache_[0].clear();
  cache_[1].clear();
  schemaVersion_ = -1;
}

void CQvDatabase::CheckSchemaVersion() {
  // Inside a transaction the first check takes a read lock that lasts to its end, so
  // no other connection can change the schema meanwhile; the layer's own DDL forgets
  // the schema itself.
  RefuseWhileWaiting();
  if (depth_ > 0 && versionCheckedInTrans_ && schemaVersion_ >= 0) return;
  if (depth_ > 0) versionCheckedInTrans_ = true;
  if (!versionStmt_) {
    internalPragmas_ = true;
    int rc = sqlite3_prepare_v3(db_, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT,
                                &versionStmt_, nullptr);
    internalPragmas_ = false;
    if (rc != SQLITE_OK) ThrowError(rc);
  }
  int rc = sqlite3_step(versionStmt_);
  std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(versionStmt_, 0) : -1;
  sqlite3_reset(versionStmt_);
  if (rc != SQLITE_ROW) ThrowError(rc);
  if (version != schemaVersion_) {
    ForgetSchema();
    schemaVersion_ = version;
  }
}

const jetsql::Translation& CQvDatabase::Translate(const std::string& jetSql, bool failOnError) {
  if (!db_) throw CQvDbException("数据库没有打开");
  if (jetSql.size() > jetsql::kMaxTextBytes)
    throw CQvDbException("SQL 语句太长：共 " + std::to_string(jetSql.size()) + " 个字节，最多只能有 " +
                             std::to_string(jetsql::kMaxTextBytes) + " 个字节（16 MB）！",
                         0, static_cast<int>(gbk::GbkPosOfUtf8Offset(jetSql, jetsql::kMaxTextBytes)));
  CheckSchemaVersion();
  auto& cache = cache_[failOnError ? 1 : 0];
  auto it = cache.find(jetSql);
  if (it != cache.end()) return it->second;
  jetsql::TranslateOptions options;
  options.failOnError = failOnError;
  jetsql::TranslateError err;
  schema_->readData_ = false;
  if (!jetsql::Translate(jetSql, schema_.get(), options, scratch_, err))
    throw CQvDbException(TranslationMessage(err), 0, err.position);
  // Queries repeat (the same lookup in a loop), and so do changes whose values are bound;
  // other data-changing texts carry their values and are seldom seen twice, so they are
  // not kept; nor is a crosstab, whose columns are the pivot values found now, nor a
  // very long text.
  const bool repeats = scratch_.readOnly || (scratch_.parameters > 0 && !scratch_.changesSchema);
  if (!repeats || schema_->readData_ || jetSql.size() > kCacheTextBytes) return scratch_;
  if (cache.size() >= kCacheLimit) cache.clear();
  return cache.emplace(jetSql, scratch_).first->second;
}

long CQvDatabase::Execute(const std::string& jetSql, ExecOptions options) { return Run(jetSql, {}, options); }

long CQvDatabase::Execute(const std::string& jetSql, const qvdb::SqlParams& params, ExecOptions options) {
  return Run(jetSql, params, options);
}

long CQvDatabase::Execute(const std::string& jetSql, std::initializer_list<qvdb::SqlValue> params, ExecOptions options) {
  return Run(jetSql, qvdb::SqlParams(params), options);
}

void CQvDatabase::CheckParamCount(int expected, std::size_t given, const std::string& jetSql) {
  if (static_cast<std::size_t>(expected) != given)
    throw CQvDbException("SQL 语句有 " + std::to_string(expected) + " 个参数，给出的值却有 " + std::to_string(given) +
                         " 个：" + jetSql);
}

int CQvDatabase::BindValues(sqlite3_stmt* stmt, const qvdb::SqlParams& params) {
  // The translator numbers the "?" of the Jet text (?1, ?2, ...); one statement of
  // several may hold only some of them.
  const int n = std::min(sqlite3_bind_parameter_count(stmt), static_cast<int>(params.size()));
  for (int i = 0; i < n; ++i) {
    const qvdb::SqlValue& v = params[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    switch (v.Type()) {
      case qvdb::SqlType::Null: rc = sqlite3_bind_null(stmt, i + 1); break;
      case qvdb::SqlType::Integer: rc = sqlite3_bind_int64(stmt, i + 1, v.Integer()); break;
      case qvdb::SqlType::Double: rc = sqlite3_bind_double(stmt, i + 1, v.Double()); break;
      case qvdb::SqlType::Text: {
        const std::string& t = v.Text();
        // The engine's text functions end a text at a NUL: no value may hide one.
        if (t.find('\0') != std::string::npos) throw CQvDbException("参数的文字中不能有 NUL 字符");
        rc = sqlite3_bind_text64(stmt, i + 1, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void CQvDatabase::BindParams(sqlite3_stmt* stmt, const qvdb::SqlParams& params) {
  if (const int rc = BindValues(stmt, params); rc != SQLITE_OK) ThrowError(rc, "参数无法绑定");
}

long CQvDatabase::Run(const std::string& jetSql, const qvdb::SqlParams& params, ExecOptions options) {
  const bool failOnError = HasOptions(options, dbFailOnError);
  // Nothing below translates again or clears the cache before the last use of tr.
  const jetsql::Translation& tr = Translate(jetSql, failOnError);
  if (tr.readOnly) throw CQvDbException("不能执行选择查询：" + jetSql);
  CheckParamCount(tr.parameters, params.size(), jetSql);
  // The engine rolls a transaction back by itself on some errors (a full disk, an I/O
  // error); what ran afterwards would be written at once, outside the caller's
  // transaction, and survive its rollback.
  if (depth_ > 0 && sqlite3_get_autocommit(db_))
    throw CQvDbException(kTransactionLostText, SQLITE_ABORT);
  // A change inside a transaction begun to read would need the write lock it never took
  // (and fail at once whenever another program writes).
  if (readLevel_ > 0) throw CQvDbException(kChangeInReadText + jetSql);
  const bool changesSchema = tr.changesSchema;
  // Several SQLite statements for one Jet statement succeed or fail together.
  const bool wrap = tr.statements.size() > 1;
  const ChangeUnderWay change(changing_);
  if (wrap) BeginTrans();
  bool open = wrap;
  long changed = 0;
  try {
    for (const std::string& text : tr.statements) {
      sqlite3_stmt* stmt = PrepareNative(text);
      try {
        BindParams(stmt, params);
      } catch (...) {
        sqlite3_finalize(stmt);
        throw;
      }
      // sqlite3_changes keeps the count of an earlier statement across DDL.
      const sqlite3_int64 before = sqlite3_total_changes64(db_);
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
      sqlite3_finalize(stmt);
      if (rc != SQLITE_DONE) {
        if (!failOnError && IsConstraintError(rc)) continue;
        ThrowError(rc);
      }
      if (sqlite3_total_changes64(db_) != before) changed += sqlite3_changes(db_);
    }
    if (wrap) {
      open = false;
      CommitTrans();  // a failed commit rolls back and raises
    }
  } catch (...) {
    if (open) {
      try {
        Rollback();
      } catch (...) {
        // The statement's own error is the one to report.
      }
    }
    if (changesSchema) ForgetSchema();
    throw;
  }
  if (changesSchema) ForgetSchema();
  recordsAffected_ = changed;
  return changed;
}

int& CQvDatabase::DefaultBusyTimeout() {
  static int timeout = kDefaultBusyTimeoutMs;
  return timeout;
}

std::function<void(bool)>& CQvDatabase::LockWaitHook() {
  static std::function<void(bool)> hook;
  return hook;
}

namespace {

// The engine calls the progress handler every this many virtual-machine steps.
constexpr int kStepsPerProgressCall = 1000;

int ProgressHandler(void* user) { return static_cast<CQvDatabase*>(user)->OnProgress() ? 0 : 1; }

// The pauses of the engine's own busy handler between tries of a lock, in milliseconds.
constexpr int kLockPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
// The longest pause between two turns of the interface while a lock is waited for.
constexpr int kLockPauseWithTurnsMs = 20;

// The pump, the turn of a long lock wait and their thread. Other threads (parted reads)
// only compare the thread; the functions themselves are read and written on their own
// thread alone.
struct EventPump {
  std::function<void()> pump;
  std::function<bool()> longWait;
  std::atomic<std::thread::id> thread;
};

EventPump& InstalledPump() {
  static EventPump pump;
  return pump;
}

// The interface takes its turns only on its own thread.
bool PumpsHere() {
  EventPump& installed = InstalledPump();
  return installed.thread.load(std::memory_order_relaxed) == std::this_thread::get_id() && installed.pump;
}

// A long lock wait here is the person's to end.
bool LongWaitsHere() { return PumpsHere() && InstalledPump().longWait; }

}  // namespace

std::function<void()> CQvDatabase::SetEventPump(std::function<void()> pump) {
  EventPump& installed = InstalledPump();
  installed.thread.store(std::thread::id(), std::memory_order_relaxed);
  std::function<void()> previous = std::move(installed.pump);
  installed.pump = std::move(pump);
  if (installed.pump) installed.thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  return previous;
}

std::function<bool()> CQvDatabase::SetLongLockWait(std::function<bool()> turn) {
  std::function<bool()> previous = std::move(InstalledPump().longWait);
  InstalledPump().longWait = std::move(turn);
  return previous;
}

void CQvDatabase::RefuseWhileWaiting() const {
  if (interfaceTurn_) throw CQvDbException(kBusyInUseText, CQvDbException::kBusyInUseCode);
}

bool CQvDatabase::InterfaceTurn(bool longWait) {
  // Nothing may unwind through the engine's frames below this call.
  try {
    bool stop = false;
    if (!interfaceTurn_ && (longWait ? LongWaitsHere() : PumpsHere())) {
      // Copied: it may be replaced meanwhile.
      const std::function<bool()> turn = longWait ? InstalledPump().longWait : std::function<bool()>();
      const std::function<void()> pump = longWait ? std::function<void()>() : InstalledPump().pump;
      interfaceTurn_ = true;
      try {
        if (turn) stop = turn();
        else pump();
      } catch (...) {
      }
      interfaceTurn_ = false;
    }
    return stop || (watch_ && *watch_ && (*watch_)());
  } catch (...) {
    return false;
  }
}

bool CQvDatabase::OnLockWait(int count) {
  using std::chrono::milliseconds;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) lockWaitStart_ = now;
  const long long waited = std::chrono::duration_cast<milliseconds>(now - lockWaitStart_).count();
  std::function<void(bool)>& hook = LockWaitHook();
  // A wait that has lasted kLongLockWaitMs under the interface is shown to the person with
  // "取消", and lasts until the lock is free or he stops it.
  const bool longWait = waited >= kLongLockWaitMs && !interfaceTurn_ && LongWaitsHere();
  // A change made where no person watches (a tool, a thread at work) waits as long as the
  // person under the interface would: until the lock is free, or until its watch says
  // stop. Failed after the busy timeout, it would lose work that a person's save keeps.
  const bool changeWaits = busyTimeoutMs_ >= kLongLockWaitMs && !PumpsHere() && WaitIsForAChange();
  if (waited >= busyTimeoutMs_ && !longWait && !changeWaits) {
    if (count > 0 && hook) hook(false);
    return false;
  }
  if (count == 0 && hook) hook(true);
  constexpr int kSteps = static_cast<int>(std::size(kLockPauses));
  long long pause = kLockPauses[std::min(count, kSteps - 1)];
  if (!longWait && !changeWaits) pause = std::min<long long>(pause, busyTimeoutMs_ - waited);
  // The window keeps painting: the wait goes in short pauses with the interface's turn
  // between them, not in one sleep.
  if (PumpsHere()) pause = std::min<long long>(pause, kLockPauseWithTurnsMs);
  sqlite3_sleep(static_cast<int>(pause));
  if (InterfaceTurn(longWait)) {
    cancelHit_ = true;
    cancelledChange_ = WaitIsForAChange();
    if (hook) hook(false);
    return false;
  }
  return true;
}

void CQvDatabase::UpdateProgressHandler() {
  if (!db_) return;
  if ((guard_ && guard_->workLimit > 0) || watch_)
    sqlite3_progress_handler(db_, kStepsPerProgressCall, ProgressHandler, this);
  else
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

void CQvDatabase::SetQueryGuard(const QueryGuard* guard) {
  guard_ = guard;
  work_ = 0;
  workLimitHit_ = false;
  if (!db_) return;
  UpdateProgressHandler();
  // A limit above the engine's hard bound is cut to that bound: INT_MAX restores it.
  sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, guard && guard->lengthLimit > 0 ? guard->lengthLimit : INT_MAX);
}

bool CQvDatabase::OnProgress() {
  if (guard_ && guard_->workLimit > 0) {
    work_ += kStepsPerProgressCall;
    if (work_ > guard_->workLimit) {
      workLimitHit_ = true;
      return false;
    }
  }
  if (watch_ && std::chrono::steady_clock::now() - lastTurn_ >= std::chrono::milliseconds(kEventPumpIntervalMs)) {
    const bool cancel = InterfaceTurn(false);
    lastTurn_ = std::chrono::steady_clock::now();
    if (cancel) {
      cancelHit_ = true;
      cancelledChange_ = WaitIsForAChange();
      return false;
    }
  }
  return true;
}

ScopedStatementWatch::ScopedStatementWatch(CQvDatabase& db, std::function<bool()> cancelRequested)
    : db_(db), cancelRequested_(std::move(cancelRequested)), previous_(db.watch_) {
  db_.watch_ = &cancelRequested_;
  db_.cancelHit_ = false;
  db_.lastTurn_ = std::chrono::steady_clock::now();
  db_.UpdateProgressHandler();
}

ScopedStatementWatch::~ScopedStatementWatch() {
  db_.watch_ = previous_;
  db_.cancelHit_ = false;
  db_.UpdateProgressHandler();
}

ScopedQueryGuard::ScopedQueryGuard(CQvDatabase& db, const QueryGuard& guard)
    : db_(db), previous_(db.InstalledQueryGuard()) {
  db_.SetQueryGuard(&guard);
}

ScopedQueryGuard::~ScopedQueryGuard() { db_.SetQueryGuard(previous_); }

void CQvDatabase::CheckIntegrity() {
  sqlite3_stmt* stmt = PrepareNative("PRAGMA quick_check(1)");
  const int rc = sqlite3_step(stmt);
  const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
  const std::string finding = text ? reinterpret_cast<const char*>(text) : "";
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) ThrowError(rc);
  if (finding != "ok") throw qvdb::EngineException(SQLITE_CORRUPT, finding);
}

void CQvDatabase::BeginTrans(TransactionMode mode) {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  if (readLevel_ > 0 && mode == TransactionMode::Write)
    throw CQvDbException("只读的事务中不能开始修改数据的事务");
  if (depth_ == 0 && !sqlite3_get_autocommit(db_)) {
    // A transaction the engine still holds after a rollback that failed: a new one
    // would only be a savepoint inside it and write nothing.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db_)) ThrowError(SQLITE_ERROR, "无法结束先前的事务");
  }
  // The outermost level of a change takes the write lock at once, waiting for another
  // program's writer as every statement does. Begun deferred, its first read would take
  // a read lock, and the engine never waits to turn a read lock into a write lock: its
  // first write would fail at once whenever another program writes. A transaction that
  // only reads begins deferred (a savepoint outside a transaction): it never holds the
  // write lock, so another program's change goes on beside it.
  const bool outerImmediate =
      depth_ == 0 && mode == TransactionMode::Write && sqlite3_db_readonly(db_, "main") == 0;
  ExecNative(outerImmediate ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT qv" + std::to_string(depth_ + 1));
  if (depth_ == 0) {
    versionCheckedInTrans_ = false;
    immediate_ = outerImmediate;
  }
  ++depth_;
  // A level begun to read, outermost or inside a change, lets no change through until it
  // ends.
  if (mode == TransactionMode::Read && readLevel_ == 0) {
    readLevel_ = depth_;
    ReadOnlyLevel(true);
  }
}

void CQvDatabase::CommitTrans() {
  if (depth_ == 0) throw CQvDbException("没有进行中的事务");
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  EndingLevel();
  if (sqlite3_get_autocommit(db_)) {
    // The engine has already rolled the whole transaction back: nothing of this level
    // can be written any more.
    if (--depth_ == 0) immediate_ = false;
    ForgetSchema();
    throw CQvDbException(kTransactionLostText, SQLITE_ABORT);
  }
  const std::string sql = depth_ == 1 && immediate_ ? std::string("COMMIT") : "RELEASE qv" + std::to_string(depth_);
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (depth_ == 1) AbandonTransaction(rc);
    // Releasing an inner level writes nothing; should it fail, the level still ends.
    CQvDbException error = qvdb::EngineException(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), "提交失败");
    const std::string name = "qv" + std::to_string(depth_);
    sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
    --depth_;
    ForgetSchema();
    throw error;
  }
  if (--depth_ == 0) immediate_ = false;
}

void CQvDatabase::AbandonTransaction(int rc) {
  // The engine's error is taken now; the rollback below would replace it.
  const int code = sqlite3_extended_errcode(db_);
  CQvDbException error = qvdb::EngineException(code ? code : rc, sqlite3_errmsg(db_), "提交失败，本次修改已撤销");
  // A COMMIT refused for a lock leaves the transaction open in the engine; an I/O error
  // may have ended it already.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  depth_ = 0;
  immediate_ = false;
  EndingLevel();
  ForgetSchema();
  // A commit whose lock wait the person gave up.
  if (std::exchange(cancelHit_, false)) throw CQvDbException(kCancelledText, CQvDbException::kCancelledCode);
  throw error;
}

void CQvDatabase::Rollback() {
  if (depth_ == 0) throw CQvDbException("没有进行中的事务");
  RefuseWhileWaiting();
  EndingLevel();
  std::optional<CQvDbException> error;
  // The engine may already have rolled the whole transaction back (an interrupt, an I/O
  // error, a full disk): its savepoints are gone with it, and each level still ends here.
  if (!sqlite3_get_autocommit(db_)) {
    const std::string name = "qv" + std::to_string(depth_);
    const std::string sql = depth_ == 1 && immediate_ ? std::string("ROLLBACK") : "ROLLBACK TO " + name + "; RELEASE " + name;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = qvdb::EngineException(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), "撤销修改失败");
      // The outermost level ends whatever it takes: no later work may become a
      // savepoint of a transaction that is never committed.
      if (depth_ == 1) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (sqlite3_get_autocommit(db_)) error.reset();
      }
    }
  }
  if (--depth_ == 0) immediate_ = false;
  // A rolled-back DDL leaves the cached columns wrong.
  ForgetSchema();
  if (error) throw *error;
}

void CQvDatabase::CloseQueries() {
  for (CQvQuery* q : std::vector<CQvQuery*>(queries_)) q->Close();
}

namespace {

// Pages copied per step of a watched rewrite: a few megabytes, a share told about every
// few dozen milliseconds.
constexpr int kPagesPerStep = 1024;
// A compaction whose copy another program's commit made stale is made again this many
// times at most.
constexpr int kCompactionAttempts = 3;

// Finishes a backup left unfinished (the destination's transaction is rolled back).
struct BackupHandle {
  sqlite3_backup* backup = nullptr;
  ~BackupHandle() {
    if (backup != nullptr) sqlite3_backup_finish(backup);
  }
  int Finish() { return sqlite3_backup_finish(std::exchange(backup, nullptr)); }
};

// The work file a compaction copies into could not be made in the file's folder.
[[noreturn]] void ThrowWorkFileError(const std::string& path, int error) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  throw CQvDbException("无法在文件夹“" + folder + "”中建立整理用的工作文件（" + qvfiles::SystemErrorText(error) + "）",
                       error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_CANTOPEN);
}

}  // namespace

std::uint32_t CQvDatabase::FileChangeCounter(bool lockFirst) {
  // A read lock for the while of the reading: a commit under way is waited for, and a
  // journal a killed writer left is played back before the header is read.
  if (lockFirst) {
    internalPragmas_ = true;
    int rc = sqlite3_exec(db_, "BEGIN; PRAGMA schema_version;", nullptr, nullptr, nullptr);
    internalPragmas_ = false;
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      ThrowError(rc);
    }
  }
  unsigned char bytes[4] = {};
  try {
    ReadEngineFile(EngineMainFile(db_), bytes, sizeof bytes, 24);
  } catch (...) {
    if (lockFirst) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    throw;
  }
  if (lockFirst) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void CQvDatabase::CompactInPlace(const RewriteWatch& watch) {
  if (!db_) throw CQvDbException("数据库没有打开");
  if (depth_ > 0) throw CQvDbException("事务中不能整理数据库");
  RefuseWhileWaiting();
  ++rewrites_;
  // An open recordset would keep the file's read lock, which the rewrite must not meet.
  CloseQueries();
  // The share told while the engine copies: how much of the copy is written.
  int percent = 0;
  int copyFd = -1;
  std::int64_t expectedBytes = 1;
  std::optional<ScopedStatementWatch> watching;
  if (watch)
    watching.emplace(*this, [&] {
      struct stat st {};
      if (copyFd >= 0 && ::fstat(copyFd, &st) == 0)
        percent = static_cast<int>(std::min<std::int64_t>(49, st.st_size * 50 / expectedBytes));
      return watch(percent);
    });
  for (int attempt = 1;; ++attempt) {
    // The copy is made beside the file, in a work file of the program's own: no room is
    // needed anywhere else, and a copy a killed program left is swept as a left-over.
    qvfiles::WorkFile copy(path_, "compact");
    if (!copy.IsOpen()) ThrowWorkFileError(path_, copy.Error());
    // Other writers wait while the copy is made (readers go on): a connection of its own
    // holds the file's write lock, let go of only the moment before the rewrite takes the
    // file's exclusive lock. A commit that still lands in between is found by the file's
    // change counter under that lock, before anything is written, and the copy made again.
    // (A file this connection holds exclusively has no other writer.)
    std::optional<CQvDatabase> writersOut;
    if (!exclusive_) {
      writersOut.emplace();
      writersOut->Open(path_);
      writersOut->SetBusyTimeout(busyTimeoutMs_);
      std::optional<ScopedStatementWatch> waiting;
      if (watch) waiting.emplace(*writersOut, [&] { return watch(percent); });
      writersOut->BeginTrans(TransactionMode::Write);
    }
    const std::uint32_t counter = FileChangeCounter(true);
    auto value = [&](const char* pragma) {
      sqlite3_stmt* stmt = PrepareNative(pragma);
      const int rc = sqlite3_step(stmt);
      const std::int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
      sqlite3_finalize(stmt);
      if (rc != SQLITE_ROW) ThrowError(rc);
      return v;
    };
    expectedBytes = std::max<std::int64_t>(
        1, (value("PRAGMA page_count") - value("PRAGMA freelist_count")) * value("PRAGMA page_size"));
    {
      // The copy carries every table, the key table too.
      KeyTableAccess keys(*this);
      sqlite3_stmt* into = nullptr;
      internalAttach_ = true;
      int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &into, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_bind_text(into, 1, copy.Path().c_str(), -1, SQLITE_TRANSIENT);
      copyFd = copy.Descriptor();
      if (rc == SQLITE_OK) rc = sqlite3_step(into);
      copyFd = -1;
      sqlite3_finalize(into);
      internalAttach_ = false;
      if (rc != SQLITE_DONE) ThrowError(rc);
    }
    CQvDatabase compacted;
    compacted.Open(copy.Path(), false, true);
    if (writersOut) {
      writersOut->Rollback();
      writersOut->Close();
    }
    // The copy is made and nothing of the file is locked: the moment another program's
    // commit would make it stale.
    percent = 50;
    if (watch && watch(percent)) throw CQvDbException(kCancelledText, CQvDbException::kCancelledCode);
    const bool unchanged =
        CopyPagesFrom(compacted, watch, 50, 100, [&] { return FileChangeCounter(false) == counter; });
    compacted.Close();
    copy.Remove();
    if (unchanged) return;
    if (attempt == kCompactionAttempts)
      throw CQvDbException("数据文件正被别的程序不断修改，无法整理", SQLITE_BUSY);
  }
}

void CQvDatabase::ReplaceContentFrom(CQvDatabase& source, const RewriteWatch& watch) {
  (void)CopyPagesFrom(source, watch, 0, 100, {});
}

bool CQvDatabase::CopyPagesFrom(CQvDatabase& source, const RewriteWatch& watch, int from, int to,
                                const std::function<bool()>& locked) {
  if (!db_ || !source.db_) throw CQvDbException("数据库没有打开");
  if (depth_ > 0 || source.depth_ > 0) throw CQvDbException("事务中不能替换数据库的内容");
  RefuseWhileWaiting();
  ++rewrites_;
  CloseQueries();
  source.CloseQueries();
  BackupHandle handle;
  handle.backup = sqlite3_backup_init(db_, "main", source.db_, "main");
  if (handle.backup == nullptr) ThrowError(sqlite3_extended_errcode(db_));
  // The engine takes this file's exclusive lock at the first step (through the busy
  // handler, as any statement waits) and keeps it to the last, writing every page in one
  // transaction.
  int rc = SQLITE_OK;
  if (locked) {
    // The lock alone, nothing written yet.
    rc = sqlite3_backup_step(handle.backup, 0);
    if (rc == SQLITE_OK && !locked()) return false;
  }
  bool stopped = false;
  while (rc == SQLITE_OK) {
    rc = sqlite3_backup_step(handle.backup, watch ? kPagesPerStep : -1);
    if (rc != SQLITE_OK || !watch) continue;
    const long long total = std::max(1, sqlite3_backup_pagecount(handle.backup));
    const long long done = total - sqlite3_backup_remaining(handle.backup);
    if (watch(from + static_cast<int>((to - from) * done / total))) {
      // Before the last step nothing is committed: the finish takes the pages back.
      stopped = true;
      break;
    }
  }
  const int finished = handle.Finish();
  // The engine has given the file a new schema version; the layer's view of it goes.
  ForgetSchema();
  if (stopped) throw CQvDbException(kCancelledText, CQvDbException::kCancelledCode);
  if (rc != SQLITE_DONE) ThrowError(rc);
  if (finished != SQLITE_OK) ThrowError(finished);
  return true;
}

void CQvDatabase::UseForBulkLoad(std::int64_t cacheBytes) {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  internalPragmas_ = true;
  const int rc = sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  internalPragmas_ = false;
  if (rc != SQLITE_OK) ThrowError(rc);
  SetPageCacheBytes(cacheBytes);
}

void CQvDatabase::SetPageCacheBytes(std::int64_t bytes) {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  const std::string sql = "PRAGMA cache_size = -" + std::to_string(std::max<std::int64_t>(bytes / 1024, 2000));
  internalPragmas_ = true;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  internalPragmas_ = false;
  if (rc != SQLITE_OK) ThrowError(rc);
}

void CQvDatabase::SetSortHelperThreads(int helpers) {
  if (!db_) throw CQvDbException("数据库没有打开");
  RefuseWhileWaiting();
  const std::string sql = "PRAGMA threads = " + std::to_string(std::max(helpers, 0));
  internalPragmas_ = true;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  internalPragmas_ = false;
  if (rc != SQLITE_OK) ThrowError(rc);
}

std::vector<std::string> CQvDatabase::TableNames() {
  sqlite3_stmt* stmt = PrepareNative(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "AND name <> '" + std::string(kKeyTableName) + "' ORDER BY rowid");
  std::vector<std::string> names;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) ThrowError(rc);
  return names;
}

const std::vector<jetsql::ColumnInfo>* CQvDatabase::Columns(std::string_view table) {
  if (!db_) throw CQvDbException("数据库没有打开");
  CheckSchemaVersion();
  return schema_->Columns(table);
}

void CQvDatabase::RegisterQuery(CQvQuery* q) { queries_.push_back(q); }

void CQvDatabase::UnregisterQuery(CQvQuery* q) {
  queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}
