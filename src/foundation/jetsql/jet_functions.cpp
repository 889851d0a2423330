/*
 * Runs a fixed table of registration steps in order on one connection and stops at the first that
 * fails; nothing here undoes the steps that ran before it.
 */
#include "foundation/jetsql/jet_functions.h"

#include "foundation/jetsql/jet_function_support.h"

namespace jetsql {

int RegisterJetFunctions(sqlite3* db) {
  using Registration = int (*)(sqlite3*);
  static const Registration steps[] = {
      detail::RegisterCollation,       detail::RegisterTextFunctions,
      detail::RegisterNumberFunctions, detail::RegisterConversionFunctions,
      detail::RegisterDateFunctions,   detail::RegisterFormatFunction,
      detail::RegisterLike,            detail::RegisterAggregates,
  };
  for (Registration step : steps) {
    int rc = step(db);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace jetsql
