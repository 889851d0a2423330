#pragma once
// The sub-account table dialog "多维子目科目表" (955): keeps the items of PRG level by
// level, picks items for other windows, takes opening balances (balance mode) and runs
// the unit-data commands (unit-data mode). A thin window over
// qvde::SubAccountTableLogic; its list forwards the list commands to the logic.

#include <string>

#include "doubleentry/sub_account_table_logic.h"
#include "ui/code_logic_list_ctrl.h"
#include "ui/qv_dlg.h"

class CSubAccountTableDlg;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

/// The item list of the table dialog.
class CSubAccountListCtrl : public CCodeLogicListCtrl {
  Q_OBJECT
 public:
  CSubAccountListCtrl(CSubAccountTableDlg& owner, QWidget* parent);
  /// The code-table menu with the table's own entries; the commands themselves go to the
  /// table's logic through the base.
  void CustomizeContextMenu(QMenu* menu) override;

 protected:
  void OnActivate(bool doubleClick) override;

 private:
  CSubAccountTableDlg& owner_;
};

class CSubAccountTableDlg : public CQvDlg, public qvde::SubAccountTableLogic {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 955;

  /// pickMode: 0 browse, 1 pick a lowest-level item, 2 or more any item; initialCode: the
  /// group digit and the code without it.
  CSubAccountTableDlg(CQvDatabase& db, int pickMode, const std::string& initialCode, bool groupSelectable,
                      bool unitData, QWidget* parent = nullptr);

  [[nodiscard]] CSubAccountListCtrl* List() const { return list_; }
  [[nodiscard]] QComboBox* GroupCombo() const { return groups_; }
  [[nodiscard]] QComboBox* LengthCombo() const { return lengths_; }
  [[nodiscard]] QComboBox* MonthCombo() const { return months_; }
  [[nodiscard]] QComboBox* ChoiceCombo() const { return choices_; }
  [[nodiscard]] QPushButton* NewButton() const { return new_; }
  [[nodiscard]] QPushButton* CloseButton() const { return close_; }
  [[nodiscard]] QLabel* TotalDirectionLabel() const { return totalDirection_; }
  [[nodiscard]] QLabel* TotalAmountLabel() const { return totalAmount_; }
  [[nodiscard]] QWidget* TotalRow() const { return totalRow_; }
  /// The full code picked (group digit first) after OK.
  [[nodiscard]] std::string PickedCode() const { return std::to_string(state.group) + state.currentCode; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void OnInitDialog() override;
  bool RunItemDialog(qvde::SubAccountItemLogic& item) override;
  bool RunGroupDialog(qvde::SubAccountGroupLogic& group) override;
  bool ChooseFolder(std::string& folder) override;
  void ShowWait(bool shown) override;
  void SetupColumns() override;
  void ShowRows() override;
  void ShowControls() override;
  void EndDialog(bool ok) override;

 private:
  void FillGroups();
  void UpdateButtons();

  CSubAccountListCtrl* list_;
  QComboBox* groups_;
  QComboBox* lengths_;
  QLineEdit* parent_;
  QLabel* monthLabel_;
  QComboBox* months_;
  QComboBox* choices_;
  QWidget* totalRow_;
  QLabel* totalDirection_;
  QLabel* totalAmount_;
  QPushButton* new_;
  QPushButton* modify_;
  QPushButton* delete_;
  QPushButton* groupName_;
  QPushButton* open_;
  QPushButton* close_;
  bool filling_ = false;
  class CWaitBox* wait_ = nullptr;
};
