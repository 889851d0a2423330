#pragma once
// The rules behind the dialogs that link budget-account groups to accounts of the chart
// (收、支、余、往来科目): the rows of the list, the two fixed settings (the own-level income
// bearer unit, SysCsTab 9140/1, and the local fiscal income account, 9140/2), deleting a
// row, choosing an account in pick mode and saving one group's account and dimension
// marks. Each save or delete is one transaction; refusals show their message (error
// icon) and change nothing. Engine errors raise CQvDbException.

#include <string>
#include <vector>

#include "indicators/budget_account_item.h"

class CQvDatabase;

namespace qvtreasury {

enum class GroupListMode { Manage = 0, Pick = 1 };

/// One row of the list: a fixed row (kind Bearer or FiscalIncome) or a group.
struct BudgetGroupRow {
  enum class Kind { Bearer, FiscalIncome, Group };
  Kind kind = Kind::Group;
  std::string code;  ///< the account, or for the bearer the unit code without its "9"
  std::string name;
  int group = 0;     ///< the group number (100 and up: a special structure)
};

/// The fixed rows (manage mode outside the extra-budgetary form), then every group of
/// CBudgetAccountItem::BuildGroupList with its account and the group's name (a fixed
/// group's role, a special structure's own name; never the linked account's name).
[[nodiscard]] std::vector<BudgetGroupRow> BuildGroupRows(GroupListMode mode, bool extraBudgetary, CQvDatabase& db);

/// Deletes a row: the bearer ("该单位已在使用！" while the unit is used anywhere but
/// SysCsTab; nothing for an empty code), the fiscal income account, or a group's link.
[[nodiscard]] bool DeleteGroupRow(const BudgetGroupRow& row, CQvDatabase& db);

/// Whether pick mode may return the account: multi-dimensional and kept by unit (K4 "9").
[[nodiscard]] bool CanPickAccount(const std::string& code, CQvDatabase& db);

/// Saves the bearer unit from the typed unit code (empty: "91"). Refusals:
/// "已有收入凭证或账簿数据！", "该单位不是本级单位！", "该单位不存在！", "该单位不是末级单位！",
/// "该单位已在使用！".
[[nodiscard]] bool SaveBearerUnit(const std::string& typedCode, CQvDatabase& db);
/// Saves the local fiscal income account (9140/2).
void SaveFiscalIncomeAccount(const std::string& account, CQvDatabase& db);

/// Whether the account has rows referring to it in any table but SysCsTab and Subt.
[[nodiscard]] bool HasBookRecords(const std::string& account, CQvDatabase& db);

/// One group being edited.
struct GroupEdit {
  CBudgetAccountItem item;     ///< group index and account record (KNO, NA, OP, K0-K4, DLF)
  bool isNew = false;          ///< a new special structure
  bool ticked = false;         ///< the check box (unit / expenditure-category accounting)
  bool debit = true;           ///< the balance direction
  bool hadBookRecords = false; ///< the answer of HasBookRecords when the dialog started
};

/// The edit of a new special structure: OP "a", K4 "9", debit.
[[nodiscard]] GroupEdit NewSpecialStructure();
/// Loads the group's edit. A fixed group not linked yet is edited as new with the
/// group's own structure from the variant's group table (name, OP, DLF, K0, K1, K4: in
/// the extra-budgetary form 单位预外算收入 and 统筹收入 are kept by department and unit);
/// a linked fixed group without a check box gets that structure back while its account
/// has no book records. Anything else that does not load is a new special structure.
[[nodiscard]] GroupEdit LoadGroupEdit(int group, const std::string& account, bool extraBudgetary,
                                      CQvDatabase& db);
/// Whether the dialog shows the check box for the group (groups 0 to 5; in the
/// extra-budgetary form only group 5), and its caption.
[[nodiscard]] bool ShowsCheckBox(int group, bool extraBudgetary);
[[nodiscard]] std::string CheckBoxCaption(int group);
/// The check box's state for the loaded account.
[[nodiscard]] bool IsTicked(const GroupEdit& edit);

/// Saves the edit: "应指定一个存在的会计科目！" for an empty or unknown account; "账簿记录出现
/// 了变化，不能修改！" when the book-record test (run again inside the transaction)
/// differs from the start; "会计科目“%s”已用于“%s”，不能重复设置！" when another group (or
/// special structure) already holds the account; then the dimension marks of the check
/// box where the group shows one, a fixed group's link named by the group, and the
/// structure stored (new) or the account linked (modified).
[[nodiscard]] bool SaveGroupEdit(GroupEdit& edit, bool extraBudgetary, CQvDatabase& db);

}  // namespace qvtreasury
