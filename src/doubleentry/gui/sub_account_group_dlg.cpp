/*
 * Edits the name and the quantity flag of one sub-account group. The values stay in the caller's
 * SubAccountGroupLogic: OnInitDialog shows them through DataExchange(false), and SaveData stores
 * what DataExchange(true) has copied back, so that copy has to come first.
 */
#include "doubleentry/gui/sub_account_group_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

CSubAccountGroupDlg::CSubAccountGroupDlg(qvde::SubAccountGroupLogic& logic, QWidget* parent)
    : CQvDlg(kDialogId, parent), logic_(logic) {
  setWindowTitle(QStringLiteral("子目组名及核算方式"));
  name_ = new CValidEdit(this);
  name_->setObjectName(QStringLiteral("1064"));
  quantities_ = new QCheckBox(this);
  quantities_->setObjectName(QStringLiteral("1065"));
  auto* form = new QFormLayout;
  // The group number is a plain label because it identifies the group and takes no part in
  // DataExchange.
  form->addRow(QStringLiteral("序    号："), new QLabel(QString::number(logic_.Group()), this));
  form->addRow(QStringLiteral("名    称："), name_);
  form->addRow(QStringLiteral("数量核算："), quantities_);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons.layout);
}

void CSubAccountGroupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  name_->SetMask("MDBSTRING", 40);
  // A group that is not Editable() still shows its name and flag, but neither can be changed.
  name_->setEnabled(logic_.Editable());
  quantities_->setEnabled(logic_.Editable());
  DataExchange(false);
}

bool CSubAccountGroupDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.name = S(name_->text());
    logic_.quantities = quantities_->isChecked();
  } else {
    name_->setText(Q(logic_.name));
    quantities_->setChecked(logic_.quantities);
  }
  return true;
}

bool CSubAccountGroupDlg::SaveData() {
  logic_.Save();
  return true;
}
