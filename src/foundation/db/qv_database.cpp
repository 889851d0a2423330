#include "foundation/db/qv_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "foundation/db/db_connection.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_query.h"
#include "foundation/gbk.h"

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

}  // namespace

CQvDatabase::CQvDatabase() : schema_(std::make_unique<DbSchema>(*this)) {}

CQvDatabase::~CQvDatabase() { Close(); }

void CQvDatabase::Open(const std::string& path, bool exclusive, bool readOnly) {
  Close();
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  db_ = OpenConnection(path, flags, this);
  path_ = path;
  try {
    Configure(exclusive);
  } catch (...) {
    Close();
    throw;
  }
}

void CQvDatabase::Create(const std::string& path) {
  Close();
  std::error_code ec;
  if (std::filesystem::exists(path, ec) || ec)
    throw CQvDbException("文件已存在：" + path);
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
    std::filesystem::remove(path, ec);
    throw;
  }
}

void CQvDatabase::Configure(bool exclusive) {
  exclusive_ = false;
  if (exclusive) {
    internalPragmas_ = true;
    sqlite3_busy_timeout(db_, 0);
    int rc = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr,
                          nullptr, nullptr);
    internalPragmas_ = false;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc != SQLITE_OK) ThrowError(rc, "独占打开失败");
    exclusive_ = true;
  }
  // Reading the schema once proves the file is a database.
  CheckSchemaVersion();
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
  ForgetSchema();
}

void CQvDatabase::ThrowError(int rc, const std::string& context) {
  const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
  std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  std::string msg = qvdb::EngineErrorMessage(code, detail);
  if (!context.empty()) msg = context + "：" + msg;
  throw CQvDbException(msg, code, -1, std::move(detail));
}

sqlite3_stmt* CQvDatabase::PrepareNative(const std::string& sqliteSql) {
  if (!db_) throw CQvDbException("数据库没有打开");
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
  int rc = sqlite3_exec(db_, sqliteSql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowError(rc);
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
  // Queries repeat (the same lookup in a loop); data-changing texts carry their values
  // and are seldom seen twice, so they are not kept; nor is a crosstab, whose columns
  // are the pivot values found now.
  if (!scratch_.readOnly || schema_->readData_ || jetSql.size() > kCacheTextBytes) return scratch_;
  if (cache.size() >= kCacheLimit) cache.clear();
  return cache.emplace(jetSql, scratch_).first->second;
}

long CQvDatabase::Execute(const std::string& jetSql, int options) {
  const bool failOnError = (options & dbFailOnError) != 0;
  // Nothing below translates again or clears the cache before the last use of tr.
  const jetsql::Translation& tr = Translate(jetSql, failOnError);
  if (tr.readOnly) throw CQvDbException("不能执行选择查询：" + jetSql);
  const bool changesSchema = tr.changesSchema;
  // Several SQLite statements for one Jet statement succeed or fail together.
  const bool wrap = tr.statements.size() > 1;
  if (wrap) BeginTrans();
  long changed = 0;
  try {
    for (const std::string& text : tr.statements) {
      sqlite3_stmt* stmt = PrepareNative(text);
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
  } catch (...) {
    if (wrap) Rollback();
    if (changesSchema) ForgetSchema();
    throw;
  }
  if (wrap) CommitTrans();
  if (changesSchema) ForgetSchema();
  recordsAffected_ = changed;
  return changed;
}

void CQvDatabase::BeginTrans(bool immediate) {
  const bool outerImmediate = immediate && depth_ == 0;
  ExecNative(outerImmediate ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT qv" + std::to_string(depth_ + 1));
  if (depth_ == 0) {
    versionCheckedInTrans_ = false;
    immediate_ = outerImmediate;
  }
  ++depth_;
}

void CQvDatabase::CommitTrans() {
  if (depth_ == 0) throw CQvDbException("没有进行中的事务");
  ExecNative(depth_ == 1 && immediate_ ? std::string("COMMIT") : "RELEASE qv" + std::to_string(depth_));
  --depth_;
}

void CQvDatabase::Rollback() {
  if (depth_ == 0) throw CQvDbException("没有进行中的事务");
  // The engine may already have rolled the whole transaction back (an interrupt, an I/O
  // error, a full disk): its savepoints are gone with it, and each level still ends here.
  if (!sqlite3_get_autocommit(db_)) {
    if (depth_ == 1 && immediate_) {
      ExecNative("ROLLBACK");
    } else {
      const std::string name = "qv" + std::to_string(depth_);
      ExecNative("ROLLBACK TO " + name + "; RELEASE " + name);
    }
  }
  --depth_;
  // A rolled-back DDL leaves the cached columns wrong.
  ForgetSchema();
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
