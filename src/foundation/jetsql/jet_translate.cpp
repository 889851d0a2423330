#include "foundation/jetsql/jet_translate.h"

#include <vector>

#include "foundation/gbk.h"
#include "foundation/jetsql/jet_ast.h"
#include "foundation/jetsql/jet_lexer.h"
#include "foundation/jetsql/jet_parser.h"
#include "foundation/jetsql/jet_translator.h"

namespace jetsql {

namespace {
// Tokens and tree nodes are kept per thread and reused, so that translating many texts
// (bulk inserts, report recalculation) does not allocate for them once warm.
struct Workspace {
  std::vector<detail::Token> tokens;
  detail::Arena arena;
};
Workspace& ThreadWorkspace() {
  thread_local Workspace w;
  return w;
}
}  // namespace

bool Translate(std::string_view jetSql, Schema* schema, const TranslateOptions& options, Translation& out,
               TranslateError& err) {
  Workspace& w = ThreadWorkspace();
  w.arena.Reset();
  try {
    detail::Lex(jetSql, w.tokens);
    detail::Stmt* stmt = detail::ParseStatement(w.tokens, w.arena);
    detail::TranslateStatement(stmt, schema, options, w.arena, out);
    return true;
  } catch (const detail::Failure& f) {
    err.message = f.message;
    err.position = static_cast<int>(gbk::GbkPosOfUtf8Offset(jetSql, f.pos));
    out.statements.clear();
    out.resultNames.clear();
    out.readOnly = false;
    out.changesSchema = false;
    return false;
  }
}

std::string QuoteLiteral(std::string_view text) {
  std::string r;
  r.reserve(text.size() + 2);
  r += '\'';
  for (char c : text) {
    if (c == '\'') r += '\'';
    r += c;
  }
  r += '\'';
  return r;
}

}  // namespace jetsql
