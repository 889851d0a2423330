#pragma once
// The batch backup and restore of units' ledger sets (the unit-data commands of the
// sub-account table): every lowest-level unit under the selected units, each handled on
// its own so that one unit that fails leaves the others done, and the result message.

#include <string>
#include <vector>

class CQvDatabase;

namespace qvde {

enum class UnitBatchKind { Backup, Restore };

/// The units handled and those that failed, by name, in the order handled.
struct UnitBatchOutcome {
  std::vector<std::string> processed;
  std::vector<std::string> failed;
};

/// The result text: "下列%d个单位数据已被成功处理：\n" with the names, then
/// "\n下列%d个单位数据无法处理：\n" with the others; two names a line, each after four
/// blanks. At most 50 names of each list; when both together pass 50 and more than 35
/// processed names would show, 35 are shown and the failed list gets 15. A cut list
/// ends with "    ……… ………\n". Empty when both lists are empty.
[[nodiscard]] std::string UnitBatchReport(const UnitBatchOutcome& outcome);

/// The folder last used for a batch (SysCsTab 9006, 10 of the year file); "" when none.
[[nodiscard]] std::string LoadBatchFolder(CQvDatabase& yearDb);
/// Stores the folder (one trailing "\" or "/" dropped) as row 9006, 10 "成批备份文件位置".
void SaveBatchFolder(const std::string& folder, CQvDatabase& yearDb);

/// The lowest-level units under each selected code (codes without the group digit), in
/// selection order.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> SelectedLeafUnits(
    const std::vector<std::string>& codes, CQvDatabase& yearDb);

/// Backs up or restores the ledger set of every lowest-level unit under the selected
/// codes. A unit whose set does not open, or whose backup or restore fails, is listed
/// as failed; its file is then as it was (a restore replaces a unit's file only with a
/// complete one, in one rename).
[[nodiscard]] UnitBatchOutcome RunUnitBatch(UnitBatchKind kind, const std::string& folder,
                                            const std::vector<std::string>& codes, CQvDatabase& yearDb);

}  // namespace qvde
