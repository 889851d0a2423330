// Text functions counting GBK bytes (Len, Mid, Left, Right, InStr), StrComp, case
// changes of single-byte letters, Space, String, Chr, Asc, the & operator and the
// byte length used by the CHAR(n) size checks.

#include <string>

#include "foundation/gbk.h"
#include "foundation/jetsql/jet_collation.h"
#include "foundation/jetsql/jet_function_support.h"

namespace jetsql::detail {
namespace {

inline char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

void Len(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  TextArg s(argv[0]);
  sqlite3_result_int64(ctx, static_cast<std::int64_t>(gbk::Length(s.view())));
}

void GbkLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
    sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    return;
  }
  TextArg s(argv[0]);
  sqlite3_result_int64(ctx, static_cast<std::int64_t>(gbk::Length(s.view())));
}

void Mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  std::int64_t start, count = INT64_MAX;
  if (!WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, start)) return;
  if (argc > 2 && !WholeArg(ctx, argv[2], INT64_MIN, INT64_MAX, count)) return;
  if (start < 1 || count < 0) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  TextArg s(argv[0]);
  ResultText(ctx, gbk::Sub(s.view(), static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

void Left(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  std::int64_t n;
  if (!WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, n)) return;
  if (n < 0) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  TextArg s(argv[0]);
  ResultText(ctx, gbk::Cut(s.view(), static_cast<std::size_t>(n)));
}

void Right(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  std::int64_t n;
  if (!WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, n)) return;
  if (n < 0) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  TextArg s(argv[0]);
  std::size_t len = gbk::Length(s.view());
  if (static_cast<std::uint64_t>(n) >= len) {
    ResultText(ctx, s.view());
    return;
  }
  ResultText(ctx, gbk::Sub(s.view(), len - static_cast<std::size_t>(n)));
}

// Position of needle in hay at or after from (UTF-8 offsets), ASCII letters folded.
std::size_t FindFolded(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && FoldLower(hay[i + k]) == FoldLower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Reads a compare argument: 0 binary, 1 (text) and 2 (database) without regard to case.
bool CompareArg(sqlite3_context* ctx, sqlite3_value* v, bool& foldCase) {
  std::int64_t mode;
  if (!WholeArg(ctx, v, INT64_MIN, INT64_MAX, mode)) return false;
  if (mode < 0 || mode > 2) {
    ResultError(ctx, kInvalidCall);
    return false;
  }
  foldCase = mode != 0;
  return true;
}

// InStr([start,] s1, s2[, compare]): GBK byte position of s2 in s1, 0 when absent.
void InStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  std::int64_t start = 1;
  int k = 0;
  if (argc >= 3) {
    if (!WholeArg(ctx, argv[0], INT64_MIN, INT64_MAX, start)) return;
    if (start < 1) {
      ResultError(ctx, kInvalidCall);
      return;
    }
    k = 1;
  }
  bool foldCase = false;
  if (argc == 4 && !CompareArg(ctx, argv[3], foldCase)) return;
  TextArg t1(argv[k]), t2(argv[k + 1]);
  std::string_view s1 = t1.view(), s2 = t2.view();
  std::size_t len1 = gbk::Length(s1);
  if (s1.empty() || static_cast<std::uint64_t>(start) > len1) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  if (s2.empty()) {
    sqlite3_result_int64(ctx, start);
    return;
  }
  // Search from the first character that begins at or after the start byte.
  std::size_t gbkFrom = static_cast<std::size_t>(start - 1);
  std::size_t from = gbk::Utf8OffsetOfGbkPos(s1, gbkFrom);
  if (from < s1.size() && gbk::GbkPosOfUtf8Offset(s1, from) < gbkFrom) {
    gbk::DecodeUtf8(s1, from);
  }
  std::size_t found = foldCase ? FindFolded(s1, s2, from) : s1.find(s2, from);
  if (found == std::string_view::npos) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  sqlite3_result_int64(ctx, static_cast<std::int64_t>(gbk::GbkPosOfUtf8Offset(s1, found)) + 1);
}

// StrComp(a, b[, compare]): -1, 0 or 1; trailing blanks do not count (fixed-width texts).
void StrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return;
  bool foldCase = false;
  if (argc == 3 && !CompareArg(ctx, argv[2], foldCase)) return;
  TextArg a(argv[0]), b(argv[1]);
  int c = CompareJetText(a.view(), b.view(), foldCase);
  sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

template <char (*Fold)(char)>
void ChangeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  TextArg s(argv[0]);
  std::string out(s.view());
  // UTF-8 bytes of non-ASCII characters are all >= 0x80, so only single-byte letters change.
  for (char& c : out) c = Fold(c);
  ResultText(ctx, out);
}

