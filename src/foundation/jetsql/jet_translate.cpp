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
// Tree nodes are kept per thread and reused, so that translating many texts (bulk inserts,
// report recalculation) does not allocate for them once warm.
struct Workspace {
  detail::Arena arena;
};
// After a text longer than this the thread gives back most of its node memory.
constexpr std::size_t kKeepTextBytes = 1 << 16;
thread_local Workspace tWorkspace;
thread_local int tDepth = 0;

// Marks the thread's workspace busy; a translation started from inside a Schema call
// (re-entry) gets a workspace of its own.
class WorkspaceUse {
 public:
  explicit WorkspaceUse(std::size_t textBytes) : textBytes_(textBytes) {
    if (tDepth++ > 0) own_ = std::make_unique<Workspace>();
    w_ = own_ ? own_.get() : &tWorkspace;
    w_->arena.Reset();
  }
  ~WorkspaceUse() {
    --tDepth;
    // A huge text is rare: do not keep its memory for the thread's lifetime.
    if (textBytes_ > kKeepTextBytes) w_->arena.Trim(4);
  }
  Workspace& operator*() { return *w_; }

 private:
  std::unique_ptr<Workspace> own_;
  Workspace* w_;
  std::size_t textBytes_;
};
}  // namespace

bool Translate(std::string_view jetSql, Schema* schema, const TranslateOptions& options, Translation& out,
               TranslateError& err) {
  try {
    if (jetSql.size() > kMaxTextBytes)
      throw detail::Failure{"语句超过 " + std::to_string(kMaxTextBytes) + " 个字节",
                            static_cast<std::uint32_t>(kMaxTextBytes)};
    WorkspaceUse use(jetSql.size());
    Workspace& w = *use;
    detail::Stmt* stmt = detail::ParseStatement(jetSql, w.arena);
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

std::string LikeLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '*' || c == '?' || c == '#' || c == '[') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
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
