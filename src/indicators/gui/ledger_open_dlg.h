#pragma once
// The open dialogs of the indicator ledgers ("打开指标账"): dialog 926 asks category,
// account, business department and the allocation flag of the general, superior and
// own-level ledgers; dialog 935 asks category, account, unit and the indicator classes
// of the three-column ledger. Both share the category choice and the account controls
// (CLedgerOpenDlg); their choices are plain logic in indicators/ledger_conditions.h.

#include <string>

#include "indicators/ledger_conditions.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;

class CLedgerOpenDlg : public CQvDlg {
  Q_OBJECT
 public:
  CLedgerOpenDlg(int dialogId, CQvDatabase& db, const qvind::LedgerConditions& conditions, QWidget* parent);

  /// After OK: the chosen conditions (full codes).
  [[nodiscard]] const qvind::LedgerConditions& Conditions() const { return conditions_; }

  /// The group of the category list's selection (926: the empty entry or none -1).
  [[nodiscard]] virtual int GetGroup() const;
  /// Mask of the account edit; without a group the account is emptied and its edit and
  /// picker disabled.
  void UpdateAccountControls();
  /// The category list closed: the group recomputed and the account controls updated.
  void OnCategoryCloseUp();
  /// The account picker (button 1011) on "%d%s" of group and account text.
  void OnPickAccount();
  bool SaveData() override;

  [[nodiscard]] QComboBox* CategoryCombo() const { return category_; }
  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] QPushButton* AccountButton() const { return pickAccount_; }

 protected:
  /// Fills the category list (with or without the empty entry) and selects the group's.
  void FillCategories(qvind::CategoryList list);
  /// The form's grid with the category (row 0) and the account with its picker (row 1).
  [[nodiscard]] QGridLayout* CategoryAndAccountGrid();
  /// A caption in the left column of `row`; its mnemonic leads to `buddy`.
  void AddCaption(QGridLayout* grid, const char* text, QWidget* buddy, int row);

  CQvDatabase& db_;
  qvind::LedgerConditions conditions_;
  std::string accountText_;  // without the group digit
  QComboBox* category_;
  CValidEdit* account_;
  QPushButton* pickAccount_;
};

/// Dialog 926, for the ledgers 0 to 2.
class CIndicatorLedgerOpenDlg : public CLedgerOpenDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 926;
  CIndicatorLedgerOpenDlg(int ledger, CQvDatabase& db, const qvind::LedgerConditions& conditions,
                          QWidget* parent = nullptr);

  bool SaveData() override;
  bool DataExchange(bool toMembers) override;
  [[nodiscard]] QComboBox* DepartmentCombo() const { return department_; }
  [[nodiscard]] QCheckBox* AllocationBox() const { return allocations_; }

 protected:
  void OnInitDialog() override;

 private:
  int ledger_;
  QComboBox* department_;
  QCheckBox* allocations_;
};

/// Dialog 935, for the three-column ledger.
class CThreeColumnLedgerOpenDlg : public CLedgerOpenDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 935;
  CThreeColumnLedgerOpenDlg(CQvDatabase& db, const qvind::LedgerConditions& conditions, QWidget* parent = nullptr);

  [[nodiscard]] int GetGroup() const override;
  /// "未选择类别！" or "未选择指标类别！" keep the dialog open.
  bool SaveData() override;
  bool DataExchange(bool toMembers) override;
  /// With a unit text 上级待分 and 本级待分 are cleared and disabled; without, enabled.
  void OnChangeUnit();
  /// The unit picker (button 1014).
  void OnPickUnit();

  [[nodiscard]] CValidEdit* UnitEdit() const { return unit_; }
  [[nodiscard]] QPushButton* UnitButton() const { return pickUnit_; }
  [[nodiscard]] QCheckBox* ClassBox(int k) const { return classes_[k]; }

 protected:
  void OnInitDialog() override;

 private:
  std::string unitText_;  // without the group digit
  CValidEdit* unit_;
  QPushButton* pickUnit_;
  QCheckBox* classes_[3];
};

namespace qvind::gui {
/// Installs dialogs 926 and 935 for the ledger documents.
void InstallLedgerWindows();
}  // namespace qvind::gui
