/*
 * Asks for a report's password and lets OK through only when qvbb::CheckReportPassword accepts the
 * typed text against the copy taken at construction. The constructor builds a form with one field;
 * SaveData runs on OK and, after a refusal, shows the reason and leaves the field ready for
 * another try.
 */
#include "report/gui/report_password_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "report/gui/password_edit.h"
#include "report/report_password_check.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

CReportPasswordDlg::CReportPasswordDlg(const std::string& name, const std::string& password, QWidget* parent)
    : CQvDlg(kDialogId, parent), password_(password) {
  setWindowTitle(QStringLiteral("密码"));
  prompt_ = new QLabel(QStringLiteral("“") + QString::fromStdString(name) + QStringLiteral("”有密码保护"), this);
  edit_ = qvbbgui::MakePasswordEdit(this);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("确定"));
  buttons.cancel->setText(QStringLiteral("取消"));
  buttons.ok->setDefault(true);
  // One field: Return in it confirms, as the default button says.
  SetEnterMovesFocus(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  auto* label = new QLabel(QStringLiteral("密码(&P):"), this);
  label->setBuddy(edit_);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addLayout(buttons.layout);
}

bool CReportPasswordDlg::SaveData() {
  const qvbb::PasswordVerdict verdict = qvbb::CheckReportPassword(edit_->text().toStdString(), password_);
  if (verdict == qvbb::PasswordVerdict::Accepted) return true;
  ShowMessage(qvbb::PasswordRefusalText(verdict), MessageIcon::Error, "Quvane软件");
  edit_->setFocus();
  // With the refused text selected, the next keystroke replaces it, so a retry needs no clearing
  // first.
  edit_->selectAll();
  return false;
}
