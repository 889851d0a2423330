/*
 * Finds an earlier year file, lists what can be carried from it, and copies the chosen items into
 * the open year file. FindTransferSource supplies the path, ListTransferItems marks items whose
 * target tables already hold rows, and RunYearTransfer does the copying through
 * CQvApp::CopyDataItem. Both list and run read the parallel vectors of ListDataItems, where one
 * index describes one item. The filled mark is information for the window; the run does not test
 * it.
 */
#include "shell/year_transfer.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/db_file_fault.h"
#include "shell/qv_app.h"

namespace fs = std::filesystem;

std::string FindTransferSource(const std::string& folder, int year, const std::string& extension,
                               const YearFileTest& isYearFile) {
  // The nearest year wins: for 2024 the search tries 2023 first and 2014 last.
  for (int y = year - 1; y >= year - 10; --y) {
    const std::string path = folder + "/" + std::to_string(y) + "." + extension;
    // With an error_code, a missing or unreachable path yields false instead of an exception, so
    // the search goes on to the next year.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ::access(path.c_str(), R_OK | W_OK) != 0) continue;
    // An empty isYearFile accepts whatever passed the file tests.
    if (isYearFile && !isYearFile(path)) continue;
    return path;
  }
  return {};
}

bool IsTargetEmpty(CQvDatabase& db, const std::string& tables) {
  std::istringstream names(tables);
  std::string table;
  while (names >> table) {
    // Counting rows of a table that does not exist would raise, so it is skipped before the query.
    if (!TableExists(&db, table)) continue;
    // The name is the module's own, checked against the database above.
    if (SqlLong(&db, "Select Count(*) From " + table) > 0) return false;
  }
  return true;
}

std::vector<TransferItem> ListTransferItems(CQvApp& app, CQvDatabase& target) {
  std::vector<int> numbers;
  std::vector<std::string> captions, tables;
  app.ListDataItems(numbers, captions, tables);
  std::vector<TransferItem> items;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The vectors may be shorter than numbers; a missing text becomes empty. An item without
    // tables counts as empty and keeps the empty icon.
    TransferItem item{numbers[i], i < captions.size() ? captions[i] : std::string(),
                      i < tables.size() ? tables[i] : std::string(), kTransferEmptyIcon};
    if (!IsTargetEmpty(target, item.tables)) item.icon = kTransferFilledIcon;
    items.push_back(std::move(item));
  }
  return items;
}

bool RunYearTransfer(CQvApp& app, CQvDatabase& source, CQvDatabase& target, const std::vector<int>& chosen,
                     int sourceYear, int targetYear, const ProgressCallback* progress,
                     const std::function<void(const std::string& note)>& log,
                     const std::function<void()>& done) {
  if (chosen.empty()) {
    ShowMessage("未选择结转项目！");
    return false;
  }
  std::vector<int> numbers;
  std::vector<std::string> captions, tables;
  app.ListDataItems(numbers, captions, tables);
  bool stopped = false;
  for (int code : chosen) {
    std::string caption;
    // A code that is not listed is still copied; its messages merely show an empty caption.
    for (std::size_t i = 0; i < numbers.size() && i < captions.size(); ++i)
      if (numbers[i] == code) caption = captions[i];
    try {
      // The scope lies inside the try block, so a failed item's transaction has ended before the
      // handler shows its message. Other exception types pass through and end the whole run,
      // without done or log.
      ScopedTransaction item(target);
      app.CopyDataItem(code, source, target, progress);
      item.Commit();
    } catch (const CQvDbException& e) {
      // A wait for another program that the person stopped ends the transfer there: the
      // items before it stay carried, that one and the rest are not.
      if (e.IsCancelled()) {
        ShowMessage(FormatString("结转“%s”：", caption.c_str()) + e.Message(), MessageIcon::Information);
        stopped = true;
        break;
      }
      ShowMessage(FormatString("结转“%s”失败，该项没有结转任何数据！\n原因：%s。", caption.c_str(),
                               qvdb::CauseText(e).c_str()),
                  MessageIcon::Error);
    }
  }
  // Reached after a stop as well as after a full run, because items carried earlier remain and
  // must be shown and logged.
  if (progress != nullptr) progress->Text("");
  if (done) done();
  if (log) log(FormatString("转账：%d到%d", sourceYear, targetYear));
  if (stopped) return false;
  ShowMessage("结转完毕！", MessageIcon::Information);
  return true;
}
