/*
 * Has the user retype the report passwords and compares them with the expected pair. The
 * constructor keeps that pair for SaveData, which builds a second pair from the two edits and
 * leaves the comparison to qvbb::CheckConfirmation. A mismatch shows the refusal and returns false
 * with the text to be retyped selected.
 */
#include "report/gui/password_confirm_dlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "report/gui/password_edit.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

CPasswordConfirmDlg::CPasswordConfirmDlg(const std::string& readPassword, const std::string& modifyPassword,
                                         QWidget* parent)
    : CQvDlg(kDialogId, parent), expected_{readPassword, modifyPassword} {
  setWindowTitle(QStringLiteral("确认密码"));
  read_ = qvbbgui::MakePasswordEdit(this);
  read_->setObjectName(QStringLiteral("edit1057"));
  modify_ = qvbbgui::MakePasswordEdit(this);
  modify_->setObjectName(QStringLiteral("edit1045"));
  // A disabled edit stays empty, so its half of the entered pair equals the empty password passed
  // in.
  read_->setEnabled(!readPassword.empty());
  modify_->setEnabled(!modifyPassword.empty());
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&R.确认只读权限密码:"), read_);
  form->addRow(QStringLiteral("&M.确认修改权限密码:"), modify_);
  auto* warning = new QLabel(QStringLiteral("注意：密码在报表存盘一次后才生效。密码一旦遗忘，该报表将永远无法打开。"), this);
  warning->setWordWrap(true);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(warning);
  layout->addLayout(row.layout);
}

bool CPasswordConfirmDlg::SaveData() {
  const qvbb::ReportPasswords entered{read_->text().toStdString(), modify_->text().toStdString()};
  const qvbb::ConfirmVerdict verdict = qvbb::CheckConfirmation(expected_, entered);
  if (verdict == qvbb::ConfirmVerdict::Match) return true;
  ShowMessage(qvbb::ConfirmRefusalText(verdict), MessageIcon::Error, "Quvane软件");
  // Every refusal other than ReadDiffers sends the focus to the modify edit.
  CValidEdit* focus = verdict == qvbb::ConfirmVerdict::ReadDiffers ? read_ : modify_;
  focus->setFocus();
  focus->selectAll();
  return false;
}
