#pragma once
// A read-only query on a database: the Jet text translated, prepared, and its result
// columns named the way Jet names them (a plain column by its name, an alias by the
// alias, any other expression "Expr1000" plus its position), found by name without
// regard to case. A statement that could change data is refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/db/sql_value.h"

struct sqlite3_stmt;
class CQvDatabase;

class CQvQuery {
 public:
  CQvQuery() = default;
  ~CQvQuery();
  CQvQuery(const CQvQuery&) = delete;
  CQvQuery& operator=(const CQvQuery&) = delete;

  // params: the values of the text's "?", in text order; they stay bound across Restart.
  // Raises CQvDbException: translation error, not a query, a parameter list whose length
  // is not the number of "?", engine error.
  void Open(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params = {});
  // For the layer itself: opens a SQLite text it wrote (a query), its result columns
  // named by `names`. Raises like Open.
  void OpenNative(CQvDatabase* db, const std::string& sqliteSql, std::vector<std::string> names);
  // Finalizes the statement; harmless when not open. Also called by the database when
  // it closes.
  void Close();
  bool IsOpen() const { return stmt_ != nullptr; }

  // Moves to the next row: true on a row, false after the last one. Raises on error.
  bool Step();
  // Runs the query again from its start (the next Step gives the first row).
  void Restart();

  int ColumnCount() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string>& Names() const { return names_; }
  // Index of a result column by Jet name, case-insensitive; -1 when there is none.
  int IndexOf(std::string_view name) const;
  // The current row's values, read straight from the statement with the conversions of
  // column_values.h (a NULL gives qvdb::kNullLong, qvdb::kNullDouble or ""). A text
  // stays valid until the next Step or Text of the same column.
  [[nodiscard]] std::int32_t Long(int column) const;
  [[nodiscard]] double Double(int column) const;
  [[nodiscard]] std::string_view Text(int column);
  // Whether the current row's value is NULL (which the readers above turn into a value).
  [[nodiscard]] bool IsNull(int column) const;
  // A text as stored, its trailing blanks kept (Text drops them); any other value as Text
  // gives it. Valid as long as a text of Text.
  [[nodiscard]] std::string_view StoredText(int column);
  sqlite3_stmt* Statement() const { return stmt_; }
  CQvDatabase* Database() const { return db_; }

 private:
  CQvDatabase* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<std::string> names_;
  std::vector<std::string> scratch_;  // per column: a number read as text
};

// The Jet name of a result column when the translator gave none: a name SQLite reports
// that is a plain identifier is kept, anything else is "Expr1000" plus the position.
std::string JetResultName(const char* sqliteName, int position);
