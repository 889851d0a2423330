#pragma once
// Budget-account groups: the fixed list of groups (14; 7 under the variant "YWD") that
// budget accounting works on, each tied to one account of the chart (Subt) and carrying
// the sub-account structure of that account, plus special structures (group 100 and
// over). Links live in SysCsTab code 9136 (CsN group, CsNa name, CsVal account). The
// list is rebuilt on every call; nothing is cached.
//
// Engine errors raise CQvDbException. The writes (SaveStructure, LinkAccount,
// RemoveAccountLink) are one transaction each: a refusal or an error leaves account and
// links as they were.

#include <string>
#include <vector>

#include "accounting/zw_subt.h"

class CQvDatabase;

class CBudgetAccountItem {
 public:
  /// The first group number of the special structures.
  static constexpr int kSpecialGroup = 100;

  CBudgetAccountItem() : structure(CZwSubt::kAccounts) {}
  virtual ~CBudgetAccountItem() = default;
  CBudgetAccountItem(const CBudgetAccountItem&) = default;
  CBudgetAccountItem& operator=(const CBudgetAccountItem&) = default;

  /// Group 0 and an empty record of table Subt.
  void Clear();

  /// The fixed groups with their default structures (the YWD list when the application's
  /// data-file extension is "YWD"), each fixed group linked by a 9136 row getting its
  /// account (and, for groups 0 to 5, the account's name and structure from Subt), then
  /// one entry per special structure. Rows of 9136 naming no fixed group and below 100
  /// are ignored. Returns the count.
  static int BuildGroupList(std::vector<CBudgetAccountItem>& list, CQvDatabase& db);
  /// Copies in a fixed group's structure before any link, from the variant's table
  /// (name, OP, DLF, K0, K1, K4; no account); false for a number that is no fixed group.
  [[nodiscard]] bool LoadDefault(int group);
  /// The name of a fixed group (its role in budget accounting, e.g. "一般预算支出"), of
  /// the variant's list; "" for a number that is no fixed group.
  [[nodiscard]] static std::string GroupName(int group);
  /// Copies in the first entry linked to the account (byte-wise); false when none.
  [[nodiscard]] bool FindGroup(const std::string& account, CQvDatabase& db);
  /// A fixed group: copies in its entry, true when it is linked. A special group: the
  /// first special structure of the account; false when none.
  [[nodiscard]] bool LoadGroup(int group, const std::string& account, CQvDatabase& db);
  /// True when the linked account already keeps this structure (always for a fixed
  /// group with OP "0"; never for a special structure).
  [[nodiscard]] bool IsStructureStored(CQvDatabase& db);
  /// Makes the account multi-dimensional with this structure when needed (its refusal
  /// message shown, false), then writes the link (a fixed group keeps one link).
  [[nodiscard]] bool SaveStructure(CQvDatabase& db);
  /// Brings the account to this structure (multi-dimensional on, changed or off as OP
  /// says), then writes the link. False for an empty or unknown account or a refusal.
  [[nodiscard]] bool LinkAccount(CQvDatabase& db);
  /// Removes this group's link to the account; the account stops being
  /// multi-dimensional only when no other group links it. False on a refusal.
  [[nodiscard]] bool RemoveAccountLink(const std::string& account, CQvDatabase& db);
  /// Groups 6, 7 and above 9 (every special structure).
  [[nodiscard]] bool IsAuxiliaryGroup() const;

  int group = 0;
  CZwSubt structure;
};

namespace qvind {

/// True when groups 2 and 3 are both linked; otherwise false after
/// "未定义支出科目的子目结构！".
[[nodiscard]] bool CheckExpenditureStructure(CQvDatabase& db);
/// True when group 2 or 3 uses a third dimension (K2 not empty).
[[nodiscard]] bool ExpenditureStructureHasK2(CQvDatabase& db);
/// The own-level unit bearing income (SysCsTab 9140/1) when group 0 or 1 is linked with
/// a unit dimension K4; else "".
[[nodiscard]] std::string GetIncomeBearerUnit(CQvDatabase& db);
/// Replaces `items` by "account name" of every entry of group 2 or above, other than 4
/// and 5, linked to a multi-dimensional account. Returns the number of list entries.
int FillBudgetGroupCombo(std::vector<std::string>& items, CQvDatabase& db);
/// Replaces `items` by the business departments directly under group 8: the code
/// without its group digit padded to the first level's width, then the name.
int FillDepartmentCombo(std::vector<std::string>& items, CQvDatabase& db);

}  // namespace qvind
