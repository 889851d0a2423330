#pragma once
// The schema the translator types its expressions against: the columns of each table
// read through PRAGMA table_info, kept until the schema version changes.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"

class CQvDatabase;

class DbSchema : public jetsql::Schema {
 public:
  explicit DbSchema(CQvDatabase& db) : db_(db) {}
  const std::vector<jetsql::ColumnInfo>* Columns(std::string_view table) override;
  std::vector<std::optional<std::string>> QueryColumn(const std::string& sqliteSelect) override;
  void Clear() { tables_.clear(); }
  // Set when a translation read table data (the pivot values of a crosstab): such a
  // translation holds the data of that moment and must not be reused.
  bool readData_ = false;

 private:
  CQvDatabase& db_;
  // Key: table name with ASCII letters folded; empty optional = no such table.
  std::map<std::string, std::optional<std::vector<jetsql::ColumnInfo>>> tables_;
};

// Quotes a name for a statement written by the layer: "name" with inner quotes doubled.
std::string QuoteName(std::string_view name);

// The layer's statement putting one row into table: INSERT INTO "table"("a", "b")
// VALUES(?1, ?2), the names quoted, the values bound in the columns' order.
std::string InsertStatement(std::string_view table, const std::vector<std::string>& columns);
