#pragma once
// The tables of other modules that hold sub-account item codes: what every registered
// module lists for the kind "PRG", in registration order.

#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

namespace qvde {

/// A Where clause with the values of its "?", in text order.
struct SqlClause {
  std::string text;
  qvdb::SqlParams params;
};

/// One use of item codes: a table, a field holding a code, and an extra condition.
struct PrgReference {
  std::string table;
  std::string field;
  std::string condition;
};

/// Every registered module's "PRG" references, in registration order (none without an
/// application). A table or field that is not a plain name is left out: these texts
/// become part of statements.
[[nodiscard]] std::vector<PrgReference> ListPrgReferences();

/// The text that joins a module's condition to a Where clause (qvacc::AppendCondition):
/// nothing for an empty condition, the condition itself when it begins with its own
/// connective, otherwise " And " + condition.
[[nodiscard]] std::string ConditionSuffix(const std::string& condition);

/// Whether a text is a plain table or field name (letters, digits, "_", not starting
/// with a digit).
[[nodiscard]] bool IsPlainName(const std::string& name);

}  // namespace qvde
