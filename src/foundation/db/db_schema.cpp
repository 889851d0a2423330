/*
 * Builds quoted SQL names and insert statements, and answers the translator's questions about the
 * open database. Column lists are read from SQLite once per table and kept until Clear, while
 * QueryColumn runs its query anew on each call.
 */
#include "foundation/db/db_schema.h"

#include <sqlite3.h>

#include "foundation/db/db_connection.h"
#include "foundation/db/qv_database.h"

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    // A quote inside the name is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::string InsertStatement(std::string_view table, const std::vector<std::string>& columns) {
  std::string list, marks;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    list += (i ? ", " : "") + QuoteName(columns[i]);
    marks += (i ? ", ?" : "?") + std::to_string(i + 1);
  }
  return "INSERT INTO " + QuoteName(table) + "(" + list + ") VALUES(" + marks + ")";
}

// The returned pointer refers into the map, whose entries do not move when others are added; it is
// valid until Clear.
const std::vector<jetsql::ColumnInfo>* DbSchema::Columns(std::string_view table) {
  const std::string key = FoldAscii(table);
  auto it = tables_.find(key);
  if (it == tables_.end()) {
    sqlite3_stmt* stmt = db_.PrepareNative("SELECT name, type FROM pragma_table_info(?1)");
    sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    std::vector<jetsql::ColumnInfo> cols;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      jetsql::ColumnInfo c;
      c.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      const unsigned char* type = sqlite3_column_text(stmt, 1);
      c.declaredType = type ? reinterpret_cast<const char*>(type) : "";
      c.kind = jetsql::KindOfDeclaredType(c.declaredType, &c.size);
      cols.push_back(std::move(c));
    }
    sqlite3_finalize(stmt);
    // Raised before the entry is stored, so a failed read is not remembered as a missing table.
    if (rc != SQLITE_DONE) db_.ThrowError(rc);
    std::optional<std::vector<jetsql::ColumnInfo>> entry;
    // An unknown table yields no rows rather than an error. It is kept as an empty entry, as is
    // the key table, which is thus reported as not existing.
    if (!cols.empty() && !EqualsNoCase(table, kKeyTableName)) entry = std::move(cols);
    it = tables_.emplace(key, std::move(entry)).first;
  }
  return it->second ? &*it->second : nullptr;
}

std::vector<std::optional<std::string>> DbSchema::QueryColumn(const std::string& sqliteSelect) {
  // Set before the query runs, so even one that fails marks the translation as not reusable.
  readData_ = true;
  sqlite3_stmt* stmt = db_.PrepareNative(sqliteSelect);
  // Tested before the first step, so a statement that would write is refused without having run.
  if (!sqlite3_stmt_readonly(stmt)) {
    sqlite3_finalize(stmt);
    throw CQvDbException("只能执行查询语句");
  }
  std::vector<std::optional<std::string>> values;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // SQL NULL becomes an empty optional, distinct from an empty string.
    if (text) values.emplace_back(reinterpret_cast<const char*>(text));
    else values.emplace_back(std::nullopt);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) db_.ThrowError(rc);
  return values;
}
