/*
 * Maps Jet function names to the data needed to write each call as SQL. A constant array holds one
 * row per function: its SQL name, argument limits, kind of result, whether it is an aggregate, and
 * a marker for calls that need their own handling. FindFunction builds a lookup table of pointers
 * to those rows on its first call and answers later calls from the same table. The argument limits
 * are only recorded here, not checked, so whoever receives a row has to apply them.
 */
#include "foundation/jetsql/jet_function_map.h"

#include "foundation/jetsql/jet_word_table.h"

namespace jetsql::detail {
namespace {

using R = FnResult;
using S = FnSpecial;

// The two numbers are the fewest and most arguments: DATEDIFF takes 3 to 5, CHOOSE 2 or more. Date
// results count as Number, as in CDATE and NOW. MIN and MAX stop at one argument because SQLite's
// min and max are aggregates only in that form; with two or more they are scalar functions, and
// the aggregate flag would no longer be true.
constexpr FunctionSpec kFunctions[] = {
    {"ABS", "abs", 1, 1, R::Number, false, S::None},
    {"ASC", "jet_asc", 1, 1, R::Number, false, S::None},
    {"AVG", "avg", 1, 1, R::Number, true, S::None},
    {"CBYTE", "jet_cbyte", 1, 1, R::Number, false, S::None},
    {"CCUR", "jet_ccur", 1, 1, R::Number, false, S::None},
    {"CDATE", "jet_cdate", 1, 1, R::Number, false, S::None},
    {"CDBL", "jet_cdbl", 1, 1, R::Number, false, S::None},
    {"CHOOSE", "", 2, -1, R::SameAsArg, false, S::Choose},
    {"CHR", "jet_chr", 1, 1, R::Text, false, S::None},
    {"CINT", "jet_cint", 1, 1, R::Number, false, S::None},
    {"CLNG", "jet_clng", 1, 1, R::Number, false, S::None},
    {"COUNT", "count", 1, 1, R::Number, true, S::Count},
    {"CSNG", "jet_csng", 1, 1, R::Number, false, S::None},
    {"CSTR", "jet_cstr", 1, 1, R::Text, false, S::None},
    {"DATE", "jet_date", 0, 0, R::Number, false, S::None},
    {"DATEADD", "jet_dateadd", 3, 3, R::Number, false, S::None},
    {"DATEDIFF", "jet_datediff", 3, 5, R::Number, false, S::None},
    {"DATEPART", "jet_datepart", 2, 4, R::Number, false, S::None},
    {"DATESERIAL", "jet_dateserial", 3, 3, R::Number, false, S::None},
    {"DATEVALUE", "jet_datevalue", 1, 1, R::Number, false, S::None},
    {"DAY", "jet_day", 1, 1, R::Number, false, S::None},
    {"EXP", "jet_exp", 1, 1, R::Number, false, S::None},
    {"FIRST", "jet_first", 1, 1, R::SameAsArg, true, S::None},
    {"FIX", "jet_fix", 1, 1, R::Number, false, S::None},
    {"FORMAT", "jet_format", 1, 4, R::Text, false, S::None},
    {"HOUR", "jet_hour", 1, 1, R::Number, false, S::None},
    {"IIF", "iif", 3, 3, R::SameAsArg, false, S::IIf},
    {"INSTR", "jet_instr", 2, 4, R::Number, false, S::None},
    {"INT", "jet_int", 1, 1, R::Number, false, S::None},
    {"ISDATE", "jet_isdate", 1, 1, R::Number, false, S::None},
    {"ISNULL", "", 1, 1, R::Bool, false, S::IsNull},
    {"LAST", "jet_last", 1, 1, R::SameAsArg, true, S::None},
    {"LCASE", "jet_lcase", 1, 1, R::Text, false, S::None},
    {"LEFT", "jet_left", 2, 2, R::Text, false, S::None},
    {"LEN", "jet_len", 1, 1, R::Number, false, S::None},
    {"LOG", "jet_log", 1, 1, R::Number, false, S::None},
    {"LTRIM", "ltrim", 1, 1, R::Text, false, S::None},
    {"MAX", "max", 1, 1, R::SameAsArg, true, S::MinMax},
    {"MID", "jet_mid", 2, 3, R::Text, false, S::None},
    {"MIN", "min", 1, 1, R::SameAsArg, true, S::MinMax},
    {"MINUTE", "jet_minute", 1, 1, R::Number, false, S::None},
    {"MONTH", "jet_month", 1, 1, R::Number, false, S::None},
    {"NOW", "jet_now", 0, 0, R::Number, false, S::None},
    {"NZ", "coalesce", 2, 2, R::SameAsArg, false, S::Nz},
    {"RIGHT", "jet_right", 2, 2, R::Text, false, S::None},
    {"ROUND", "jet_round", 1, 2, R::Number, false, S::None},
    {"RTRIM", "rtrim", 1, 1, R::Text, false, S::None},
    {"SECOND", "jet_second", 1, 1, R::Number, false, S::None},
    {"SGN", "sign", 1, 1, R::Number, false, S::None},
    {"SPACE", "jet_space", 1, 1, R::Text, false, S::None},
    {"SQR", "jet_sqr", 1, 1, R::Number, false, S::None},
    {"STDEV", "jet_stdev", 1, 1, R::Number, true, S::None},
    {"STDEVP", "jet_stdevp", 1, 1, R::Number, true, S::None},
    {"STR", "jet_str", 1, 1, R::Text, false, S::None},
    {"STRCOMP", "jet_strcomp", 2, 3, R::Number, false, S::None},
    {"STRING", "jet_string", 2, 2, R::Text, false, S::None},
    {"SUM", "sum", 1, 1, R::Number, true, S::None},
    {"SWITCH", "", 2, -1, R::SameAsArg, false, S::Switch},
    {"TIME", "jet_time", 0, 0, R::Number, false, S::None},
    {"TRIM", "trim", 1, 1, R::Text, false, S::None},
    {"UCASE", "jet_ucase", 1, 1, R::Text, false, S::None},
    {"VAL", "jet_val", 1, 1, R::Number, false, S::None},
    {"VAR", "jet_var", 1, 1, R::Number, true, S::None},
    {"VARP", "jet_varp", 1, 1, R::Number, true, S::None},
    {"WEEKDAY", "jet_weekday", 1, 2, R::Number, false, S::None},
    {"YEAR", "jet_year", 1, 1, R::Number, false, S::None},
};

}  // namespace

const FunctionSpec* FindFunction(std::string_view name) {
  // Built once, on the first call; C++ makes the initialisation of a local static thread-safe. The
  // table stores addresses of rows in kFunctions, which lives as long as the program, so returned
  // pointers stay valid.
  static const WordTable<const FunctionSpec*> table = [] {
    WordTable<const FunctionSpec*> t{};
    for (const FunctionSpec& f : kFunctions) t.Add(f.jetName, &f);
    return t;
  }();
  // The empty test comes first because back() on an empty view is undefined. One "$" at most is
  // dropped, and for any name: "LEFT$" is looked up as "LEFT".
  if (!name.empty() && name.back() == '$') name.remove_suffix(1);
  const FunctionSpec* const* f = table.Find(name);
  // Find gives a pointer to the stored row pointer, hence the second dereference; null means the
  // name is not in the table.
  return f ? *f : nullptr;
}

}  // namespace jetsql::detail
