#pragma once
// A summarising year file (汇总账) and its units' own ledger sets: units are items of
// group 9 whose Path names the folder of the unit's year file (relative paths read from
// the summarising year file's folder, never from the process's current folder). Loading
// a unit replaces its rows (JC "1", its code in KNO4) in one transaction after every
// row of the unit's file was checked. Messages are shown here; engine errors of the
// summarising file are shown too, after the rollback.

#include <string>
#include <vector>

class CCkKm;
class CQvDatabase;

namespace qvde {

/// The unit's year file: its Path ("\" or "/" separated, one trailing separator
/// dropped; relative to the folder of yearFile) and the file name of yearFile; an entry
/// of that folder whose name matches case-insensitively is taken. Empty for an empty Path.
[[nodiscard]] std::string UnitLedgerFile(const CCkKm& unit, const std::string& yearFile);

/// Opens the unit's year file (a foreign file, read-only) next to the open year file
/// yearFile. With show: "%s未定义有效账套路径！", "文件“%s”不存在！" or "打开数据文件“%s”失败！".
[[nodiscard]] bool OpenUnitLedgerSet(bool show, const CCkKm& unit, const std::string& yearFile, CQvDatabase& unitDb);

/// The unit set's entity name (greatest NA of SysTab, "" when none).
[[nodiscard]] std::string UnitEntityName(CQvDatabase& unitDb);
/// Whether an entity name may become part of a file name: no "\", "/", "..", wildcard
/// or control character.
[[nodiscard]] bool IsSafeEntityName(const std::string& name);
/// "<folder>/<entity><yyyymmdd>_<year>_<ext>.bak" for today, the year and extension of
/// yearFile's name; empty when the entity name is not safe.
[[nodiscard]] std::string UnitBackupFile(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile);
/// The newest backup of the unit set in the folder: the greatest all-digit date among
/// "<entity>????????_<year>_<ext>.bak"; empty when none (or the entity name is not safe).
[[nodiscard]] std::string FindLatestUnitBackup(const std::string& folder, CQvDatabase& unitDb,
                                               const std::string& yearFile);
/// Writes the unit set's backup archive into the folder. False (nothing written) for an
/// entity name that is not safe.
[[nodiscard]] bool BackupUnitLedgerSet(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile);
/// Rebuilds the unit set from its newest backup in the folder; false when there is none.
[[nodiscard]] bool RestoreUnitLedgerSet(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile);

/// The checks of the unit's multi-dimensional accounts against the summarising file's;
/// `groups` receives the group digits both use. Undefined accounts ask whether to go
/// on; incompatible ones refuse.
[[nodiscard]] bool CheckUnitAccountStructures(const std::string& unitName, std::string& groups, CQvDatabase& summaryDb,
                                              CQvDatabase& unitDb);
/// The unit's items of those groups must exist in the summarising file, and a lowest
/// one there too. False after listing those that do not.
[[nodiscard]] bool CheckUnitItems(const std::string& unitName, const std::string& groups, CQvDatabase& summaryDb,
                                  CQvDatabase& unitDb);

/// Loads one unit's reviewed totals of every month; its earlier rows go. False when the
/// unit was not loaded (nothing changed).
[[nodiscard]] bool ImportUnitLedger(const CCkKm& unit, CQvDatabase& summaryDb);
/// Loads every lowest-level unit under "9" + code (code without the group digit, digits
/// only). Returns the number loaded; `failed` receives the names of those that were not.
int ImportUnitsUnder(const std::string& code, CQvDatabase& summaryDb, std::vector<std::string>* failed = nullptr);

/// One flag per unit: whether rows were loaded for it (or a unit below it) in the month.
void MarkLoadedUnits(CQvDatabase& db, const std::string& month, const std::vector<CCkKm>& units,
                     std::vector<bool>& flags);
/// The distinct right-trimmed non-empty values of a field (plain names only). Returns
/// the list's size; the list is emptied first.
int SelectDistinctValues(const std::string& table, const std::string& field, std::vector<std::string>& values,
                         CQvDatabase& db);
/// True when every incoming code is a lowest-level local code; otherwise `text` lists
/// the others (items: group digit, "-", the rest; one-character item codes skipped),
/// each followed by a tab, or a line break after every fourth.
[[nodiscard]] bool CollectUndefinedCodes(const std::vector<std::string>& incoming,
                                         const std::vector<std::string>& local, std::string& text, bool items);

}  // namespace qvde
