#pragma once
// The conditions of the budget accounting report (收支明细表 / 预算指标表): its eleven
// remembered texts and the rules of its open dialog (934): the lists, which controls are
// enabled, and the checks of OK.

#include <functional>
#include <string>
#include <vector>

class CQvDatabase;

namespace qvtreasury {

/// The index column choices.
enum class ReportIndex { Account = 0, Unit = 1, AccountUnit = 2, UnitAccount = 3 };

struct BudgetReportParams {
  std::string month = "01";  ///< "01".."12": data up to this business month
  std::string department;    ///< code within group 8 (without the 8), or ""
  std::string item;          ///< item code within the chosen group, or ""
  std::string unit;          ///< unit code within group 9 (without the 9), or ""; may hold * and ?
  int selection = 0;         ///< 0 all, 1 收入, 2 支出, 3 支出(含其他项目), 4..9 one group (index - 4)
  int index = 0;             ///< ReportIndex
  int level = 2;             ///< 0 类 .. 5 节外
  bool own = true;           ///< JC '0' 本账单据凭证
  bool lower = false;        ///< JC '1' 下级单位报表
  int amountUnit = 0;        ///< 0 分 .. 6 亿元
  bool unreviewed = false;   ///< include unreviewed slips and vouchers

  /// Reads the eleven texts; a list of any other length becomes the defaults (month
  /// `currentMonth`, level 2, own-book data, all else empty) and is rewritten so.
  static BudgetReportParams FromParameters(std::vector<std::string>& texts, const std::string& currentMonth);
  void ToParameters(std::vector<std::string>& texts) const;
  /// The single group of selections 4 and above; -1 otherwise.
  [[nodiscard]] int SingleGroup() const { return selection >= 4 ? selection - 4 : -1; }
  /// The index dimensions in order (0 the budget item KNO0, 4 the unit KNO4).
  [[nodiscard]] std::vector<int> IndexDimensions() const;
  /// Own-book + 2 x lower-unit.
  [[nodiscard]] int DataFlags() const { return (own ? 1 : 0) + (lower ? 2 : 0); }
};

/// The 收支项目 list: 4 entries in the extra-budgetary form, 10 otherwise.
[[nodiscard]] std::vector<std::string> ReportSelectionEntries(bool extraBudgetary);
[[nodiscard]] std::vector<std::string> ReportIndexEntries();
[[nodiscard]] std::vector<std::string> ReportLevelEntries();
/// "分", "元", "百元", "千元", "万元", "百万元", "亿元".
[[nodiscard]] std::vector<std::string> ReportAmountUnitEntries();
/// "元" for units 0 and 1, then the unit's name; "" out of range.
[[nodiscard]] std::string ReportAmountUnitHeading(int unit);

/// What the dialog enables after a change, with the conditions adjusted to it.
struct ReportControls {
  bool department = true;  ///< the department list
  bool item = false;       ///< the item edit and its button
  bool lower = true;       ///< "&2.下级单位报表"
  bool level = true;       ///< the level list
};
/// The department list only for expenditure selections (2, 3, 7, 8, 9; otherwise the
/// department is emptied); the item for single groups; a department clears and disables
/// lower-unit data; the level unless the index column is 单位; own-book data set when
/// neither data flag is.
[[nodiscard]] ReportControls UpdateReportControls(BudgetReportParams& params);

/// The choices of the dialog at OK: list indexes (-1 for no choice).
struct ReportChoices {
  int month = -1;      ///< 0..11
  int selection = -1;  ///< -1 counts as 0
  int index = -1;
  int level = -1;
  int amountUnit = -1;
};
/// The checks of OK in order: "未选择月份！", "未选择索引栏！", "未选择科目级次！" (not
/// asked for the index column 单位), "未选择金额单位！". On success "" and the choices
/// written into `params` (month two digits, the item emptied below selection 4).
[[nodiscard]] std::string ApplyReportChoices(const ReportChoices& choices, BudgetReportParams& params);

/// A typed code as a Like prefix: "*" and "?" stay wildcards, "[" and "#" match
/// themselves.
[[nodiscard]] std::string WildcardPrefix(const std::string& code);

/// The condition dialog as the Qt-free report reaches it; true on OK.
using BudgetReportDialog = std::function<bool(CQvDatabase& db, BudgetReportParams& params)>;
void InstallBudgetReportDialog(BudgetReportDialog dialog);
[[nodiscard]] bool RunBudgetReportDialog(CQvDatabase& db, BudgetReportParams& params);

}  // namespace qvtreasury
