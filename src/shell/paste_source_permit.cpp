/*
 * Decides whether a file may serve as a paste source, running the cheap tests on the arguments
 * first and opening the database only when the file checks have passed.
 */
#include "shell/paste_source_permit.h"

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/path_names.h"
#include "foundation/text_helpers.h"
#include "shell/qv_environment.h"

namespace qvshell {

bool MayPasteFrom(const std::string& file, const std::string& operatorNo, const std::string& extension) {
  if (operatorNo.empty() || !EqualsNoCase(GetFileExtension(file), extension)) return false;
  std::string path = file;
  std::string folder;
  int year = 0;
  CQvEnvironment probe;
  // The check receives path by name and must leave it equal to file, so the database opened below
  // is exactly the one asked for.
  if (!probe.CheckDataFile(path, folder, year, false) || path != file) return false;
  CQvDatabase db;
  if (!OpenDatabaseReadOnly(&db, path)) return false;
  try {
    // The table tests come first, so the counts query only tables that exist.
    return TableExists(&db, "SYSTAB") && TableExists(&db, "OPR") &&
           SqlLong(&db, "Select Count(*) From SYSTAB Where PY=" + std::to_string(year)) > 0 &&
           SqlLong(&db, "Select Count(*) From OPR Where OPNO=" + jetsql::QuoteLiteral(operatorNo)) > 0;
  } catch (const CQvDbException&) {
    return false;
  }
}

}  // namespace qvshell
