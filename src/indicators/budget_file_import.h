#pragma once
// Import of the units' department-budget files: a unit's year data file of this program
// whose BmYs rows replace the rows of the same units in the office's year file.
//
// A file from another unit is hostile input: it is opened read-only, only a real table
// BmYs with the expected columns is read, every row is checked before anything is asked
// or written, and the file is closed before the questions. The replacement is one
// transaction: it happens whole or not at all. The process's current folder is never
// changed.

#include <functional>
#include <string>
#include <vector>

#include "indicators/dept_budget_record.h"

class CQvDatabase;

namespace qvind {

/// SysCsTab row of the last imported file's path.
inline constexpr int kImportPathCode = 9006;
inline constexpr int kImportPathNumber = 50;

struct ImportOptions {
  /// More rows than this refuse the file (a unit's budget never comes near).
  long maxRows = 100000;
  /// Bytes one text of the file may hold while it is read.
  int maxTextBytes = 4096;
  /// For tests: runs after the last insert, before the commit.
  std::function<void()> beforeCommit;
};

/// Asks for the file (the chooser gets the remembered path and gives the chosen one;
/// false: cancelled), remembers the choice in SysCsTab (9006, 50) at once, opens the file
/// read-only and runs ImportRows. True when rows were imported. A file that cannot be
/// opened: "打开数据文件“%s”失败！".
[[nodiscard]] bool ImportBudgetFile(CQvDatabase& yearDb,
                                    const std::function<bool(const std::string& initial, std::string& chosen)>& choose,
                                    const ImportOptions& options = {});

/// Reads and checks every row of the source's BmYs, closes the source, checks units,
/// accounts and forms against the year file, asks whether to overwrite (when a unit
/// already has rows) and to go on, then deletes the units' rows (sub-units included) and
/// inserts the file's rows in one transaction. Every refusal, answer No or failure shows
/// its message (none for No) and returns false with the year file unchanged.
[[nodiscard]] bool ImportRows(CQvDatabase& source, const std::string& sourcePath, CQvDatabase& yearDb,
                              const ImportOptions& options = {});

/// The checked rows of a source file, or the message that refuses it (empty rows and
/// empty message: the table holds no row). Exposed for the import's tests.
struct SourceRows {
  std::vector<CDeptBudgetRecord> rows;
  std::string refusal;
  bool stopped = false;  // the refusal is a wait for another program the person stopped
};
[[nodiscard]] SourceRows ReadSourceRows(CQvDatabase& source, const std::string& sourcePath,
                                        const ImportOptions& options);

}  // namespace qvind
