#pragma once
// The accounting tables of a year data file: their creation statements, their full
// layout (the columns every table must have once the tables are opened) and the
// account-table template shared by the chart of accounts and the item chart.

#include <string>
#include <vector>

#include "foundation/jetsql/jet_translate.h"

namespace qvacc {

/// One column of the full layout: its name and its Jet type ("CHAR(25)", "LONG", "DOUBLE").
struct ColumnSpec {
  std::string name;
  std::string type;
  [[nodiscard]] bool IsText() const { return type.starts_with("CHAR"); }
};

/// One accounting table: the statements that create it with its indexes, in order, and
/// the columns those statements give it.
struct TableSpec {
  std::string name;
  std::vector<std::string> statements;
  std::vector<ColumnSpec> columns;
};

/// The creation statements of an account table named `table` ("SUBT" or "XM") and its
/// two indexes.
[[nodiscard]] std::vector<std::string> AccountTableStatements(const std::string& table);

/// The eleven tables the accounting module keeps in every year file, in creation order:
/// AST, SUBT, P0, PRG, PM, CERCLS, AUTDIR, AUTCER, CERDIR, WBT, WBR.
[[nodiscard]] const std::vector<TableSpec>& AccountingTables();

/// The table of that name (case-insensitive); null when it is not an accounting table.
[[nodiscard]] const TableSpec* FindAccountingTable(const std::string& name);

/// Whether a stored column kind holds texts (CHAR, TEXT, MEMO).
[[nodiscard]] bool IsTextKind(jetsql::ColumnKind kind);
/// Whether a stored column kind holds numbers.
[[nodiscard]] bool IsNumberKind(jetsql::ColumnKind kind);

}  // namespace qvacc
