/*
 * Lets the user choose an account, its dimension codes and one dimension, and then opens the
 * sub-account table set up for those balances. One logic object carries the choices from the
 * wizard to the table, and the pair repeats until the wizard is cancelled.
 */
#include "doubleentry/gui/opening_balance_wizard_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_table_dlg.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"

COpeningBalanceWizardDlg::COpeningBalanceWizardDlg(qvde::OpeningBalanceWizardLogic& logic, CQvDatabase& db,
                                                   QWidget* parent)
    : CMdSubOpenDlg(logic, db, false, "MDBSTRING", parent), logic_(logic) {
  columnLabel_ = new QLabel(QStringLiteral("录入向导："), this);
  QComboBox* columns = ColumnsCombo();
  Grid()->addWidget(columnLabel_, 6, 0);
  Grid()->addWidget(columns, 6, 1, 1, 3);
  connect(columns, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (Refreshing()) return;
    // The edits are read first, since ShowDimensions rewrites them from the logic and would
    // otherwise drop typed codes.
    DataExchange(true);
    logic_.ChooseColumn(index);
    ShowDimensions();
  });
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(Grid());
  layout->addLayout(buttons.layout);
}

void COpeningBalanceWizardDlg::OnInitDialog() {
  CMdSubOpenDlg::OnInitDialog();
  qvui::Guarded([this] { RefreshAccount(); });
}

void COpeningBalanceWizardDlg::ShowColumnChoice() {
  // The logic's choice is shown unchanged; with no choice the index is -1 and the combo stays
  // blank.
  ColumnCombo()->setCurrentIndex(logic_.ColumnIndex());
  ColumnCombo()->setEnabled(logic_.UsesAnyDimension());
  columnLabel_->setEnabled(logic_.UsesAnyDimension());
}

bool COpeningBalanceWizardDlg::DataExchange(bool toMembers) {
  if (!toMembers) {
    ShowDimensions();
    return true;
  }
  TakeCodes();
  return true;
}

bool COpeningBalanceWizardDlg::SaveData() {
  if (logic_.Save()) return true;
  FocusRefusedField();
  return false;
}

void RunOpeningBalanceWizard(CQvDatabase& db, QWidget* parent) {
  // The logic is created outside the loop because the table reads its account, items and chosen
  // dimension after the wizard has been accepted.
  qvde::OpeningBalanceWizardLogic logic(db);
  for (;;) {
    COpeningBalanceWizardDlg wizard(logic, db, parent);
    if (wizard.exec() != QDialog::Accepted) return;
    CSubAccountTableDlg table(db, 0, logic.TableStartCode(), false, false, parent);
    // The balance state has to be set before exec, since the constructor receives only the start
    // code.
    table.state.balanceAccount = logic.Account().KNO();
    table.state.dimensionCodes = logic.Items();
    table.state.balancePosition = logic.chosenDimension;
    // The result is ignored, so closing the table in any way leads back to a new wizard.
    table.exec();
  }
}
