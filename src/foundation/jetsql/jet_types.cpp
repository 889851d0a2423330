/*
 * Maps type names to column kinds and writes a kind back as SQLite column text. Going in,
 * KindOfDeclaredType trims the declared text, splits it into its first word and an optional size
 * in parentheses, and looks the word up in the synonym table. Going out, AppendDeclaredType
 * appends the type with its collation, check or key clause. The two directions must stay in step,
 * because a column's kind is recovered from the first word that was written.
 */
#include "foundation/jetsql/jet_types.h"

#include <cstdlib>

#include "foundation/jetsql/jet_names.h"

namespace jetsql {
namespace detail {
namespace {

struct TypeName {
  const char* name;
  ColumnKind kind;
};

// Each name occurs once, so row order does not affect a lookup. A repeated name would be hidden by
// its earlier row, since the scan returns the first hit.
constexpr TypeName kJetTypes[] = {
    {"CHAR", ColumnKind::Text},         {"TEXT", ColumnKind::Text},
    {"VARCHAR", ColumnKind::Text},      {"STRING", ColumnKind::Text},
    {"ALPHANUMERIC", ColumnKind::Text}, {"CHARACTER", ColumnKind::Text},
    {"MEMO", ColumnKind::Memo},         {"LONGTEXT", ColumnKind::Memo},
    {"LONGCHAR", ColumnKind::Memo},     {"NOTE", ColumnKind::Memo},
    {"LONG", ColumnKind::Long},         {"INTEGER", ColumnKind::Long},
    {"INT", ColumnKind::Long},          {"INTEGER4", ColumnKind::Long},
    {"SHORT", ColumnKind::Short},       {"SMALLINT", ColumnKind::Short},
    {"INTEGER2", ColumnKind::Short},    {"BYTE", ColumnKind::Byte},
    {"TINYINT", ColumnKind::Byte},      {"INTEGER1", ColumnKind::Byte},
    {"DOUBLE", ColumnKind::Double},     {"FLOAT", ColumnKind::Double},
    {"FLOAT8", ColumnKind::Double},     {"NUMBER", ColumnKind::Double},
    {"NUMERIC", ColumnKind::Double},    {"SINGLE", ColumnKind::Single},
    {"REAL", ColumnKind::Single},       {"FLOAT4", ColumnKind::Single},
    {"IEEESINGLE", ColumnKind::Single}, {"CURRENCY", ColumnKind::Currency},
    {"MONEY", ColumnKind::Currency},    {"DATETIME", ColumnKind::Date},
    {"DATE", ColumnKind::Date},         {"TIME", ColumnKind::Date},
    {"TIMESTAMP", ColumnKind::Date},    {"BIT", ColumnKind::Bool},
    {"YESNO", ColumnKind::Bool},        {"LOGICAL", ColumnKind::Bool},
    {"LOGICAL1", ColumnKind::Bool},     {"BOOLEAN", ColumnKind::Bool},
    {"COUNTER", ColumnKind::Counter},   {"AUTOINCREMENT", ColumnKind::Counter},
    {"IDENTITY", ColumnKind::Counter},  {"BINARY", ColumnKind::Binary},
    {"VARBINARY", ColumnKind::Binary},  {"LONGBINARY", ColumnKind::LongBinary},
    {"OLEOBJECT", ColumnKind::LongBinary}, {"GENERAL", ColumnKind::LongBinary},
};

}  // namespace

ColumnKind KindOfJetTypeName(std::string_view name) {
  for (const TypeName& t : kJetTypes)
    if (EqualsNoCase(name, t.name)) return t.kind;
  return ColumnKind::Unknown;
}

void AppendDeclaredType(std::string& out, std::string_view name, ColumnKind kind, int size) {
  switch (kind) {
    case ColumnKind::Text: {
      std::string n = std::to_string(size);
      out += "CHAR(";
      out += n;
      // SQLite does not enforce the length in CHAR(n), so the limit is repeated as a Check. Size
      // 50 on a column F gives CHAR(50) COLLATE JETTEXT CHECK (jet_gbklen(F) <= 50).
      out += ") COLLATE JETTEXT CHECK (jet_gbklen(";
      out += name;
      out += ") <= ";
      out += n;
      out += ')';
      return;
    }
    case ColumnKind::Memo: out += "LONGTEXT COLLATE JETTEXT"; return;
    case ColumnKind::Long: out += "LONG"; return;
    case ColumnKind::Short: out += "SHORT"; return;
    case ColumnKind::Byte: out += "BYTE"; return;
    case ColumnKind::Double: out += "DOUBLE"; return;
    case ColumnKind::Single: out += "REAL"; return;
    case ColumnKind::Currency: out += "CURRENCY"; return;
    case ColumnKind::Date: out += "DATETIME"; return;
    case ColumnKind::Bool: out += "BIT NOT NULL DEFAULT 0"; return;
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column, so a column of this kind
    // takes the table's primary key with it.
    case ColumnKind::Counter: out += "INTEGER PRIMARY KEY AUTOINCREMENT"; return;
    case ColumnKind::Binary:
      out += "BINARY(";
      out += std::to_string(size > 0 ? size : 255);
      out += ')';
      return;
    case ColumnKind::LongBinary: out += "LONGBINARY"; return;
    case ColumnKind::Unknown: return;
  }
}

}  // namespace detail

ColumnKind KindOfDeclaredType(std::string_view declaredType, int* size) {
  if (size) *size = 0;
  std::size_t b = 0, e = declaredType.size();
  while (b < e && static_cast<unsigned char>(declaredType[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(declaredType[e - 1]) <= ' ') --e;
  std::string_view t = declaredType.substr(b, e - b);
  std::size_t nameEnd = 0;
  while (nameEnd < t.size() && t[nameEnd] != '(' && t[nameEnd] != ' ') ++nameEnd;
  std::string_view name = t.substr(0, nameEnd);
  int n = 0;
  bool hasSize = false;
  // The name ends at a space or a parenthesis, so the search goes on from there and also finds the
  // size in "CHAR (20)".
  std::size_t open = t.find('(', nameEnd);
  if (open != std::string_view::npos) {
    // atoi stops at the closing parenthesis: "20)" gives 20. Text without leading digits gives 0,
    // which becomes the default below.
    n = std::atoi(std::string(t.substr(open + 1)).c_str());
    hasSize = true;
  }
  // The declared types this layer writes map back one to one; INTEGER is only ever
  // written for an auto-increment column. Jet synonyms are read too, for foreign tables.
  ColumnKind kind = ::EqualsNoCase(name, "INTEGER") ? ColumnKind::Counter : detail::KindOfJetTypeName(name);
  // Only Text and Binary report a size; the other kinds leave it at 0. A missing, zero or negative
  // size becomes 255, so plain TEXT reports 255.
  if (size && (kind == ColumnKind::Text || kind == ColumnKind::Binary)) *size = hasSize && n > 0 ? n : 255;
  return kind;
}

}  // namespace jetsql
