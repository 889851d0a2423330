/*
 * Rewrites names and literals of a Jet text in the form SQLite reads. A name goes out bare only
 * when IsPlain accepts it, and otherwise in double quotes. A date literal takes two calls:
 * DayNumberOfDateLiteral parses it with a Scanner and counts its days through DaysFromCivil, then
 * AppendDayNumber prints the result as a real number. The Append functions add to the caller's
 * string and leave what it already holds.
 */
#include "foundation/text_helpers.h"
#include "foundation/jetsql/jet_names.h"


#include "foundation/jetsql/jet_word_table.h"

namespace jetsql::detail {
namespace {

// SQLite's keywords (and TRUE / FALSE, which it reads as values).
bool IsSqliteKeyword(std::string_view name) {
  static const WordTable<bool> table{
      {"ABORT", true},
      {"ACTION", true},
      {"ADD", true},
      {"AFTER", true},
      {"ALL", true},
      {"ALTER", true},
      {"ALWAYS", true},
      {"ANALYZE", true},
      {"AND", true},
      {"AS", true},
      {"ASC", true},
      {"ATTACH", true},
      {"AUTOINCREMENT", true},
      {"BEFORE", true},
      {"BEGIN", true},
      {"BETWEEN", true},
      {"BY", true},
      {"CASCADE", true},
      {"CASE", true},
      {"CAST", true},
      {"CHECK", true},
      {"COLLATE", true},
      {"COLUMN", true},
      {"COMMIT", true},
      {"CONFLICT", true},
      {"CONSTRAINT", true},
      {"CREATE", true},
      {"CROSS", true},
      {"CURRENT", true},
      {"CURRENT_DATE", true},
      {"CURRENT_TIME", true},
      {"CURRENT_TIMESTAMP", true},
      {"DATABASE", true},
      {"DEFAULT", true},
      {"DEFERRABLE", true},
      {"DEFERRED", true},
      {"DELETE", true},
      {"DESC", true},
      {"DETACH", true},
      {"DISTINCT", true},
      {"DO", true},
      {"DROP", true},
      {"EACH", true},
      {"ELSE", true},
      {"END", true},
      {"ESCAPE", true},
      {"EXCEPT", true},
      {"EXCLUDE", true},
      {"EXCLUSIVE", true},
      {"EXISTS", true},
      {"EXPLAIN", true},
      {"FAIL", true},
      {"FALSE", true},
      {"FILTER", true},
      {"FIRST", true},
      {"FOLLOWING", true},
      {"FOR", true},
      {"FOREIGN", true},
      {"FROM", true},
      {"FULL", true},
      {"GENERATED", true},
      {"GLOB", true},
      {"GROUP", true},
      {"GROUPS", true},
      {"HAVING", true},
      {"IF", true},
      {"IGNORE", true},
      {"IMMEDIATE", true},
      {"IN", true},
      {"INDEX", true},
      {"INDEXED", true},
      {"INITIALLY", true},
      {"INNER", true},
      {"INSERT", true},
      {"INSTEAD", true},
      {"INTERSECT", true},
      {"INTO", true},
      {"IS", true},
      {"ISNULL", true},
      {"JOIN", true},
      {"KEY", true},
      {"LAST", true},
      {"LEFT", true},
      {"LIKE", true},
      {"LIMIT", true},
      {"MATCH", true},
      {"MATERIALIZED", true},
      {"NATURAL", true},
      {"NO", true},
      {"NOT", true},
      {"NOTHING", true},
      {"NOTNULL", true},
      {"NULL", true},
      {"NULLS", true},
      {"OF", true},
      {"OFFSET", true},
      {"ON", true},
      {"OR", true},
      {"ORDER", true},
      {"OTHERS", true},
      {"OUTER", true},
      {"OVER", true},
      {"PARTITION", true},
      {"PLAN", true},
      {"PRAGMA", true},
      {"PRECEDING", true},
      {"PRIMARY", true},
      {"QUERY", true},
      {"RAISE", true},
      {"RANGE", true},
      {"RECURSIVE", true},
      {"REFERENCES", true},
      {"REGEXP", true},
      {"REINDEX", true},
      {"RELEASE", true},
      {"RENAME", true},
      {"REPLACE", true},
      {"RESTRICT", true},
      {"RETURNING", true},
      {"RIGHT", true},
      {"ROLLBACK", true},
      {"ROW", true},
      {"ROWS", true},
      {"SAVEPOINT", true},
      {"SELECT", true},
      {"SET", true},
      {"TABLE", true},
      {"TEMP", true},
      {"TEMPORARY", true},
      {"THEN", true},
      {"TIES", true},
      {"TO", true},
      {"TRANSACTION", true},
      {"TRIGGER", true},
      {"TRUE", true},
      {"UNBOUNDED", true},
      {"UNION", true},
      {"UNIQUE", true},
      {"UPDATE", true},
      {"USING", true},
      {"VACUUM", true},
      {"VALUES", true},
      {"VIEW", true},
      {"VIRTUAL", true},
      {"WHEN", true},
      {"WHERE", true},
      {"WINDOW", true},
      {"WITH", true},
      {"WITHOUT", true},
  };
  // Only the presence of an entry counts; the stored true is not read.
  return table.Find(name) != nullptr;
}

// The empty name must be turned away first, since name[0] is read next. A leading digit, a $, a
// blank or a non-ASCII byte also sends the name to the quoted form.
bool IsPlain(std::string_view name) {
  if (name.empty()) return false;
  char f = name[0];
  if (!((f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z') || f == '_')) return false;
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return !IsSqliteKeyword(name);
}

// Counts days from 1970-01-01 in the Gregorian calendar. The year is taken to begin in March, so
// January and February count with the year before and a leap day falls at the year's end. For
// 2024-03-01, era is 5, yoe 24, doy 0 and doe 8766, which gives 730485 + 8766 - 719468 = 19783.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // C++ division rounds toward zero; taking off 399 first makes a negative year round down, so yoe
  // stays within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

struct Scanner {
  std::string_view s;
  std::size_t i = 0;
  void Blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool Number(long long& v, int& digits) {
    v = 0;
    digits = 0;
    // Six digits at most keep v far from overflow. The digit count goes back to the caller, which
    // uses it to tell a four-digit year from a month.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 6) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++digits;
    }
    return digits > 0;
  }
  bool Accept(char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
};

}  // namespace

void AppendQuotedName(std::string& out, std::string_view name) {
  out += '"';
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendName(std::string& out, std::string_view name) {
  if (IsPlain(name)) out += name;
  else AppendQuotedName(out, name);
}

void AppendDoubleQuotedAsLiteral(std::string& out, std::string_view source) {
  // The source must still have both its quotes, as a DqStr token does; with fewer than two
  // characters the length would wrap.
  std::string_view in = source.substr(1, source.size() - 2);
  out += '\'';
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    // Skips the first quote of a pair and lets the second be appended below, while a single quote
    // is doubled for SQLite: "say ""it's""" becomes 'say "it''s"'.
    if (c == '"') ++i;  // "" inside stands for one "
    else if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
}

std::optional<double> DayNumberOfDateLiteral(std::string_view inside) {
  Scanner sc{inside};
  sc.Blanks();
  long long days = 0;
  double fraction = 0;
  long long a = 0, b = 0, c = 0;
  int da = 0, db = 0, dc = 0;
  std::size_t start = sc.i;
  // The first number may be a year, a month or an hour. Only the byte after it decides, and
  // without a date separator the scan goes back to start and reads it again as the hour.
  if (!sc.Number(a, da)) return std::nullopt;
  bool hasDate = false;
  if (sc.i < inside.size() && (inside[sc.i] == '/' || inside[sc.i] == '-')) {
    char sep = inside[sc.i++];
    // Both separators must be the same, so 3/1-2024 is refused.
    if (!sc.Number(b, db) || !sc.Accept(sep) || !sc.Number(c, dc)) return std::nullopt;
    long long y, m, d;
    // The length of the first number sets the order, whichever separator is used: four digits mean
    // year, month, day, otherwise month, day, year.
    if (da == 4) {
      y = a, m = b, d = c;
    } else {
      m = a, d = b, y = c;
      // A year of one or two digits is placed in 1930 to 2029: 29 becomes 2029 and 30 becomes
      // 1930.
      if (dc <= 2) y += y < 30 ? 2000 : 1900;
    }
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return std::nullopt;
    // The check of m above must come first, because m - 1 indexes the table.
    int dim = kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
    if (d > dim) return std::nullopt;
    // The difference moves day 0 to 1899-12-30: 2024-03-01 gives 19783 - (-25569) = 45352.
    days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - DaysFromCivil(1899, 12, 30);
    hasDate = true;
    sc.Blanks();
  } else {
    sc.i = start;
  }
  if (sc.i < inside.size()) {
    long long h = 0, mi = 0, se = 0;
    int dh = 0, dm = 0, ds = 0;
    if (!sc.Number(h, dh) || !sc.Accept(':') || !sc.Number(mi, dm)) return std::nullopt;
    if (sc.Accept(':') && !sc.Number(se, ds)) return std::nullopt;
    sc.Blanks();
    if (sc.i < inside.size()) {
      std::string_view rest = inside.substr(sc.i);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
      bool pm = EqualsNoCase(rest, "PM");
      if (!pm && !EqualsNoCase(rest, "AM")) return std::nullopt;
      if (h < 1 || h > 12) return std::nullopt;
      // 12 must become 0 before the PM hours are added: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
      if (h == 12) h = 0;
      if (pm) h += 12;
    }
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    fraction = static_cast<double>(h * 3600 + mi * 60 + se) / 86400.0;
  } else if (!hasDate) {
    return std::nullopt;
  }
  // A time alone leaves days at 0, so 12:00 gives 0.5.
  return static_cast<double>(days) + fraction;
}

void AppendDayNumber(std::string& out, double days) {
  // In the C locale: a decimal comma would split the number in the statement.
  const std::string number = FormatString("%.15g", days);
  out += number;
  // A whole day prints as 45352, which SQLite would read as an integer. One second prints as
  // 1.15740740740741e-05, is already real, and would be spoiled by a further ".0".
  if (number.find_first_of(".e") == std::string::npos) out += ".0";
}

}  // namespace jetsql::detail
