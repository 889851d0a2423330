/*
 * Deletes or counts PM rows with JC '1' through SQL on the given database. The delete fetches one
 * posting filter, puts it into the statement of every unit in its loop and commits after the last
 * unit.
 */
#include "doubleentry/unit_rows.h"

#include "doubleentry/ck_type.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"

namespace qvde {

void DeleteLoadedUnitRows(CQvDatabase& db, const std::string& month, const std::vector<std::string>& units) {
  std::string filter;
  if (CCkType* module = GetDoubleEntryDataType()) filter = module->GetPostingFilter(&db, month);
  ScopedTransaction trans(db);
  for (const std::string& unit : units) {
    if (!IsItemCode("9" + unit)) continue;
    // Unit 01 binds 901*, which takes in longer codes; CountLoadedUnitRows binds plain 901 and
    // leaves the units below out.
    qvdb::SqlParams params{"9" + unit + "*"};
    std::string sql = "Delete From PM Where JC='1' " + filter + " And KNO4 Like ?";
    if (!month.empty()) {
      sql += " And TT=?";
      params.emplace_back(month);
    }
    db.Execute(sql, params);
  }
  trans.Commit();
}

long CountLoadedUnitRows(CQvDatabase& db, const std::string& month, const std::string& unit) {
  return SqlLong(&db, "Select Count(*) From PM Where KNO4=? And JC='1' And TT=? And Cer<>'0 00'",
                 {"9" + unit, month});
}

}  // namespace qvde
