#pragma once
// The catalogue commands of the "报表" tab without their windows: month and quarter
// sub-tables, the proposals and checks of the sub-table dialog, and the paste of a
// copied report or sub-table structure (also from another year file).

#include <optional>
#include <string>
#include <vector>

#include "report/bb_types.h"

class CQvDatabase;

namespace qvbb {

enum class SubTableSeries { Month, Quarter };

/// The direct children of a report (empty subNo) or sub-table, as level numbers.
/// Raises CQvDbException on engine errors.
[[nodiscard]] int CountSubTables(CQvDatabase& db, int number, const std::string& subNo);

/// Twelve month sub-tables 1 … 12 named "月", or four quarter sub-tables named "季",
/// below the report (empty subNo) or sub-table. Refuses with "该表已有子表！" when it has
/// sub-tables and with "该表子表的长度不够！" when the new numbers would exceed 15
/// characters, before anything is written. One transaction.
[[nodiscard]] Result GenerateSubTables(CQvDatabase& db, int number, const std::string& subNo, SubTableSeries series);

/// One above the highest report number of the catalogue (1 for an empty one).
[[nodiscard]] int NextReportNumber(CQvDatabase& db);

/// What the sub-table dialog proposes for a new sub-table below (number, subNo).
struct SubTableProposal {
  std::string subNo;  ///< subNo + "\" + next level, or the next level alone
  std::string name;   ///< "月", or with siblingName the largest name of the siblings
};
/// The next level is one above the largest numeric level of the direct children.
[[nodiscard]] SubTableProposal ProposeSubTable(CQvDatabase& db, int number, const std::string& subNo,
                                               bool siblingName);

/// The modes of the sub-table dialog (their captions in the dialog).
enum class SubTableDlgMode { SaveReport = 0, NewReportAndSubTable = 1, NewSubTable = 2, ModifyReport = 3,
                             ModifySubTable = 4 };

/// The texts of the sub-table dialog's six fields.
struct SubTableForm {
  std::string parentNumber;
  std::string parentName;
  std::string parentUpward;
  std::string subNo;
  std::string subName;
  std::string subUpward;
};

/// Which field a refusal puts the focus on.
enum class SubTableField { ParentNumber, ParentName, ParentUpward, SubNo, SubName, SubUpward };

struct SubTableRefusal {
  std::string message;
  SubTableField field;
};

/// Whether a sub-table number is well formed: digits in levels joined by single
/// backslashes, no level beginning with 0, at most 15 characters.
[[nodiscard]] bool IsValidSubTableNumber(const std::string& subNo);

/// The checks of the dialog's OK, in order ("母表号不能为空！", "母表号应为大于 0 的数！",
/// "母表名不能为空！" in modes 0, 1, 3; "子表号不能为空！", "子表号不正确！", "该子表无父级！"
/// in modes 1, 2, 4). nullopt when the form passes. Raises CQvDbException.
[[nodiscard]] std::optional<SubTableRefusal> CheckSubTableForm(SubTableDlgMode mode, const SubTableForm& form,
                                                               CQvDatabase& db);

/// The item a catalogue clipboard text names.
struct CatalogClipboardItem {
  int number = -1;
  std::string subNo;
};

enum class CatalogPaste { WholeReport, Structure };

/// Reads the lines of a catalogue clipboard text (report number, then one level number
/// per line), which any program may have written. Accepts only a copy (never a cut), a
/// report number of at most nine digits, levels of digits and a sub-table number that is
/// well formed; a whole copy needs exactly one line (a report). nullopt otherwise.
[[nodiscard]] std::optional<CatalogClipboardItem> ParseCatalogClipboard(const std::vector<std::string>& lines,
                                                                        bool cut, CatalogPaste kind);

/// The text shown when the clipboard holds no report that can be pasted.
inline constexpr const char* kNoPasteableReport = "剪贴板上没有可以粘贴的报表！";

/// The outcome of a paste: the item to select afterwards.
struct CatalogPasteResult {
  Result result;
  int number = -1;
  std::string subNo;
};

/// Pastes a copied report (whole copy) or the sub-table structure below a copied item
/// onto the target item (structure). `sourceName` is the year file the text names:
/// `yearDb`'s own name uses `yearDb`, any other file is opened through the shell's
/// paste-source opener ("打开源数据库：<name> 失败！" when it refuses). A refused text
/// gives kNoPasteableReport. Nothing is written unless the copy succeeds whole.
[[nodiscard]] CatalogPasteResult PasteCatalogItem(CatalogPaste kind, const std::vector<std::string>& lines, bool cut,
                                                  const std::string& sourceName, CQvDatabase& yearDb, int targetNo,
                                                  const std::string& targetSubNo);

}  // namespace qvbb
