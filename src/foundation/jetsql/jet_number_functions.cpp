// Jet's arithmetic operators and numeric functions: / \ Mod ^, + on operands of
// unknown type, Val, Int, Fix, Round, Sqr, Exp, Log.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/jetsql/jet_function_support.h"

namespace jetsql::detail {
namespace {

inline bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Val: blanks, TABs and line feeds anywhere are ignored; a sign, digits with one point
// and an exponent (E or D), or &H / &O digits; the first other character ends the
// number; a text without a number gives 0.
void Val(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  if (IsNumber(argv[0])) {
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    return;
  }
  TextArg t(argv[0]);
  std::string_view s = t.view();
  std::size_t i = 0;
  auto peek = [&]() -> int {
    while (i < s.size() && IsValBlank(s[i])) ++i;
    return i < s.size() ? static_cast<unsigned char>(s[i]) : -1;
  };
  std::string norm;
  int c = peek();
  if (c == '&') {
    ++i;
    c = peek();
    int radix = (c | 0x20) == 'h' ? 16 : ((c | 0x20) == 'o' ? 8 : 0);
    double v = 0;
    if (radix != 0) {
      ++i;
      while (peek() >= 0) {
        char d = s[i];
        bool digit = (d >= '0' && d <= '7') || (radix == 16 && ((d >= '8' && d <= '9') ||
                                                                 ((d | 0x20) >= 'a' && (d | 0x20) <= 'f')));
        if (!digit) break;
        norm.push_back(d);
        ++i;
      }
      if (!norm.empty() && !RadixValue(norm, radix, true, v)) {
        ResultError(ctx, kOverflow);
        return;
      }
    }
    sqlite3_result_double(ctx, v);
    return;
  }
  if (c == '+' || c == '-') {
    if (c == '-') norm.push_back('-');
    ++i;
  }
  int digits = 0;
  bool point = false;
  for (c = peek(); c >= 0; c = peek()) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    norm.push_back(static_cast<char>(c));
    ++i;
  }
  if (digits == 0) {
    sqlite3_result_double(ctx, 0.0);
    return;
  }
  c = peek();
  if ((c | 0x20) == 'e' || (c | 0x20) == 'd') {
    std::string exp = "e";
    ++i;
    c = peek();
    if (c == '+' || c == '-') {
      exp.push_back(static_cast<char>(c));
      ++i;
    }
    bool any = false;
    for (c = peek(); c >= '0' && c <= '9'; c = peek()) {
      exp.push_back(static_cast<char>(c));
      any = true;
      ++i;
    }
    if (any) norm += exp;
  }
  double v = 0;
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large is an overflow, too small is zero.
    std::size_t e = norm.find('e');
    long exp10 = e == std::string::npos ? 0 : std::strtol(norm.c_str() + e + 1, nullptr, 10);
    std::size_t firstDigit = norm.find_first_of("123456789");
    std::size_t pointAt = std::min(norm.find('.'), std::min(e, norm.size()));
    long magnitude = exp10 + (firstDigit < pointAt ? static_cast<long>(pointAt - firstDigit) : 0);
    if (magnitude > 0) {
      ResultError(ctx, kOverflow);
      return;
    }
    v = 0;
  }
  ResultReal(ctx, v);
}

void Div(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  double a, b;
  if (!NumberArg(ctx, argv[0], a) || !NumberArg(ctx, argv[1], b)) return;
  if (b == 0) {
    ResultError(ctx, kDivisionByZero);
    return;
  }
  ResultReal(ctx, a / b);
}

// \ and Mod round both operands half to even to whole numbers first.
template <bool kRemainder>
void IntegerDivision(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  std::int64_t a, b;
  if (!WholeArg(ctx, argv[0], INT64_MIN, INT64_MAX, a) || !WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, b))
    return;
  if (b == 0) {
    ResultError(ctx, kDivisionByZero);
    return;
  }
  if (a == INT64_MIN && b == -1) {
    if (kRemainder)
      sqlite3_result_int(ctx, 0);
    else
      ResultError(ctx, kOverflow);
    return;
  }
  sqlite3_result_int64(ctx, kRemainder ? a % b : a / b);
}

