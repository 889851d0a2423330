#pragma once
// The dialog "打开" (959) as the opening-balance wizard (command 43808): a
// multi-dimensional account, the codes of its other dimensions and the dimension whose
// balances are then typed in the sub-account table. A thin window over
// qvde::OpeningBalanceWizardLogic; RunOpeningBalanceWizard runs the command's loop.

#include <array>

#include "doubleentry/md_sub_open_logic.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QComboBox;
class QLabel;
class QPushButton;

class COpeningBalanceWizardDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 959;
  COpeningBalanceWizardDlg(qvde::OpeningBalanceWizardLogic& logic, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] CValidEdit* CodeEdit(int i) const { return codes_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] QComboBox* ColumnCombo() const { return columns_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  void RefreshAccount();
  void ShowDimensions();
  void PickItem(int dimension);
  void PickAccount();

  qvde::OpeningBalanceWizardLogic& logic_;
  CQvDatabase& db_;
  CValidEdit* account_;
  QLabel* accountName_;
  std::array<QLabel*, 5> labels_{};
  std::array<CValidEdit*, 5> codes_{};
  std::array<QPushButton*, 5> picks_{};
  std::array<QLabel*, 5> names_{};
  QLabel* columnLabel_;
  QComboBox* columns_;
  bool refreshing_ = false;
};

/// Command 43808: the wizard, then after each OK the sub-account table in balance mode,
/// until the wizard is cancelled.
void RunOpeningBalanceWizard(CQvDatabase& db, QWidget* parent);
