#pragma once
// Shared plumbing of the Jet user functions: argument conversion the way Jet converts
// (numbers to text as CStr does, numeric texts to numbers), Jet's run-time errors,
// rounding, and the registration tables. Internal to the jetsql folder.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jetsql::detail {

// Jet's run-time errors, raised through sqlite3_result_error so the statement fails.
inline constexpr const char* kInvalidCall = "Invalid procedure call";
inline constexpr const char* kTypeMismatch = "Type mismatch";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kOverflow = "Overflow";

inline void ResultError(sqlite3_context* ctx, const char* message) {
  sqlite3_result_error(ctx, message, -1);
}

inline bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool AnyNull(int argc, sqlite3_value** argv);
inline bool IsNumber(sqlite3_value* v) {
  int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// The text form of a number as CStr gives it: whole numbers without decimals, others
// with up to 15 significant digits ("1E+20", "1E-05" for very large and small ones).
std::string NumberText(double d);

// The text of a value as Jet sees it (numbers converted as CStr does). Keeps a view
// into SQLite's own buffer for texts, so the common case allocates nothing.
class TextArg {
 public:
  explicit TextArg(sqlite3_value* v);
  TextArg(const TextArg&) = delete;
  TextArg& operator=(const TextArg&) = delete;
  std::string_view view() const { return view_; }

 private:
  std::string owned_;
  std::string_view view_;
};

// Reads a number written as text: blanks around it, a sign, digits with at most one
// point, an exponent (E or D), or &H / &O forms. False when the text is anything else.
bool ParseNumberText(std::string_view text, double& out);
// The value of &H / &O digits (radix 16 or 8): 16-bit signed when it fits in 16 bits,
// else 32-bit signed. With whole, every character must be a digit; otherwise reading
// stops at the first non-digit. False when there is no digit or the value is too large.
bool RadixValue(std::string_view digits, int radix, bool whole, double& out);

// A numeric argument (number, or text that reads as a number). On failure the error
// "Type mismatch" is set on the context and false returned. Nulls are the caller's.
bool NumberArg(sqlite3_context* ctx, sqlite3_value* v, double& out);
// A whole-number argument: rounded half to even and checked against [lo, hi]
// ("Overflow" outside).
bool WholeArg(sqlite3_context* ctx, sqlite3_value* v, std::int64_t lo, std::int64_t hi,
              std::int64_t& out);

// Decimal rounding on the shortest decimal form of x, so 2.675 rounds as written.
double RoundHalfEven(double x, int decimals);
double RoundHalfAway(double x, int decimals);

// A real result; infinities and NaN become "Overflow".
void ResultReal(sqlite3_context* ctx, double d);
inline void ResultText(sqlite3_context* ctx, std::string_view s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);
struct ScalarDef {
  const char* name;
  int nArg;  // -1: any number (checked by the function)
  ScalarFn fn;
  bool deterministic = true;
};
int RegisterScalars(sqlite3* db, const ScalarDef* defs, std::size_t count);

// Per-family registration, called by RegisterJetFunctions.
int RegisterCollation(sqlite3* db);
int RegisterTextFunctions(sqlite3* db);
int RegisterNumberFunctions(sqlite3* db);
int RegisterConversionFunctions(sqlite3* db);
int RegisterDateFunctions(sqlite3* db);
int RegisterFormatFunction(sqlite3* db);
int RegisterLike(sqlite3* db);
int RegisterAggregates(sqlite3* db);

}  // namespace jetsql::detail
