#pragma once
// Year files whose sub-account codes (901, 30101, ...) have two-digit levels in every
// group. The treasury module's own defaults (groups 0-4: 3,2,2,2; groups 6 and 9 one
// digit first) are stored over in SysCsTab 9150, as a year file may store them.

#include "doubleentry/ck_type.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/qv_database.h"
#include "shell/qv_app.h"

namespace qvtest {

/// Stores the two-digit levels in `db`, then reloads the double-entry module's levels
/// from the year file in use (if a module and a year file are there).
inline void StoreTwoDigitLevels(CQvDatabase& db) {
  for (int group : {0, 1, 2, 3, 4, 6, 9})
    for (int level = 0; level < 3; ++level)
      db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,'','2')",
                 {qvde::kLevelLengthCode, group * qvde::kLevelCount + level});
  for (int group : {0, 1, 2, 3, 4})
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,'','0')",
               {qvde::kLevelLengthCode, group * qvde::kLevelCount + 3});
  if (CCkType* module = GetDoubleEntryDataType())
    if (CQvDatabase* inUse = GetYearDatabase()) module->LoadSubAccountLevels(*inUse);
}

}  // namespace qvtest
