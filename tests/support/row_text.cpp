/*
 * Renders a query result as one string that a test can compare in a single assertion. NativeRows
 * prepares the SQL directly on the SQLite handle, while QueryRows goes through CQvQuery with
 * parameters; both share the same row format, so their results can be compared with each other.
 */
#include "row_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "foundation/db/qv_query.h"
#include "foundation/text_helpers.h"

namespace qvtest {

namespace {

std::string ValueText(sqlite3_stmt* s, int col) {
  switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(s, col));
    case SQLITE_FLOAT:
      // Fifteen digits hide binary rounding: 0.1 + 0.2 reads 0.3, and 2.0 reads 2, like an
      // integer.
      return FormatString("%.15g", sqlite3_column_double(s, col));  // a point in every locale
    default:
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, col)),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
  }
}

// Rows (1, NULL) and (2.5, a) become 1|NULL;2.5|a.
void AppendRow(sqlite3_stmt* s, int columns, std::string& out) {
  if (!out.empty()) out += ";";
  for (int c = 0; c < columns; ++c) out += (c ? "|" : "") + ValueText(s, c);
}

}  // namespace

std::string NativeRows(CQvDatabase& db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db.Handle());
    return {};
  }
  std::string out;
  while (sqlite3_step(s) == SQLITE_ROW) AppendRow(s, sqlite3_column_count(s), out);
  sqlite3_finalize(s);
  return out;
}

std::string QueryRows(CQvDatabase& db, const std::string& jetSelect, const qvdb::SqlParams& params) {
  CQvQuery q;
  q.Open(&db, jetSelect, params);
  std::string out;
  while (q.Step()) AppendRow(q.Statement(), q.ColumnCount(), out);
  return out;
}

}  // namespace qvtest
