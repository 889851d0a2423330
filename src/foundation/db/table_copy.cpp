/*
 * Copies table rows from one SQLite database to another, value by value through prepared
 * statements. CopyTable settles the column order once and builds its statements from it: a read on
 * the source, an insert on the target and, with keys, a count that finds rows already there.
 * BindValue feeds both target statements, so a key is tested in the form in which it is stored.
 * CopyDatabaseTables opens two files and runs CopyTable for each table, stopping at the first
 * failure.
 */
#include "foundation/db/table_copy.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>

#include "foundation/db/db_files.h"
#include "foundation/db/db_schema.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/jetsql/jet_translate.h"

namespace {

enum class Group { Integer, Double, Text };

struct Column {
  std::string name;
  Group group;
  bool key;
};

// Finalizes a statement when it goes out of scope.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

// The value as it would be written in SQL, for the progress text.
std::string ValueText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return "Null";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_value_double(v));
      return std::string(buf, r.ptr);
    }
    default:
      return jetsql::QuoteLiteral(reinterpret_cast<const char*>(sqlite3_value_text(v)));
  }
}

void BindValue(sqlite3_stmt* stmt, int index, sqlite3_value* v, Group group) {
  // Blanks are cut only from a text in a Text column: "A1  " is bound as "A1", while a NULL or a
  // number goes through unchanged.
  if (group == Group::Text && sqlite3_value_type(v) == SQLITE_TEXT) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    int n = sqlite3_value_bytes(v);
    while (n > 0 && p[n - 1] == ' ') --n;
    // SQLite copies the bytes at once, since v lasts only until the read statement moves on.
    sqlite3_bind_text(stmt, index, p, n, SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_value(stmt, index, v);
  }
}

}  // namespace

bool CopyTable(CQvDatabase* source, CQvDatabase* target, const std::string& table,
               const CopyProgress& progress, const std::vector<std::string>& keys) {
  if (!source || !target || !source->IsOpen() || !target->IsOpen()) return false;
  if (!TableExists(source, table) || !TableExists(target, table)) return false;

  const auto* info = source->Columns(table);
  if (!info || info->empty()) return false;
  std::vector<Column> cols;
  // One pass per group puts integers first, then doubles, then texts, each group in table order.
  for (Group g : {Group::Integer, Group::Double, Group::Text}) {
    for (const auto& c : *info) {
      Group cg;
      switch (c.kind) {
        case jetsql::ColumnKind::Short:
        case jetsql::ColumnKind::Long:
        case jetsql::ColumnKind::Counter: cg = Group::Integer; break;
        case jetsql::ColumnKind::Double: cg = Group::Double; break;
        case jetsql::ColumnKind::Text: cg = Group::Text; break;
        default: return false;  // a column this copy cannot carry refuses the whole copy
      }
      if (cg != g) continue;
      bool key = false;
      // A key name that fits no column is passed over; if none fits, rows are copied without the
      // key test.
      for (const std::string& k : keys) key = key || EqualsNoCase(k, c.name);
      cols.push_back({c.name, cg, key});
    }
  }

  std::string list, params, keyCond;
  int nKeys = 0;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    if (i) {
      list += ", ";
      params += ", ";
    }
    list += QuoteName(cols[i].name);
    params += "?" + std::to_string(i + 1);
    if (cols[i].key) {
      // IS: a NULL key matches a NULL key; the column's collation decides texts.
      if (nKeys > 0) keyCond += " AND ";
      ++nKeys;
      // Keys have numbers of their own: if the second and fourth columns are keys, they are ?1 and
      // ?2 here.
      keyCond += QuoteName(cols[i].name) + " IS ?" + std::to_string(nKeys);
    }
  }
  const std::string quotedTable = QuoteName(table);

  Stmt read, insert, count;
  try {
    read.s = source->PrepareNative("SELECT " + list + " FROM " + quotedTable);
  } catch (const CQvDbException&) {
    return false;
  }
  try {
    // A target lacking one of the source's columns is refused here, before a row is written.
    insert.s = target->PrepareNative("INSERT INTO " + quotedTable + "(" + list + ") VALUES(" + params + ")");
  } catch (const CQvDbException&) {
    return false;
  }
  if (nKeys > 0) count.s = target->PrepareNative("SELECT count(*) FROM " + quotedTable + " WHERE " + keyCond);

  // One transaction for speed; rows written before a refused one or an error stay, as
  // without it.
  ScopedTransaction tx(target);
  bool ok = true;
  try {
    int rc;
    while ((rc = sqlite3_step(read.s)) == SQLITE_ROW) {
      std::string keyText;
      if (nKeys > 0) {
        int k = 0;
        for (std::size_t i = 0; i < cols.size(); ++i) {
          if (!cols[i].key) continue;
          sqlite3_value* v = sqlite3_column_value(read.s, static_cast<int>(i));
          BindValue(count.s, ++k, v, cols[i].group);
          keyText += ValueText(v) + "  ";
        }
      }
      // Called before the key test, so skipped rows advance the display too.
      if (progress) progress(keyText);
      if (nKeys > 0) {
        int crc = sqlite3_step(count.s);
        long n = crc == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(count.s, 0)) : 0;
        sqlite3_reset(count.s);
        if (crc != SQLITE_ROW) target->ThrowError(crc);
        // Rows inserted earlier in this run count as well, so of two source rows with the same key
        // the first is kept.
        if (n > 0) continue;
      }
      for (std::size_t i = 0; i < cols.size(); ++i)
        BindValue(insert.s, static_cast<int>(i + 1), sqlite3_column_value(read.s, static_cast<int>(i)), cols[i].group);
      int irc = sqlite3_step(insert.s);
      sqlite3_reset(insert.s);
      if (irc != SQLITE_DONE) {
        ok = false;
        break;
      }
    }
    // The loop also ends when reading fails; just SQLITE_DONE means that the last row was reached.
    if (ok && rc != SQLITE_DONE) ok = false;
  } catch (...) {
    // Without this commit the destructor of tx would roll back the rows already copied.
    tx.Commit();
    throw;
  }
  tx.Commit();
  return ok;
}

std::string CopyDatabaseTables(const std::string& sourcePath, const std::string& targetPath) {
  CQvDatabase source, target;
  if (!OpenDatabase(&source, sourcePath)) return "打开 “" + sourcePath + "” 失败！";
  std::error_code ec;
  if (!std::filesystem::exists(targetPath, ec)) return "“" + targetPath + "” 不存在！";
  if (!OpenDatabase(&target, targetPath)) return "打开 “" + targetPath + "” 失败！";
  std::string result;
  std::string current;
  try {
    // No keys are given, so rows already in the target are not skipped, and tables copied before a
    // failure stay.
    for (const std::string& name : source.TableNames()) {
      current = name;
      if (!CopyTable(&source, &target, name)) {
        result = "拷贝表 “" + name + "” 失败！";
        break;
      }
    }
  } catch (const CQvDbException&) {
    result = "拷贝表 “" + current + "” 失败！";
  }
  source.Close();
  target.Close();
  return result;
}