bool LengthArg(sqlite3_context* ctx, sqlite3_value* v, std::int64_t& n) {
  if (!WholeArg(ctx, v, INT64_MIN, INT64_MAX, n)) return false;
  if (n < 0) {
    ResultError(ctx, kInvalidCall);
    return false;
  }
  return true;
}

// Texts built by repetition stay within the connection's length limit.
bool FitsLengthLimit(sqlite3_context* ctx, std::int64_t count, std::size_t unitBytes) {
  std::int64_t limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
  if (count > limit / static_cast<std::int64_t>(unitBytes)) {
    sqlite3_result_error_toobig(ctx);
    return false;
  }
  return true;
}

void Space(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  std::int64_t n;
  if (!LengthArg(ctx, argv[0], n) || !FitsLengthLimit(ctx, n, 1)) return;
  ResultText(ctx, std::string(static_cast<std::size_t>(n), ' '));
}

// The character of a character code: 0-127 ASCII, two-byte GBK codes (also given as
// negative 16-bit numbers) their character. False for anything else.
bool CharOfCode(std::int64_t code, std::string& out) {
  if (code < -32768 || code > 65535) return false;
  if (code < 0) code += 65536;
  if (code < 0x80) {
    out.assign(1, static_cast<char>(code));
    return true;
  }
  if (code < 0x8140) return false;
  char32_t cp = gbk::CodePointOf(static_cast<std::uint16_t>(code));
  if (cp == 0) return false;
  out.clear();
  gbk::AppendUtf8(out, cp);
  return true;
}

void Chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  std::int64_t code;
  if (!WholeArg(ctx, argv[0], INT64_MIN, INT64_MAX, code)) return;
  std::string ch;
  if (!CharOfCode(code, ch)) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  ResultText(ctx, ch);
}

// Asc: the code of the first character (its GBK code for a double-byte character).
void Asc(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  TextArg s(argv[0]);
  if (s.view().empty()) {
    ResultError(ctx, kInvalidCall);
    return;
  }
  std::size_t i = 0;
  char32_t cp = gbk::DecodeUtf8(s.view(), i);
  auto code = gbk::CodeOf(cp);
  sqlite3_result_int(ctx, code ? *code : '?');
}

// String(n, c): n times the first character of c, or the character whose code c is.
void StringOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return;
  std::int64_t n;
  if (!LengthArg(ctx, argv[0], n)) return;
  std::string ch;
  if (IsNumber(argv[1])) {
    std::int64_t code;
    if (!WholeArg(ctx, argv[1], INT64_MIN, INT64_MAX, code)) return;
    if (!CharOfCode(code, ch)) {
      ResultError(ctx, kInvalidCall);
      return;
    }
  } else {
    TextArg c(argv[1]);
    if (c.view().empty()) {
      ResultError(ctx, kInvalidCall);
      return;
    }
    std::size_t i = 0;
    gbk::DecodeUtf8(c.view(), i);
    ch.assign(c.view().substr(0, i));
  }
  if (!FitsLengthLimit(ctx, n, ch.size())) return;
  std::string out;
  out.reserve(ch.size() * static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) out += ch;
  ResultText(ctx, out);
}

// a & b: Null counts as an empty text unless both are Null.
void Cat(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) && IsNull(argv[1])) return;
  TextArg a(argv[0]), b(argv[1]);
  std::string out;
  out.reserve(a.view().size() + b.view().size());
  out.append(a.view());
  out.append(b.view());
  ResultText(ctx, out);
}

}  // namespace

int RegisterTextFunctions(sqlite3* db) {
  static const ScalarDef defs[] = {
      {"jet_len", 1, Len},
      {"jet_gbklen", 1, GbkLen},
      {"jet_mid", 2, Mid},
      {"jet_mid", 3, Mid},
      {"jet_left", 2, Left},
      {"jet_right", 2, Right},
      {"jet_instr", 2, InStr},
      {"jet_instr", 3, InStr},
      {"jet_instr", 4, InStr},
      {"jet_strcomp", 2, StrComp},
      {"jet_strcomp", 3, StrComp},
      {"jet_ucase", 1, ChangeCase<FoldUpper>},
      {"jet_lcase", 1, ChangeCase<FoldLower>},
      {"jet_space", 1, Space},
      {"jet_string", 2, StringOf},
      {"jet_chr", 1, Chr},
      {"jet_asc", 1, Asc},
      {"jet_cat", 2, Cat},
  };
  return RegisterScalars(db, defs, std::size(defs));
}

}  // namespace jetsql::detail
