// Jet's conversion functions: Str, CStr, CLng, CInt, CByte, CCur, CDbl, CSng.
// Whole-number conversions round half to even and raise "Overflow" out of range.

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/jetsql/jet_function_support.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace jetsql::detail {
namespace {

void CStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  TextArg s(argv[0]);
  ResultText(ctx, s.view());
}

// Str: the number with a leading blank where a sign would stand; like Jet it writes no
// zero before the decimal point (" .5", "-.25").
void Str(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  std::string text;
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    text = std::to_string(sqlite3_value_int64(argv[0]));
  } else {
    if (!NumberArg(ctx, argv[0], x)) return;
    text = NumberText(x);
  }
  if (text[0] != '-') text.insert(text.begin(), ' ');
  if (text.size() > 2 && text[1] == '0' && text[2] == '.') text.erase(1, 1);
  ResultText(ctx, text);
}

template <std::int64_t kLo, std::int64_t kHi>
void ToWhole(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  std::int64_t v;
  if (!WholeArg(ctx, argv[0], kLo, kHi, v)) return;
  sqlite3_result_int64(ctx, v);
}

// CCur: four decimals, within the range of Jet's currency.
void CCur(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  x = RoundHalfEven(x, 4);
  if (std::fabs(x) > 922337203685477.5807) {
    ResultError(ctx, kOverflow);
    return;
  }
  ResultReal(ctx, x);
}

void CDbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  ResultReal(ctx, x);
}

// CSng: single precision keeps about seven significant digits.
void CSng(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  double x;
  if (!NumberArg(ctx, argv[0], x)) return;
  if (std::fabs(x) > FLT_MAX) {
    ResultError(ctx, kOverflow);
    return;
  }
  ResultReal(ctx, StrToDoubleC(FormatString("%.7g", x).c_str()));
}

}  // namespace

int RegisterConversionFunctions(sqlite3* db) {
  static const ScalarDef defs[] = {
      {"jet_cstr", 1, CStr},
      {"jet_str", 1, Str},
      {"jet_clng", 1, ToWhole<INT32_MIN, INT32_MAX>},
      {"jet_cint", 1, ToWhole<-32768, 32767>},
      {"jet_cbyte", 1, ToWhole<0, 255>},
      {"jet_ccur", 1, CCur},
      {"jet_cdbl", 1, CDbl},
      {"jet_csng", 1, CSng},
  };
  return RegisterScalars(db, defs, std::size(defs));
}

}  // namespace jetsql::detail
