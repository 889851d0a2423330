#pragma once
// Rows of a query as one text, for tests that compare what a file holds: values joined by
// "|", rows by ";", NULL as "NULL", numbers in their shortest exact form (%.15g, so 1e-9
// and 12345678901.25 read as written).

#include <string>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"

namespace qvtest {

/// A native SQLite statement run on the file as it is (no translation, no layer rules);
/// a statement the engine refuses is a test failure and gives "".
[[nodiscard]] std::string NativeRows(CQvDatabase& db, const std::string& sql);

/// A Jet query through the database layer, with bound values.
[[nodiscard]] std::string QueryRows(CQvDatabase& db, const std::string& jetSelect, const qvdb::SqlParams& params = {});

}  // namespace qvtest
