/*
 * Converts SQLite argument values to the text and numbers the Jet functions work on, rounds in
 * decimal, and registers tables of scalar functions. A numeric argument goes through NumberArg,
 * which reads texts by way of TextArg and ParseNumberText; WholeArg adds rounding and a range
 * check on top. When these two return false, the error is already set on the context, so the
 * caller only has to return. Nulls must be dealt with before them, for instance with AnyNull,
 * since they report a null as a type mismatch.
 */
#include "foundation/jetsql/jet_function_support.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "foundation/text_helpers.h"


namespace jetsql::detail {

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (IsNull(argv[i])) return true;
  return false;
}

std::string NumberText(double d) {
  // Also catches negative zero, which would otherwise print as "-0".
  if (d == 0) return "0";
  // In the C locale: the text may become part of a statement or be read back as a number.
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return FormatString("%.0f", d);
  // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3".
  return FormatString("%.15G", d);
}

// Numbers are formatted into owned_ and viewed there; texts and blobs are viewed in SQLite's
// buffer, so the view must not outlive the function call. A null leaves the view empty, just like
// an empty text.
TextArg::TextArg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      // Formatted as an integer, not through NumberText, which would keep only 15 digits of a
      // large value.
      owned_ = std::to_string(sqlite3_value_int64(v));
      view_ = owned_;
      break;
    case SQLITE_FLOAT:
      owned_ = NumberText(sqlite3_value_double(v));
      view_ = owned_;
      break;
    case SQLITE_NULL:
      break;
    case SQLITE_BLOB: {
      const void* p = sqlite3_value_blob(v);
      int n = sqlite3_value_bytes(v);
      if (p) view_ = std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n));
      break;
    }
    default: {
      // The text must be fetched before its length: the fetch may convert the value to UTF-8, and
      // the byte count then refers to that form.
      const unsigned char* p = sqlite3_value_text(v);
      int n = sqlite3_value_bytes(v);
      if (p) view_ = std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
      break;
    }
  }
}

// Rebuilds the number in norm in a form from_chars accepts: the sign is kept apart, since
// from_chars takes no "+", and a D exponent becomes "e". " -1.5D3 " gives norm "1.5e3" and the
// result -1500. out is written only on success.
bool ParseNumberText(std::string_view s, double& out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty()) return false;
  if (s.front() == '&') {
    if (s.size() < 3) return false;
    char kind = static_cast<char>(s[1] | 0x20);
    if (kind != 'h' && kind != 'o') return false;
    return RadixValue(s.substr(2), kind == 'h' ? 16 : 8, true, out);
  }
  std::string norm;
  norm.reserve(s.size());
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  int digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      norm.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      norm.push_back(c);
    } else {
      break;
    }
  }
  // Refuses a lone sign or point, while ".5" and "5." pass.
  if (digits == 0) return false;
  if (i < s.size()) {
    char e = static_cast<char>(s[i] | 0x20);
    if (e != 'e' && e != 'd') return false;
    norm.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm.push_back(s[i++]);
    int expDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) norm.push_back(s[i]);
    if (expDigits == 0 || i != s.size()) return false;
  }
  double v = 0;
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  // The whole of norm must be consumed, and a value too large for a double, such as 1e999, is
  // refused.
  if (r.ec != std::errc() || r.ptr != norm.data() + norm.size() || !std::isfinite(v)) return false;
  out = negative ? -v : v;
  return true;
}

bool RadixValue(std::string_view digits, int radix, bool whole, double& out) {
  std::uint64_t v = 0;
  std::size_t n = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (radix == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      d = (c | 0x20) - 'a' + 10;
    else
      break;
    if (d >= radix) break;
    v = v * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    // Checked after each digit, so v is below 2^32 before the next multiplication and cannot
    // overflow 64 bits.
    if (v > 0xFFFFFFFFull) return false;
    ++n;
  }
  // n counts the digits read, so with whole set a stray character makes it differ from the length.
  if (n == 0 || (whole && n != digits.size())) return false;
  // Hexadecimal and octal constants are 16-bit when they fit, else 32-bit, both signed.
  if (v <= 0xFFFF)
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  else
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return true;
}

