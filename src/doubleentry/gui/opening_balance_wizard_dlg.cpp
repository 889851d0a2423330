#include "doubleentry/gui/opening_balance_wizard_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

COpeningBalanceWizardDlg::COpeningBalanceWizardDlg(qvde::OpeningBalanceWizardLogic& logic, CQvDatabase& db,
                                                   QWidget* parent)
    : CQvDlg(kDialogId, parent), logic_(logic), db_(db) {
  setWindowTitle(QStringLiteral("打开"));
  account_ = new CValidEdit(this);
  account_->setObjectName(QStringLiteral("1017"));
  auto* pickAccount = new QPushButton(QStringLiteral("…"), this);
  pickAccount->setAutoDefault(false);
  accountName_ = new QLabel(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("&0.会计科目："), this), 0, 0);
  grid->addWidget(account_, 0, 1);
  grid->addWidget(pickAccount, 0, 2);
  grid->addWidget(accountName_, 0, 3);
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    labels_[d] = new QLabel(this);
    codes_[d] = new CValidEdit(this);
    codes_[d]->setObjectName(QString::number(1021 + 3 * i));
    picks_[d] = new QPushButton(QStringLiteral("…"), this);
    picks_[d]->setAutoDefault(false);
    names_[d] = new QLabel(this);
    grid->addWidget(labels_[d], 1 + i, 0);
    grid->addWidget(codes_[d], 1 + i, 1);
    grid->addWidget(picks_[d], 1 + i, 2);
    grid->addWidget(names_[d], 1 + i, 3);
    connect(codes_[d], &QLineEdit::textEdited, this, [this, d] {
      logic_.codeTexts[d] = S(codes_[d]->text());
      names_[d]->setText(Q(logic_.ItemName(static_cast<int>(d))));
    });
    connect(picks_[d], &QPushButton::clicked, this, [this, i] { qvui::Guarded([&] { PickItem(i); }); });
  }
  columnLabel_ = new QLabel(QStringLiteral("录入向导："), this);
  columns_ = new QComboBox(this);
  columns_->setObjectName(QStringLiteral("1087"));
  grid->addWidget(columnLabel_, 6, 0);
  grid->addWidget(columns_, 6, 1, 1, 3);
  connect(account_, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { RefreshAccount(); }); });
  connect(pickAccount, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { PickAccount(); }); });
  connect(columns_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (refreshing_) return;
    DataExchange(true);
    logic_.ChooseColumn(index);
    ShowDimensions();
  });
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
}

void COpeningBalanceWizardDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  account_->SetMask("MDBSTRING", 25, -1);
  for (CValidEdit* code : codes_) code->SetMask("MDBSTRING", 20, -1);
  qvui::Guarded([this] { RefreshAccount(); });
}

void COpeningBalanceWizardDlg::RefreshAccount() {
  DataExchange(true);
  logic_.RefreshAccount();
  ShowDimensions();
}

void COpeningBalanceWizardDlg::ShowDimensions() {
  refreshing_ = true;
  accountName_->setText(Q(logic_.AccountName()));
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    labels_[d]->setText(Q(logic_.DimensionLabel(i)));
    codes_[d]->setText(Q(logic_.codeTexts[d]));
    codes_[d]->setEnabled(logic_.CodeEnabled(i));
    picks_[d]->setEnabled(logic_.CodeEnabled(i));
    names_[d]->setText(Q(logic_.ItemName(i)));
  }
  columns_->clear();
  for (const std::string& entry : logic_.ColumnEntries()) columns_->addItem(Q(entry));
  columns_->setCurrentIndex(logic_.ColumnIndex());
  columns_->setEnabled(logic_.UsesAnyDimension());
  columnLabel_->setEnabled(logic_.UsesAnyDimension());
  refreshing_ = false;
}

bool COpeningBalanceWizardDlg::DataExchange(bool toMembers) {
  if (!toMembers) {
    ShowDimensions();
    return true;
  }
  logic_.accountCode = S(account_->text());
  for (std::size_t d = 0; d < 5; ++d) logic_.codeTexts[d] = S(codes_[d]->text());
  return true;
}

void COpeningBalanceWizardDlg::PickItem(int dimension) {
  DataExchange(true);
  const std::string mark = logic_.Account().K(dimension);
  if (mark.empty()) return;
  CSubAccountTableDlg table(db_, 1, mark + logic_.codeTexts[static_cast<std::size_t>(dimension)], false, false, this);
  if (table.exec() == QDialog::Accepted) {
    logic_.codeTexts[static_cast<std::size_t>(dimension)] = table.state.currentCode;
    ShowDimensions();
  }
  codes_[static_cast<std::size_t>(dimension)]->setFocus();
}

void COpeningBalanceWizardDlg::PickAccount() {
  DataExchange(true);
  CSubAccountStructureDlg dlg(1, logic_.accountCode, db_, this);
  if (dlg.exec() == QDialog::Accepted) {
    logic_.accountCode = dlg.Account().KNO();
    account_->setText(Q(logic_.accountCode));
    logic_.RefreshAccount();
    ShowDimensions();
  }
  account_->setFocus();
}

bool COpeningBalanceWizardDlg::SaveData() {
  if (logic_.Save()) return true;
  switch (logic_.FocusField()) {
    case qvde::OpenField::Account: account_->setFocus(); break;
    case qvde::OpenField::Code: codes_[static_cast<std::size_t>(logic_.FocusDimension())]->setFocus(); break;
    case qvde::OpenField::ColumnMode: columns_->setFocus(); break;
    default: break;
  }
  return false;
}

void RunOpeningBalanceWizard(CQvDatabase& db, QWidget* parent) {
  qvde::OpeningBalanceWizardLogic logic(db);
  for (;;) {
    COpeningBalanceWizardDlg wizard(logic, db, parent);
    if (wizard.exec() != QDialog::Accepted) return;
    CSubAccountTableDlg table(db, 0, logic.TableStartCode(), false, false, parent);
    table.state.balanceAccount = logic.Account().KNO();
    table.state.dimensionCodes = logic.Items();
    table.state.balancePosition = logic.chosenDimension;
    table.exec();
  }
}
