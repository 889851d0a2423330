/*
 * Runs one read-only query at a time on a SQLite statement. Open translates, checks, prepares and
 * binds before it stores the statement and registers with the database; OpenNative skips
 * translation and parameters. Step then moves along the rows, and the value readers look at the
 * row it stopped on, so they need a Step that returned true. Both opens start with Close, which
 * gives up the statement and the registration.
 */
#include "foundation/db/qv_query.h"

#include <sqlite3.h>

#include <algorithm>

#include "foundation/db/column_values.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_database.h"

std::string JetResultName(const char* sqliteName, int position) {
  std::string_view name = sqliteName ? sqliteName : "";
  bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  // Bytes from 0x80 up pass, so a UTF-8 name in Chinese stays as it is.
  for (unsigned char c : name)
    if (!(c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      plain = false;
  if (plain) return std::string(name);
  // "Rtrim(CsNa)" at position 2 fails on its parenthesis and becomes "Expr1002"; a null or empty
  // name ends here too.
  return "Expr" + std::to_string(1000 + position);
}

CQvQuery::~CQvQuery() { Close(); }

void CQvQuery::Open(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params) {
  Close();
  if (!db || !db->IsOpen()) throw CQvDbException("数据库没有打开");
  const jetsql::Translation& tr = db->Translate(jetSql, true);
  if (!tr.readOnly || tr.statements.size() != 1)
    throw CQvDbException("记录集只能打开查询语句：" + jetSql);
  const std::string text = tr.statements.front();
  std::vector<std::string> jetNames = tr.resultNames;
  CQvDatabase::CheckParamCount(tr.parameters, params.size(), jetSql);

  sqlite3_stmt* stmt = db->PrepareNative(text);
  // Until stmt_ is set below, Close knows nothing of this statement, so each failure path
  // finalizes it itself.
  if (!sqlite3_stmt_readonly(stmt)) {
    sqlite3_finalize(stmt);
    throw CQvDbException("记录集只能打开查询语句：" + jetSql);
  }
  try {
    db->BindParams(stmt, params);
  } catch (...) {
    sqlite3_finalize(stmt);
    throw;
  }
  const int n = sqlite3_column_count(stmt);
  // The names are taken as a whole or not at all: if the counts differ, every column is named from
  // what SQLite reports.
  if (static_cast<int>(jetNames.size()) != n) {
    jetNames.clear();
    for (int i = 0; i < n; ++i) jetNames.push_back(JetResultName(sqlite3_column_name(stmt, i), i));
  }
  db_ = db;
  stmt_ = stmt;
  names_ = std::move(jetNames);
  scratch_.assign(names_.size(), std::string());
  db->RegisterQuery(this);
}

void CQvQuery::OpenNative(CQvDatabase* db, const std::string& sqliteSql, std::vector<std::string> names) {
  Close();
  if (!db || !db->IsOpen()) throw CQvDbException("数据库没有打开");
  sqlite3_stmt* stmt = db->PrepareNative(sqliteSql);
  if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) != static_cast<int>(names.size())) {
    sqlite3_finalize(stmt);
    throw CQvDbException("记录集只能打开查询语句：" + sqliteSql);
  }
  db_ = db;
  stmt_ = stmt;
  names_ = std::move(names);
  scratch_.assign(names_.size(), std::string());
  db->RegisterQuery(this);
}

void CQvQuery::Close() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  if (db_) db_->UnregisterQuery(this);
  db_ = nullptr;
  names_.clear();
}

bool CQvQuery::Step() {
  if (!stmt_) throw CQvDbException("记录集没有打开");
  db_->RefuseWhileWaiting();
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Stepping again after this would run the statement from its first row, which is why QV_Dbset
  // keeps atLast_.
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(stmt_);
  db_->ThrowError(rc);
}

std::int32_t CQvQuery::Long(int column) const { return qvdb::ValueLong(sqlite3_column_value(stmt_, column)); }

double CQvQuery::Double(int column) const { return qvdb::ValueDouble(sqlite3_column_value(stmt_, column)); }

bool CQvQuery::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string_view CQvQuery::StoredText(int column) {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return Text(column);
  // The text is fetched before its length, so the byte count is that of the UTF-8 form.
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

std::string_view CQvQuery::Text(int column) {
  return qvdb::ValueText(sqlite3_column_value(stmt_, column), scratch_[static_cast<std::size_t>(column)]);
}

void CQvQuery::Restart() {
  if (stmt_) sqlite3_reset(stmt_);
}

int CQvQuery::IndexOf(std::string_view name) const {
  // Of columns with the same name, the first is found.
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (EqualsNoCase(names_[i], name)) return static_cast<int>(i);
  return -1;
}
