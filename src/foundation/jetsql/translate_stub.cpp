// TEMPORARY stand-in for the Jet SQL translator, so that the
// database layer builds and runs its tests with SQL that SQLite accepts as written.
// Removed as soon as the real translator is in.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/jetsql/jet_translate.h"

namespace jetsql {

ColumnKind KindOfDeclaredType(std::string_view declaredType, int* size);

namespace {

// The cast keeps toupper defined for bytes above 127. The length does not change, so offsets in
// the result also hold for the source text.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Trailing blanks and semicolons go in any mix, so "SELECT 1 ; ;" becomes "SELECT 1". The result
// points into the caller's text.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';'))
    s.remove_suffix(1);
  return s;
}

// The word must end where the text ends or before a character that is not alphanumeric: "SELECT*"
// matches, "SELECTED" does not.
bool StartsWithWord(const std::string& upper, const char* word) {
  std::size_t n = std::strlen(word);
  return upper.compare(0, n, word) == 0 &&
         (upper.size() == n || !std::isalnum(static_cast<unsigned char>(upper[n])));
}

}  // namespace

// Classifies the statement by its first word and passes the text on as one statement. The output
// is reset first, so a failed call leaves no earlier result behind.
bool Translate(std::string_view jetSql, Schema*, const TranslateOptions& options, Translation& out,
               TranslateError& err) {
  out = Translation{};
  std::string_view text = TrimView(jetSql);
  if (text.empty()) {
    err.message = "empty statement";
    err.position = 0;
    return false;
  }
  std::string stmt(text);
  std::string upper = Upper(stmt);
  out.readOnly = StartsWithWord(upper, "SELECT");
  out.changesSchema = StartsWithWord(upper, "CREATE") || StartsWithWord(upper, "DROP") ||
                      StartsWithWord(upper, "ALTER");
  if (!options.failOnError) {
    // Both keywords have six letters, hence the fixed offset: "INSERT INTO t" becomes "INSERT OR
    // IGNORE INTO t", and SQLite skips rows that break a uniqueness or Not Null rule instead of
    // failing.
    if (StartsWithWord(upper, "INSERT")) stmt.insert(6, " OR IGNORE");
    else if (StartsWithWord(upper, "UPDATE")) stmt.insert(6, " OR IGNORE");
  }
  out.statements.push_back(std::move(stmt));
  return true;
}

// Doubles each single quote, as SQL literals require: it's becomes 'it''s', and empty text becomes
// ''.
std::string QuoteLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

ColumnKind KindOfDeclaredType(std::string_view declaredType, int* size) {
  if (size) *size = 0;
  std::string t = Upper(declaredType);
  std::size_t paren = t.find('(');
  std::string base = t.substr(0, paren);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CHAR" || base == "TEXT" || base == "VARCHAR" || base == "STRING") {
    // The number starts right after the parenthesis: CHAR(20) gives 20, and no parenthesis gives
    // 255. Kinds other than Text keep the 0 set above.
    if (size) *size = paren == std::string::npos ? 255 : std::atoi(t.c_str() + paren + 1);
    return ColumnKind::Text;
  }
  if (base == "LONGTEXT" || base == "MEMO") return ColumnKind::Memo;
  if (base == "LONG" || base == "INTEGER" || base == "INT") return ColumnKind::Long;
  if (base == "SHORT" || base == "SMALLINT") return ColumnKind::Short;
  if (base == "BYTE") return ColumnKind::Byte;
  if (base == "DOUBLE" || base == "FLOAT" || base == "NUMBER") return ColumnKind::Double;
  if (base == "REAL" || base == "SINGLE") return ColumnKind::Single;
  if (base == "CURRENCY") return ColumnKind::Currency;
  if (base == "DATETIME" || base == "DATE") return ColumnKind::Date;
  if (base == "BIT") return ColumnKind::Bool;
  return ColumnKind::Unknown;
}

}  // namespace jetsql
