#pragma once
// Lower-unit income files (".xjsr"): a finance office hands each lower unit its income
// of one month as a small data file holding table Xjsr(KNO Char(16), MY Double), income
// positive, two decimals, rows in code order. The file is made like every data file of
// the program; a file received from elsewhere is opened read-only and checked whole
// before anything of it is used.

#include <string>
#include <vector>

#include "doubleentry/posting_record.h"

class CQvDatabase;
class CCkKm;

namespace qvtreasury {

/// SysCsTab 9006: CsN 20 the folder of the last writing, CsN 30 the file last loaded.
inline constexpr int kIncomeFileSettingCode = 9006;
inline constexpr int kIncomeFolderSetting = 20;
inline constexpr int kIncomeFileSetting = 30;
inline constexpr const char* kIncomeFileSettingName = "下级单位收入文件位置";
/// More rows than any month of one unit holds: a larger file is not an income file.
inline constexpr long kMaxIncomeFileRows = 100000;

/// The unit's name as a part of a file name: "/", "\", ":", control characters and
/// leading dots removed.
[[nodiscard]] std::string SafeFileNamePart(const std::string& name);
/// The folder without trailing separators ("/" and "\"); a root stays as it is.
[[nodiscard]] std::string TrimFolder(const std::string& folder);
/// "<folder>/<month>_<unit code without its 9>_<safe unit name>.xjsr".
[[nodiscard]] std::string IncomeFileName(const std::string& folder, const std::string& month,
                                         const std::string& unitItem, const std::string& unitName);

/// Writes the unit's income postings of the month (KNO4 the unit item, KNO0 of groups
/// 0-2, JC '1', in KNO0 order; MY written as -F*MY with two decimals). The file is made
/// beside the target and put in its place only when complete, so the target is either
/// the earlier file or the whole new one. False without a file when the unit has no
/// income that month; false after "创建数据文件“%s”失败！" or "删除文件%s失败！" when the file
/// cannot be made or put in place. Engine errors of the year file raise CQvDbException.
[[nodiscard]] bool WriteUnitIncomeFile(const std::string& month, const std::string& folder, const CCkKm& unit,
                                       CQvDatabase& db);

/// The outcome of a writing of several units.
struct IncomeFilesWritten {
  int written = 0;
  std::vector<std::string> failedNames;
  std::string message;  ///< what was shown
};
/// One file per lowest-level unit under each chosen code (unit codes without the 9), in
/// the order found; a unit that is not written (no income, a file that cannot be made,
/// an engine error) is listed by name. Shows "已成功卸出%d个单位的数据！\n" or "没有卸出数据！\n",
/// followed by "以下%d个单位的数据没有卸出：\n" and the names, two a line, when some failed.
IncomeFilesWritten WriteLowerUnitIncomeFiles(const std::string& month, const std::string& folder,
                                             const std::vector<std::string>& unitCodes, CQvDatabase& db);

/// Stores the folder (without trailing separators) as SysCsTab 9006/20; returns it.
std::string StoreIncomeFolder(const std::string& folder, CQvDatabase& db);

enum class IncomeFileRead {
  Read,        ///< the rows of the kind were appended (maybe none)
  CannotOpen,  ///< "打开数据文件“%s”失败！" shown
  Invalid,     ///< "不是有效的数据文件！" shown: no table Xjsr, or a row that is not sound
  Stopped,     ///< a wait for another program that the person stopped, told as his choice
};
/// Reads an income file: kind 0 the general and fund income (codes beginning 0 or 1),
/// any other kind the handed-up income (beginning 2), in table order, each row a credit
/// posting (F -1) with KNO0 and MY. Every row of the file is checked first: KNO a text
/// item code of 2 to 16 digits beginning 0, 1 or 2, MY a finite number of at most 1e15;
/// one bad row, or more than kMaxIncomeFileRows rows, refuses the whole file.
[[nodiscard]] IncomeFileRead ReadIncomeFile(int kind, const std::string& path, CPostingRecordArray& postings);

}  // namespace qvtreasury
