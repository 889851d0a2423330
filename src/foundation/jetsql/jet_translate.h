#pragma once
// Translation of Jet SQL texts (written by the program and by users) into SQLite texts
// with Jet's meaning. Tokenizer -> parser -> typing against the live schema -> rewrites
// -> emitter. Literal contents are never rewritten.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jetsql {

// The Jet kind of a column, read back from its declared SQLite type.
enum class ColumnKind { Unknown, Text, Memo, Long, Short, Byte, Double, Single, Currency, Date, Bool, Counter, Binary, LongBinary };

struct ColumnInfo {
  std::string name;
  std::string declaredType;  // as stored in the SQLite schema, e.g. "CHAR(25)", "LONG", "DOUBLE"
  ColumnKind kind = ColumnKind::Unknown;
  int size = 0;              // CHAR(n): n (GBK bytes); otherwise 0
};

// What the translator may ask of the database it translates for.
class Schema {
 public:
  virtual ~Schema() = default;
  // The columns of a table (case-insensitive name), or nullptr when no such table.
  virtual const std::vector<ColumnInfo>* Columns(std::string_view table) = 0;
  // Runs a read-only SQLite query and returns its first column as texts (NULL as
  // nullopt); used by Transform ... Pivot to read the pivot values.
  virtual std::vector<std::optional<std::string>> QueryColumn(const std::string& sqliteSelect) = 0;
};

struct TranslateOptions {
  // Without fail-on-error, Insert and Update get OR IGNORE: refused rows are skipped.
  bool failOnError = true;
};

struct Translation {
  std::vector<std::string> statements;  // SQLite texts, run in this order (usually one)
  bool readOnly = false;                // a plain query (Select / Union / Transform)
  bool changesSchema = false;           // DDL: cached schema information is stale after it
  std::vector<std::string> resultNames; // Jet names of the result columns of a query
  int parameters = 0;                   // number of "?" in the Jet text; emitted as ?1, ?2, ...
};

struct TranslateError {
  std::string message;  // short text
  int position = 0;     // byte offset in the GBK form of the Jet text
};

// The longest Jet text accepted (UTF-8 bytes). Translation holds a tree node for every
// literal, name and operator, so memory grows with the text; longer texts are refused.
inline constexpr std::size_t kMaxTextBytes = 16u << 20;

// Translates one Jet statement. Returns false and fills err when the text is not a
// statement this layer accepts (syntax, a second statement, an unknown function, a text
// longer than kMaxTextBytes ...).
// schema may be null: then types are unknown and text + text becomes jet_add().
//
// - Columns() is asked for every table a statement names, on every call: answer from a
//   cache. QueryColumn() is called during the call, only for Transform ... Pivot without
//   an In list. Either may translate again (re-entry is safe); Translate is thread-safe.
// - statements: one text, except Select ... Into (CREATE TABLE, then INSERT ... SELECT).
// - resultNames (queries only): alias, plain column name (without table), or Expr1000 +
//   position; a * stands for its table's columns, or "*" when the schema does not know them.
// - Jet's true is -1: a truth value used as a value is emitted as -(condition), so
//   jet_like must return SQLite's 1 / 0 (or NULL) like a comparison.
// - A "?" stands for a value bound when the statement runs. The n-th "?" of the text is
//   emitted as ?n, so rewrites that repeat or move an expression keep its value; a
//   statement of several texts binds in each the numbers it holds. "?" is refused in data
//   definition and in Transform, where the value would be needed now.
bool Translate(std::string_view jetSql, Schema* schema, const TranslateOptions& options,
               Translation& out, TranslateError& err);

// Quotes a text value as a Jet text literal: single quotes, inner quotes doubled.
std::string QuoteLiteral(std::string_view text);

// A text as a Like pattern that matches only itself: the pattern characters * ? # and [
// are put in brackets (a code "A#" must not select "A1-1"). Quote or bind the result.
[[nodiscard]] std::string LikeLiteral(std::string_view text);

// The Jet kind of a column from its declared SQLite type (as PRAGMA table_info gives it,
// e.g. "CHAR(25)", "LONG", "LONGTEXT", "INTEGER" for an auto-increment column); Jet
// synonyms are understood too. *size (when not null) gets n for CHAR(n) and BINARY(n)
// (255 without n), 0 otherwise. Unknown for a type this layer does not know.
ColumnKind KindOfDeclaredType(std::string_view declaredType, int* size);

}  // namespace jetsql
