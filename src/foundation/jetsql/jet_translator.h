#pragma once
// Typing of a parsed statement against the schema, the rewrites that give SQLite Jet's
// meaning, and the emitter of the SQLite text.

#include <string>
#include <string_view>

#include "foundation/jetsql/jet_ast.h"
#include "foundation/jetsql/jet_translate.h"

namespace jetsql::detail {

// Translates the statement into out. Throws Failure.
void TranslateStatement(Stmt* stmt, Schema* schema, const TranslateOptions& options, Arena& arena,
                        Translation& out);

}  // namespace jetsql::detail
