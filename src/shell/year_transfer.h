#pragma once
// The year-end transfer: chosen data items of the modules carried from the nearest
// earlier year file of the same account-set folder into the open year file. Each item
// is carried in one transaction: an item a module cannot finish leaves nothing behind
// and the next item goes on.

#include <functional>
#include <string>
#include <vector>

#include "shell/database.h"
#include "shell/new_year_file.h"
#include "shell/progress.h"

class CQvApp;

// Operation code of the log.
inline constexpr int kYearTransferLogCode = 6;
// Icons of the item list: every table of the item is empty in the open year file, or
// some table already has rows.
inline constexpr int kTransferEmptyIcon = 612;
inline constexpr int kTransferFilledIcon = 613;

/// The earlier year file to carry from: for the years year-1 down to year-10 the first
/// "<folder>/<year>.<extension>" that is a regular file the user may write and that
/// isYearFile accepts; "" when there is none.
[[nodiscard]] std::string FindTransferSource(const std::string& folder, int year, const std::string& extension,
                                             const YearFileTest& isYearFile);

/// True when no table of the blank-separated list has a row in the database (also for
/// an empty list; a table the database lacks counts as empty). Engine errors raise.
[[nodiscard]] bool IsTargetEmpty(CQvDatabase& db, const std::string& tables);

struct TransferItem {
  int code = 0;  // module id x 1000 + kind x 100 + item
  std::string caption;
  std::string tables;
  int icon = kTransferEmptyIcon;
};

/// Every module's data items, with the icon that says whether the target has its data.
[[nodiscard]] std::vector<TransferItem> ListTransferItems(CQvApp& app, CQvDatabase& target);

/// Carries the chosen items (codes, in list order) from source to target. With nothing
/// chosen: "未选择结转项目！" and false, nothing written. Otherwise every item is carried
/// (a failed one is reported and left out), then done() runs (the window shows the new
/// state), the log row is written through log(note) and "结转完毕！" shown; true. A wait
/// for another program that the person stopped (取消) ends it at that item: "结转“<item>”："
/// and the layer's sentence that nothing was written, with the information picture; the
/// items before it stay carried, done() and log(note) run; false.
bool RunYearTransfer(CQvApp& app, CQvDatabase& source, CQvDatabase& target, const std::vector<int>& chosen,
                     int sourceYear, int targetYear, const ProgressCallback* progress,
                     const std::function<void(const std::string& note)>& log,
                     const std::function<void()>& done = {});
