#pragma once
// Parser from tokens to a statement tree, with Jet's operator precedence:
// ^, unary -, * /, \, Mod, + -, &, comparisons (= <> < > <= >= Like In Between Is), Not, And, Or.

#include <vector>

#include "foundation/jetsql/jet_ast.h"
#include "foundation/jetsql/jet_lexer.h"

namespace jetsql::detail {

// Parses exactly one statement (a trailing ";" allowed). Throws Failure.
Stmt* ParseStatement(const TokenList& tokens, Arena& arena);

}  // namespace jetsql::detail