bool NumberArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out = static_cast<double>(sqlite3_value_int64(v));
      return true;
    case SQLITE_FLOAT:
      out = sqlite3_value_double(v);
      return true;
    case SQLITE_TEXT: {
      TextArg t(v);
      if (ParseNumberText(t.view(), out)) return true;
      break;
    }
    default:
      break;
  }
  ResultError(ctx, kTypeMismatch);
  return false;
}

bool WholeArg(sqlite3_context* ctx, sqlite3_value* v, std::int64_t lo, std::int64_t hi,
              std::int64_t& out) {
  // Integers skip the conversion to double, which would lose exactness above 2^53.
  if (sqlite3_value_type(v) == SQLITE_INTEGER) {
    out = sqlite3_value_int64(v);
  } else {
    double d;
    if (!NumberArg(ctx, v, d)) return false;
    d = RoundHalfEven(d, 0);
    // Keeps the cast below defined, as the limits lie just inside the 64-bit range. The negated
    // form also rejects NaN.
    if (!(d >= -9.2e18 && d <= 9.2e18)) {
      ResultError(ctx, kOverflow);
      return false;
    }
    out = static_cast<std::int64_t>(d);
  }
  if (out < lo || out > hi) {
    ResultError(ctx, kOverflow);
    return false;
  }
  return true;
}

namespace {

double RoundDecimal(double x, int decimals, bool halfEven) {
  if (!std::isfinite(x) || x == 0) return x;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  std::size_t epos = s.find('e');
  std::string digits(1, s[0]);
  if (epos > 2) digits.append(s.substr(2, epos - 2));
  int exp10 = std::atoi(std::string(s.substr(epos + 1)).c_str());
  // The value is 0.<digits> * 10^(exp10 + 1); keep this many leading digits.
  long keep = static_cast<long>(exp10) + 1 + decimals;
  // No digits lie beyond the rounding place, so x is returned unchanged.
  if (keep >= static_cast<long>(digits.size())) return x;
  // The rounding place is more than one position left of the first digit, as for 0.04 to 0
  // decimals, so the result is zero.
  if (keep < 0) return 0.0;
  char next = digits[static_cast<std::size_t>(keep)];
  bool restNonZero = digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
  bool up;
  if (next != '5')
    up = next > '5';
  else if (restNonZero)
    up = true;
  else
    up = halfEven ? (keep > 0 && (digits[static_cast<std::size_t>(keep) - 1] - '0') % 2 == 1) : true;
  std::uint64_t kept = 0;
  for (long i = 0; i < keep; ++i) kept = kept * 10 + static_cast<unsigned>(digits[static_cast<std::size_t>(i)] - '0');
  if (up) ++kept;
  if (kept == 0) return 0.0;
  std::string t = std::to_string(kept) + "e" + std::to_string(exp10 + 1 - keep);
  double out = 0;
  std::from_chars(t.data(), t.data() + t.size(), out);
  return x < 0 ? -out : out;
}

}  // namespace

double RoundHalfEven(double x, int decimals) { return RoundDecimal(x, decimals, true); }
double RoundHalfAway(double x, int decimals) { return RoundDecimal(x, decimals, false); }

void ResultReal(sqlite3_context* ctx, double d) {
  // Tested first because SQLite would turn a NaN result into NULL instead of failing.
  if (!std::isfinite(d)) {
    ResultError(ctx, kOverflow);
    return;
  }
  sqlite3_result_double(ctx, d);
}

// Stops at the first failure and returns its code; functions registered before it stay registered.
int RegisterScalars(sqlite3* db, const ScalarDef* defs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    int flags = SQLITE_UTF8;
    // SQLite may evaluate a deterministic function once for constant arguments, so one whose
    // result changes between calls must clear the field, which defaults to true.
    if (defs[i].deterministic) flags |= SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, defs[i].name, defs[i].nArg, flags, nullptr, defs[i].fn,
                                        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace jetsql::detail
