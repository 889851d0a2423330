/*
 * Opens an in-memory database, registers the Jet functions on it and turns query results into text
 * for comparison. Column does the work for Eval, which adds SELECT to a bare expression. Failures
 * come back as values, so a test can expect them.
 */
#include "jet_test_db.h"

#include <gtest/gtest.h>

#include <charconv>

#include "foundation/jetsql/jet_functions.h"

namespace {

std::string Show(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, col));
      std::string s(buf, r.ptr);
      // to_chars writes 3.0 as "3", which would look like an integer. The 'e' leaves exponents
      // alone and the 'n' leaves inf and nan alone.
      if (s.find_first_of(".en") == std::string::npos) s += ".0";
      return s;
    }
    default:
      return "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, col))) + "'";
  }
}

}  // namespace

JetTestDb::JetTestDb() {
  EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
  EXPECT_EQ(jetsql::RegisterJetFunctions(db_), SQLITE_OK);
}

JetTestDb::~JetTestDb() { sqlite3_close(db_); }

std::string JetTestDb::Exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return "";
  std::string message = err ? err : "?";
  sqlite3_free(err);
  return message;
}

std::vector<std::string> JetTestDb::Column(const std::string& query) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, query.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    // SQLite sets the statement to null when preparing fails, so there is nothing to finalize.
    out.push_back("error: " + std::string(sqlite3_errmsg(db_)));
    return out;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) out.push_back(Show(st, 0));
  if (rc != SQLITE_DONE) out.push_back("error: " + std::string(sqlite3_errmsg(db_)));
  sqlite3_finalize(st);
  return out;
}

std::string JetTestDb::Eval(const std::string& exprOrQuery) {
  bool query = exprOrQuery.rfind("SELECT ", 0) == 0;
  std::vector<std::string> rows = Column(query ? exprOrQuery : "SELECT " + exprOrQuery);
  if (rows.empty()) return "<no row>";
  // An error after some rows stands last, and it must win over the first row.
  return rows.back().rfind("error: ", 0) == 0 ? rows.back() : rows.front();
}
