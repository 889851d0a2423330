/*
 * Lets the two passwords of a report be changed and hands back a result only once the change is
 * settled. The current pair is kept unchanged beside a result pair that starts out equal to it.
 * OnConfirm compares the typed pair with the current one and, depending on the decision, closes,
 * asks, or has the change typed again. The result is written just before an accepting close, so a
 * cancelled dialog still returns the old passwords.
 */
#include "report/gui/report_encrypt_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "report/gui/password_confirm_dlg.h"
#include "report/gui/password_edit.h"
#include "ui/guarded.h"
#include "ui/valid_edit.h"

CReportEncryptDlg::CReportEncryptDlg(const std::string& name, const std::string& readPassword,
                                     const std::string& modifyPassword, QWidget* parent)
    : CQvDlg(kDialogId, parent), current_{readPassword, modifyPassword}, result_(current_) {
  setWindowTitle(QStringLiteral("密码设置"));
  name_ = new QLabel(QString::fromStdString(name), this);
  name_->setObjectName(QStringLiteral("static1013"));
  read_ = qvbbgui::MakePasswordEdit(this);
  read_->setObjectName(QStringLiteral("edit1054"));
  modify_ = qvbbgui::MakePasswordEdit(this);
  modify_->setObjectName(QStringLiteral("edit1045"));
  // The edits open on the current passwords (shown as dots only), so one can be changed
  // without retyping the other.
  read_->setText(QString::fromStdString(readPassword));
  modify_->setText(QString::fromStdString(modifyPassword));
  confirm_ = new QPushButton(QStringLiteral("确认"), this);
  confirm_->setObjectName(QStringLiteral("button1055"));
  // An auto-default button in a QDialog can become the one Enter presses. Both buttons give that
  // up, since OnEnterKey decides what Enter does here.
  confirm_->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setAutoDefault(false);
  connect(confirm_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnConfirm(); }); });
  connect(cancel, &QPushButton::clicked, this, &CReportEncryptDlg::reject);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("文件:"), name_);
  form->addRow(QStringLiteral("&R.只读权限密码:"), read_);
  form->addRow(QStringLiteral("&M.修改权限密码:"), modify_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(confirm_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

void CReportEncryptDlg::OnEnterKey() {
  // Enter moves on; away from the modify edit it also makes "确认" the default button.
  const bool inModify = focusWidget() == modify_;
  focusNextChild();
  if (!inModify) confirm_->setDefault(true);
}

void CReportEncryptDlg::OnConfirm() {
  const qvbb::ReportPasswords typed{read_->text().toStdString(), modify_->text().toStdString()};
  switch (qvbb::DecidePasswords(current_, typed)) {
    case qvbb::PasswordDecision::Cancel:
      reject();
      return;
    case qvbb::PasswordDecision::Remove:
      // Removing the protection yields an empty pair and skips the retyping below.
      result_ = {};
      QDialog::accept();
      return;
    case qvbb::PasswordDecision::Warn:
      // A "no" keeps the dialog open with the focus in the modify edit, where the second password
      // can be added. A "yes" goes on to the same retyping as any other change.
      if (!AskYesNoWith(qvbb::kReadOnlyAloneQuestion, kWarningQuestion, qvbb::kReadOnlyAloneCaption)) {
        modify_->setFocus();
        return;
      }
      break;
    case qvbb::PasswordDecision::Confirm: break;
  }
  const qvbb::ReportPasswords toConfirm = qvbb::PasswordsToConfirm(current_, typed);
  CPasswordConfirmDlg confirm(toConfirm.read, toConfirm.modify, this);
  // Cancelling the retyping returns to this dialog with the typed text still in the edits and the
  // result untouched.
  if (confirm.exec() != QDialog::Accepted) return;
  ShowMessage(qvbb::kRememberPasswordText, MessageIcon::Information, "Quvane软件");
  result_ = qvbb::AcceptedPasswords(typed);
  QDialog::accept();
}