void Pow(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  double a, b;
  if (!NumberArg(ctx, argv[0], a) || !NumberArg(ctx, argv[1], b)) return;
  if (a < 0 && b != std::trunc(b)) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  if (a == 0 && b < 0) {
    ResultError(ctx, kDivisionByZero);
    return;
  }
  ResultReal(ctx, std::pow(a, b));
}

// + where the operand types were unknown when translating: two texts are joined, other
// operands are added as numbers (a text that reads as a number counts as one).
void Add(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
    TextArg a(argv[0]), b(argv[1]);
    std::string out(a.view());
    out.append(b.view());
    ResultText(ctx, out);
    return;
  }
  if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
    std::int64_t sum;
    if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &sum)) {
      sqlite3_result_int64(ctx, sum);
      return;
    }
  }
  double a, b;
  if (!NumberArg(ctx, argv[0], a) || !NumberArg(ctx, argv[1], b)) return;
  ResultReal(ctx, a + b);
}

// Int (towards minus infinity) and Fix (towards zero); whole numbers stay as they are.
template <double (*Op)(double)>
void WholePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  ResultReal(ctx, Op(x));
}

double Floor(double x) { return std::floor(x); }
double Trunc(double x) { return std::trunc(x); }

// Round(x[, decimals]): half to even, as Jet rounds.
void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  std::int64_t decimals = 0;
  if (argc == 2) {
    if (!WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, decimals)) return;
    if (decimals < 0) {
      ResultError(ctx, kInvalidCall);
      return;
    }
  }
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  ResultReal(ctx, RoundHalfEven(x, static_cast<int>(std::min<std::int64_t>(decimals, 400))));
}

void Sqr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  if (x < 0) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  ResultReal(ctx, std::sqrt(x));
}

void Exp(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  ResultReal(ctx, std::exp(x));
}

// Log is the natural logarithm.
void Log(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  if (x <= 0) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  ResultReal(ctx, std::log(x));
}

// And, Or and Not on numbers work bit by bit on whole numbers (operands rounded half to
// even, as \ does), so 6 And 3 is 2; on Jet's truth values -1 and 0 that is the logical
// result. A Null operand leaves the result Null unless the other operand decides it
// alone: 0 And Null is 0, and x Or Null is x for any x but 0 (so True Or Null is True).
template <bool kOr>
void Bitwise(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const bool null0 = IsNull(argv[0]), null1 = IsNull(argv[1]);
  if (null0 && null1) return;
  std::int64_t a = 0, b = 0;
  if (!null0 && !WholeArg(ctx, argv[0], INT64_MIN, INT64_MAX, a)) return;
  if (!null1 && !WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, b)) return;
  if (null0 || null1) {
    const std::int64_t known = null0 ? b : a;
    if ((known == 0) != kOr) sqlite3_result_int64(ctx, known);
    return;
  }
  sqlite3_result_int64(ctx, kOr ? (a | b) : (a & b));
}

void BitNot(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  std::int64_t a;
  if (!WholeArg(ctx, argv[0], INT64_MIN, INT64_MAX, a)) return;
  sqlite3_result_int64(ctx, ~a);
}

}  // namespace

int RegisterNumberFunctions(sqlite3* db) {
  static const ScalarDef defs[] = {
      {"jet_val", 1, Val},
      {"jet_div", 2, Div},
      {"jet_idiv", 2, IntegerDivision<false>},
      {"jet_mod", 2, IntegerDivision<true>},
      {"jet_pow", 2, Pow},
      {"jet_add", 2, Add},
      {"jet_int", 1, WholePart<Floor>},
      {"jet_fix", 1, WholePart<Trunc>},
      {"jet_round", 1, Round},
      {"jet_round", 2, Round},
      {"jet_sqr", 1, Sqr},
      {"jet_exp", 1, Exp},
      {"jet_log", 1, Log},
      {"jet_and", 2, Bitwise<false>},
      {"jet_or", 2, Bitwise<true>},
      {"jet_not", 1, BitNot},
  };
  return RegisterScalars(db, defs, std::size(defs));
}

}  // namespace jetsql::detail
