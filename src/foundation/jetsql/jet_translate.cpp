#include "foundation/jetsql/jet_translate.h"

#include <memory>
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
  detail::TokenList tokens;
  detail::Arena arena;
};
constexpr std::size_t kKeepTokens = 1 << 16;
thread_local Workspace tWorkspace;
thread_local int tDepth = 0;

// Marks the thread's workspace busy; a translation started from inside a Schema call
// (re-entry) gets a workspace of its own.
class WorkspaceUse {
 public:
  WorkspaceUse() {
    if (tDepth++ > 0) own_ = std::make_unique<Workspace>();
    w_ = own_ ? own_.get() : &tWorkspace;
    w_->arena.Reset();
  }
  ~WorkspaceUse() {
    --tDepth;
    // A huge text is rare: do not keep its memory for the thread's lifetime.
    if (w_->tokens.buffer.size() > kKeepTokens) {
      w_->tokens.buffer = {};
      w_->arena.Trim(4);
    }
  }
  Workspace& operator*() { return *w_; }

 private:
  std::unique_ptr<Workspace> own_;
  Workspace* w_;
};
}  // namespace

bool Translate(std::string_view jetSql, Schema* schema, const TranslateOptions& options, Translation& out,
               TranslateError& err) {
  WorkspaceUse use;
  Workspace& w = *use;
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
    out.parameters = 0;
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
