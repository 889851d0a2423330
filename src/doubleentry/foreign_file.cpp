/*
 * Opens database files that come from another unit and tests the values read from them.
 * OpenForeignFile opens read-only and checks the file's integrity; ReopenForeignFileToWrite turns
 * such a connection into a writable one. The row tests look at form and range only, not at whether
 * an account or item exists.
 */
#include "doubleentry/foreign_file.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>

#include "doubleentry/sub_account_levels.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"

namespace qvde {

namespace {

// Another unit's file is trusted no further than its data: no code from its schema, no
// change of the engine's own structures.
void TrustNoSchema(CQvDatabase& db) {
  sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

}  // namespace

bool OpenForeignFile(CQvDatabase& db, const std::string& path, std::string* why) {
  try {
    if (db.IsOpen()) db.Close();
    if (std::string cause = OpenDatabaseTelling(&db, path, /*readOnly=*/true); !cause.empty()) {
      if (why != nullptr) *why = std::move(cause);
      return false;
    }
    TrustNoSchema(db);
    // Runs after the connection settings, so the check itself already works under them; a failure
    // closes the database again.
    db.CheckIntegrity();
    return true;
  } catch (const CQvDbException& e) {
    if (db.IsOpen()) db.Close();
    if (why != nullptr) *why = qvdb::CauseText(e);
    return false;
  }
}

bool ReopenForeignFileToWrite(CQvDatabase& db) {
  // The name is taken before Close, since the same path is opened again.
  const std::string path = db.GetName();
  try {
    db.Close();
    if (!OpenDatabase(&db, path)) return false;
    // These settings belong to the connection and not to the file, so the new connection needs
    // them again.
    TrustNoSchema(db);
    return true;
  } catch (const CQvDbException&) {
    if (db.IsOpen()) db.Close();
    return false;
  }
}

// "101-02" passes; an empty code, "10A" or a text of 26 characters does not.
bool IsForeignAccountCode(const std::string& code) {
  if (code.empty() || code.size() > 25) return false;
  for (unsigned char c : code)
    if (!std::isdigit(c) && c != '-') return false;
  return true;
}

bool IsSoundForeignRow(const CPostingRecord& row) {
  // With two digits ensured first, comparing as text equals comparing as numbers: "07" passes,
  // "00", "13" and "7" fail.
  if (row.TT.size() != 2 || !std::isdigit(static_cast<unsigned char>(row.TT[0])) ||
      !std::isdigit(static_cast<unsigned char>(row.TT[1])) || row.TT < "01" || row.TT > "12")
    return false;
  if (row.F != 1 && row.F != -1) return false;
  // The finite test is needed beside the limit, because NaN compares false with 1e15 and would
  // slip through.
  if (!std::isfinite(row.MY) || !std::isfinite(row.NU) || std::fabs(row.MY) > 1e15 || std::fabs(row.NU) > 1e15)
    return false;
  if (row.Cer != "" && row.Cer != "0000" && row.Cer != "0 00") return false;
  if (row.bz.size() != 1 || !std::isdigit(static_cast<unsigned char>(row.bz[0]))) return false;
  if (!IsForeignAccountCode(row.KNO)) return false;
  for (int n = 0; n < 4; ++n)
    if (!row.KNOn[n].empty() && !IsItemCode(row.KNOn[n])) return false;
  return true;
}

}  // namespace qvde
