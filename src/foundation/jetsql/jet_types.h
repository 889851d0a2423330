#pragma once
// Jet data types and their declared SQLite form.

#include <string>
#include <string_view>

#include "foundation/jetsql/jet_translate.h"

namespace jetsql::detail {

// The kind a Jet DDL type name stands for (synonyms included); Unknown when the name is not
// a Jet type. GUID is Unknown on purpose: it has no counterpart here.
ColumnKind KindOfJetTypeName(std::string_view name);

// Appends the declared SQLite type of a column of the kind, with the collation and the
// byte-size check of text columns. `name` is the column name as emitted (quoted when needed).
void AppendDeclaredType(std::string& out, std::string_view name, ColumnKind kind, int size);

}  // namespace jetsql::detail
