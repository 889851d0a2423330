#pragma once
// The dialog "打开" (959) as the opening-balance wizard (command 43808): a
// multi-dimensional account, the codes of its other dimensions and the dimension whose
// balances are then typed in the sub-account table. A thin window over
// qvde::OpeningBalanceWizardLogic (the common rows: CMdSubOpenDlg);
// RunOpeningBalanceWizard runs the command's loop.

#include "doubleentry/gui/md_sub_open_dlg.h"

class QComboBox;
class QLabel;

class COpeningBalanceWizardDlg : public CMdSubOpenDlg {
  Q_OBJECT
 public:
  COpeningBalanceWizardDlg(qvde::OpeningBalanceWizardLogic& logic, CQvDatabase& db, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  void ShowColumnChoice() override;

 private:
  qvde::OpeningBalanceWizardLogic& logic_;
  QLabel* columnLabel_;
};

/// Command 43808: the wizard, then after each OK the sub-account table in balance mode,
/// until the wizard is cancelled.
void RunOpeningBalanceWizard(CQvDatabase& db, QWidget* parent);
