#pragma once
// The year file the finance office gives a budget unit: a new year data file of the
// department-budget program ("<folder>/<unit name>/<year>.bmd") that holds the office's
// structure and nothing of its business. The unit opens it in its own program, fills its
// department budget tables and sends the file back for the import (导入单位数据).
//
// The new file is made as any new year file (every module's tables and default rows,
// operators 101 and 102 without passwords), named after the unit, and takes from the
// office's open year file: the sub-account items (units, budget accounts, departments and
// the other groups) with their level lengths and group names, every stored structure of
// the department budget table (the catalogue and each table copy with its columns and
// print settings) and the unit's own department budget rows (its sub-units' included).
// Operator 101 keeps only 系统管理 and 102 holds no right yet: the unit's program lists
// other rights than the office's, so the unit's administrator grants them there. Nothing
// else of the office travels: no other unit's rows, no vouchers, indicators, slips,
// operators or passwords.
//
// The file is written beside its place first and put there whole, so a failure never
// leaves half a file under the name; an existing file is replaced only after a Yes.

#include <string>

#include "doubleentry/ck_km.h"

class CQvApp;
class CQvDatabase;

namespace qvind {

/// The extension of the unit's year file: the department-budget program's, which the
/// import of unit data reads.
inline constexpr const char* kUnitFileExtension = "bmd";

/// SysCsTab row of the office's year file that remembers the folder of the last unit file.
inline constexpr int kUnitFileFolderCode = 9006;
inline constexpr int kUnitFileFolderNumber = 51;

/// The folder proposed for unit files: the remembered one, else "单位数据文件" beside the
/// account-set folder of the open year file.
[[nodiscard]] std::string ProposedUnitFileFolder(CQvDatabase& yearDb);

/// "<folder>/<unit name>/<year>.bmd": the unit's account-set folder under `folder`, named
/// after the unit (a name that cannot be a folder name gives the unit's code).
[[nodiscard]] std::string UnitFilePath(const std::string& folder, const CCkKm& unit, int year);

/// Writes the unit's year file under `folder` (created when missing) and remembers the
/// folder. Asks before replacing an existing file ("“%s”已存在，覆盖吗？", No ends). Tells
/// the outcome: "已为“%s”生成数据文件：\n%s" or the reason of a failure. True when written;
/// `written` then holds the path.
[[nodiscard]] bool WriteUnitBudgetFile(CQvApp& app, CQvDatabase& yearDb, const CCkKm& unit, const std::string& folder,
                                       std::string* written = nullptr);

}  // namespace qvind
