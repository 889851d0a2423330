#pragma once
// A year file large enough that the work of seconds on it (a compaction, a backup, a
// restore) runs a while: tens of megabytes of settings rows, and what a test asks after.

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "foundation/db/qv_database.h"

namespace progtest {

/// The settings rows of the large year file: `rows` rows of code 7777 (CSN 0 .. rows - 1,
/// CSVAL 180 letters), in one transaction; `everyThirdDeleted` deletes those whose CSN is
/// a multiple of three again in it (a file whose compaction gives pages back).
inline void AddLargeSettings(CQvDatabase& db, int rows = 150000, bool everyThirdDeleted = false) {
  sqlite3_stmt* insert = db.PrepareNative("INSERT INTO SysCsTab(CS, CSN, CSNA, CSVAL) VALUES(7777, ?1, '大量', ?2)");
  const std::string value(180, 'x');
  db.ExecNative("BEGIN");
  for (int i = 0; i < rows; ++i) {
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_text(insert, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_STATIC);
    (void)sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (everyThirdDeleted) db.ExecNative("DELETE FROM SysCsTab WHERE CS = 7777 AND CSN % 3 = 0");
  db.ExecNative("COMMIT");
}

/// A work file (".qvw-" in its name) in the folder, empty when none is left there.
inline std::string WorkFileLeftIn(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".qvw-") != std::string::npos) return entry.path().string();
  return {};
}

}  // namespace progtest
