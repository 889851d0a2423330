/*
 * Provides the account row, five dimension rows and the column combo shared by the dialogs that
 * open multi-dimensional accounts. A typed or picked account is passed to the logic, which works
 * out the dimensions, and ShowDimensions then redraws the rows from it. Derived dialogs supply the
 * logic, place the combo, and take part through the virtual DataExchange, ShowColumnChoice and
 * FieldControl. They must call ColumnsCombo before the first ShowDimensions, which uses the combo
 * without a null check.
 */
#include "doubleentry/gui/md_sub_open_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "ui/guarded.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

CMdSubOpenDlg::CMdSubOpenDlg(qvde::MdSubOpenLogic& logic, CQvDatabase& db, bool groupSelectable,
                             const char* codeMask, QWidget* parent)
    : CQvDlg(kDialogId, parent), logic_(logic), db_(db), groupSelectable_(groupSelectable), codeMask_(codeMask) {
  setWindowTitle(QStringLiteral("打开"));
  account_ = new CValidEdit(this);
  account_->setObjectName(QStringLiteral("1017"));
  auto* pickAccount = new QPushButton(QStringLiteral("…"), this);
  pickAccount->setAutoDefault(false);
  accountName_ = new QLabel(this);
  grid_ = new QGridLayout;
  grid_->addWidget(new QLabel(QStringLiteral("&0.会计科目："), this), 0, 0);
  grid_->addWidget(account_, 0, 1);
  grid_->addWidget(pickAccount, 0, 2);
  grid_->addWidget(accountName_, 0, 3);
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    labels_[d] = new QLabel(this);
    codes_[d] = new CValidEdit(this);
    // The object names run in steps of three: 1021, 1024, 1027, 1030 and 1033.
    codes_[d]->setObjectName(QString::number(1021 + 3 * i));
    picks_[d] = new QPushButton(QStringLiteral("…"), this);
    picks_[d]->setAutoDefault(false);
    names_[d] = new QLabel(this);
    grid_->addWidget(labels_[d], 1 + i, 0);
    grid_->addWidget(codes_[d], 1 + i, 1);
    grid_->addWidget(picks_[d], 1 + i, 2);
    grid_->addWidget(names_[d], 1 + i, 3);
    // Typing a code updates only that row's item name; a full redisplay would call setText on the
    // edit being typed in and move its cursor.
    connect(codes_[d], &QLineEdit::textEdited, this, [this, d] {
      logic_.codeTexts[d] = S(codes_[d]->text());
      names_[d]->setText(Q(logic_.ItemName(static_cast<int>(d))));
    });
    connect(picks_[d], &QPushButton::clicked, this, [this, i] { qvui::Guarded([&] { PickItem(i); }); });
  }
  connect(account_, &QLineEdit::textEdited, this, [this] { qvui::Guarded([this] { RefreshAccount(); }); });
  connect(pickAccount, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { PickAccount(); }); });
}

QComboBox* CMdSubOpenDlg::ColumnsCombo() {
  columns_ = new QComboBox(this);
  columns_->setObjectName(QStringLiteral("1087"));
  return columns_;
}

void CMdSubOpenDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  account_->SetMask("MDBSTRING", 25, -1);
  // The mask comes from the derived dialog, and its pointer is kept rather than copied, so the
  // string must live at least until this point; a literal does.
  for (CValidEdit* code : codes_) code->SetMask(codeMask_, 20, -1);
}

void CMdSubOpenDlg::TakeCodes() {
  logic_.accountCode = S(account_->text());
  for (std::size_t d = 0; d < 5; ++d) logic_.codeTexts[d] = S(codes_[d]->text());
}

void CMdSubOpenDlg::RefreshAccount() {
  // The call is virtual, so a derived dialog's own fields reach the logic along with the account
  // and codes.
  DataExchange(true);
  logic_.RefreshAccount();
  ShowDimensions();
}

void CMdSubOpenDlg::ShowDimensions() {
  // While the flag is set, derived handlers can tell changes made by this redisplay from the
  // user's own through Refreshing.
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
  // The choice is restored last because clearing and refilling the combo loses the earlier
  // selection.
  ShowColumnChoice();
  refreshing_ = false;
}

QWidget* CMdSubOpenDlg::FieldControl(qvde::OpenField field) const {
  switch (field) {
    case qvde::OpenField::Account: return account_;
    // The index is used unchecked, so the logic must have a focus dimension of 0 to 4 whenever it
    // refuses a code.
    case qvde::OpenField::Code: return codes_[static_cast<std::size_t>(logic_.FocusDimension())];
    case qvde::OpenField::ColumnMode: return columns_;
    default: return nullptr;
  }
}

void CMdSubOpenDlg::FocusRefusedField() {
  if (QWidget* control = FieldControl(logic_.FocusField())) control->setFocus();
}

void CMdSubOpenDlg::PickItem(int dimension) {
  DataExchange(true);
  const std::string mark = logic_.Account().K(dimension);
  // An empty mark means the account does not use this dimension, so there is no table to open.
  if (mark.empty()) return;
  const auto d = static_cast<std::size_t>(dimension);
  // The table starts at the mark followed by the typed code: mark "3" and text "12" give "312".
  CSubAccountTableDlg table(db_, 1, mark + logic_.codeTexts[d], groupSelectable_, false, this);
  if (table.exec() == QDialog::Accepted) {
    // The picked code is stored without the mark, the form in which codeTexts holds what the user
    // types.
    logic_.codeTexts[d] = table.state.currentCode;
    ShowDimensions();
  }
  codes_[d]->setFocus();
}

void CMdSubOpenDlg::PickAccount() {
  DataExchange(true);
  CSubAccountStructureDlg dlg(1, logic_.accountCode, db_, this);
  if (dlg.exec() == QDialog::Accepted) {
    logic_.accountCode = dlg.Account().KNO();
    account_->setText(Q(logic_.accountCode));
    // setText does not raise textEdited, so the refresh that typing would cause has to be made
    // here. After a cancel the rows stay as they are.
    logic_.RefreshAccount();
    ShowDimensions();
  }
  account_->setFocus();
}
