#pragma once
// Parser from tokens to a statement tree, with Jet's operator precedence:
// ^, unary -, * /, \, Mod, + -, &, comparisons (= <> < > <= >= Like In Between Is), Not, And, Or.

#include <string_view>

#include "foundation/jetsql/jet_ast.h"
#include "foundation/jetsql/jet_lexer.h"

namespace jetsql::detail {

// Parses exactly one statement (a trailing ";" allowed). The tree refers to the text,
// which must outlive it. Throws Failure.
Stmt* ParseStatement(std::string_view text, Arena& arena);

}  // namespace jetsql::detail
