#pragma once
// The Jet functions, operators and the text collation that translated statements call,
// registered on every SQLite connection of the program.
//
// Naming: a Jet function F becomes jet_<f in lower case> (jet_val, jet_mid, jet_left,
// jet_right, jet_len, jet_instr, jet_strcomp, jet_format, jet_str, jet_cstr, jet_clng,
// jet_cint, jet_cbyte, jet_ccur, jet_cdbl, jet_csng, jet_int, jet_fix, jet_sqr, jet_exp,
// jet_log, jet_round, jet_ucase, jet_lcase, jet_space, jet_string, jet_chr, jet_asc,
// jet_date, jet_now, jet_time, jet_year, jet_month, jet_day, jet_weekday, jet_hour,
// jet_minute, jet_second, jet_dateserial, jet_dateadd, jet_datediff, jet_datepart,
// jet_datevalue, jet_cdate, jet_isdate; aggregates jet_first, jet_last, jet_stdev,
// jet_stdevp, jet_var, jet_varp). Operators: jet_div (/), jet_idiv (\), jet_mod (Mod),
// jet_pow (^), jet_cat (&), jet_add (+ of operands of unknown type), jet_like (Like).
// jet_gbklen(x) gives the GBK byte length of a text (the CHAR(n) size check).
// The collation JETTEXT ignores trailing blanks, folds ASCII letters only and otherwise
// orders by GBK bytes.

struct sqlite3;

namespace jetsql {

// Registers every function and the JETTEXT collation on the connection. Returns the
// SQLite result code of the first registration that failed, SQLITE_OK otherwise.
int RegisterJetFunctions(sqlite3* db);

}  // namespace jetsql
