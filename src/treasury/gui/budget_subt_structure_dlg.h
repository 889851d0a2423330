#pragma once
// Dialog 952 "收、支、余、往来科目": the budget-account groups with their accounts (and, in
// manage mode outside the extra-budgetary form, the own-level income bearer unit and the
// local fiscal income account) — or, in pick mode, a chooser of an account kept by unit.
// Dialog 930 edits one row. The rules are qvtreasury's (budget_group_rules.h).

#include <string>
#include <vector>

#include "treasury/budget_group_rules.h"
#include "ui/pos_dlg.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CQvDatabase;
class CValidEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CBudgetGroupListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CBudgetGroupListCtrl(qvtreasury::GroupListMode mode, CQvDatabase& db, QWidget* parent = nullptr);

  void Refill();
  [[nodiscard]] const std::vector<qvtreasury::BudgetGroupRow>& RowsShown() const { return rows_; }
  /// New needs module 1's right "11"; open one selected row (and the right in manage
  /// mode); modify and delete one selected row and the right; cut, copy, paste never.
  bool IsCommandAllowed(int commandId) override;
  void OnNew() override;
  void OnOpen() override;
  void OnModify() override;
  void OnDelete() override;

 private:
  [[nodiscard]] int SelectedCount() const;

  qvtreasury::GroupListMode mode_;
  CQvDatabase& db_;
  std::vector<qvtreasury::BudgetGroupRow> rows_;
};

class CBudgetSubtStructureDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 952;

  /// mode 0 manage, 1 pick; `code` the row to select first.
  CBudgetSubtStructureDlg(int mode, const std::string& code, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] CBudgetGroupListCtrl& List() { return *list_; }
  /// After a pick: the chosen account.
  [[nodiscard]] const std::string& PickedCode() const { return picked_; }
  /// Manage: closes (Enter on a row modifies it). Pick: one selected account kept by
  /// unit closes the dialog.
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  qvtreasury::GroupListMode mode_;
  std::string code_;
  CQvDatabase& db_;
  std::string picked_;
  CBudgetGroupListCtrl* list_;
};

class CBudgetGroupDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 930;

  /// A new special structure (isNew) or the row `row` of the list.
  CBudgetGroupDlg(bool isNew, const qvtreasury::BudgetGroupRow& row, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] QLineEdit* NameEdit() const { return name_; }
  [[nodiscard]] QCheckBox* ByUnitBox() const { return byUnit_; }
  [[nodiscard]] const std::string& SavedCode() const { return saved_; }

  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  /// "…": the chart of accounts (a new structure, a group not linked yet, the local
  /// fiscal income account row) or the unit items (bearer row).
  void OnPick();

 protected:
  void OnInitDialog() override;

 private:
  // 名称 follows the account typed or picked: the account's name from the chart, unless
  // the person typed a name of his own into it (a new structure). Fixed rows keep theirs.
  void ShowAccountName();
  std::string shownName_;
  bool isNew_;
  qvtreasury::BudgetGroupRow row_;
  CQvDatabase& db_;
  bool extraBudgetary_;
  qvtreasury::GroupEdit edit_;
  std::string fixedValue_;
  std::string saved_;
  CValidEdit* account_;
  QLineEdit* name_;
  QPushButton* pick_;
  QCheckBox* byUnit_;
  QRadioButton* debit_;
  QRadioButton* credit_;
};
