#pragma once
// Opening the accounting tables of a year file: a new file gets every table, an older
// file is brought to the current layout. The work is decided first from the file's
// layout and the sub-account group counts (nothing written), the person is told what is
// upgraded, then everything runs in one transaction: a failure leaves the file exactly
// as it was and reaches the caller.

#include <functional>
#include <string>
#include <vector>

#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "shell/database.h"

namespace qvacc {

/// One step: a Jet statement with its values, or an operation (when `action` is set).
struct UpgradeStep {
  std::string sql;
  qvdb::SqlParams params;
  std::function<void(CQvDatabase&)> action;
};

/// A box shown before the steps run.
struct Announcement {
  std::string text;
  MessageIcon icon = MessageIcon::Information;
};

struct TablePlan {
  std::vector<Announcement> announcements;
  std::vector<UpgradeStep> steps;
};

/// Decides the work of opening the accounting tables. Reads the file and writes
/// nothing. Raises CQvDbException on an engine error and when a stored column of an
/// accounting table has the wrong kind (a text where a number belongs or the reverse),
/// which no upgrade can mend.
[[nodiscard]] TablePlan PlanAccountingTables(CQvDatabase& db);

/// Runs the steps in one transaction (a savepoint inside the caller's) and checks that
/// every accounting table has its full layout; any failure rolls the whole run back and
/// raises CQvDbException.
void RunTablePlan(CQvDatabase& db, const TablePlan& plan);

/// Plans; when there is work, shows the announcements through the interface services,
/// then plans again and runs in one immediate transaction (the write lock taken first,
/// so two programs opening one older file never upgrade it twice). A file that needs
/// nothing is not written.
void OpenAccountingTables(CQvDatabase& db);

/// Raises CQvDbException naming the first accounting table or column that is missing
/// or of the wrong kind.
void CheckAccountingLayout(CQvDatabase& db);

}  // namespace qvacc
