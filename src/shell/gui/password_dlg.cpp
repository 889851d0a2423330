/*
 * Changes the signed-in operator's password in two passes through SaveData, told apart by stage_.
 * The first pass checks the old password against the environment and reveals the second edit; the
 * second compares both entries and passes the new password on to be stored. SaveData works on
 * firstText_ and secondText_, so DataExchange must have copied the edits before each pass.
 */
#include "shell/gui/password_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "foundation/interface_services.h"
#include "ui/guarded.h"
#include "shell/operator_admin.h"
#include "shell/operator_password.h"
#include "shell/qv_environment.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

constexpr const char* kPasswordMask = "STRING 0123456789abcdefghijklmnopqrstuvwxyz";

CValidEdit* PasswordEdit(QWidget* parent) {
  auto* edit = new CValidEdit(parent);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(9);
  return edit;
}

}  // namespace

CPasswordDlg::CPasswordDlg(CQvDatabase& db, CQvEnvironment& env, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), env_(env) {
  setWindowTitle(QStringLiteral("操作员口令设置"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  auto* hint = new QLabel(QStringLiteral("设置口令是保护操作员身份的有效手段"), this);
  firstLabel_ = new QLabel(QStringLiteral("输入口令："), this);
  secondLabel_ = new QLabel(QStringLiteral("确认口令："), this);
  first_ = PasswordEdit(this);
  second_ = PasswordEdit(this);
  firstLabel_->setBuddy(first_);
  secondLabel_->setBuddy(second_);
  auto* ok = new QPushButton(QStringLiteral("&S.确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
  ok->setDefault(true);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CPasswordDlg::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(firstLabel_, 0, 0);
  grid->addWidget(first_, 0, 1);
  grid->addWidget(secondLabel_, 1, 0);
  grid->addWidget(second_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(320, 150);
}

void CPasswordDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  first_->SetMask(kPasswordMask, 10);
  second_->SetMask(kPasswordMask, 10);
  // The first edit serves both stages: the old password now, the new one after SaveData changes
  // the label.
  firstLabel_->setText(QStringLiteral("输入老口令："));
  secondLabel_->hide();
  second_->hide();
  second_->setEnabled(false);
  first_->setFocus();
}

bool CPasswordDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    firstText_ = S(first_->text());
    secondText_ = S(second_->text());
  } else {
    first_->setText(Q(firstText_));
    second_->setText(Q(secondText_));
  }
  return true;
}

bool CPasswordDlg::SaveData() {
  if (stage_ == 0) {
    // A wrong password leaves stage_ at 0, and the selected text is replaced by the next typing.
    if (!CheckOperatorPassword(env_.GetOperatorPassword(), firstText_)) {
      ShowMessage("老口令校验不能通过！", MessageIcon::Error);
      first_->setFocus();
      first_->selectAll();
      return false;
    }
    secondLabel_->show();
    second_->show();
    second_->setEnabled(true);
    firstLabel_->setText(QStringLiteral("输入口令："));
    // Without this the old password would stand as the first entry of the new one.
    first_->clear();
    first_->setFocus();
    stage_ = 1;
    // False is no failure here; it keeps the dialog open for the second stage.
    return false;
  }
  // Two empty entries are equal and pass, which is how a password is removed.
  if (firstText_ != secondText_) {
    ShowMessage("两次输入不一致！请重新确认。", MessageIcon::Error);
    second_->setFocus();
    second_->selectAll();
    return false;
  }
  // Stays false if the change breaks off, so the dialog remains open and the environment keeps the
  // former value.
  bool done = false;
  qvui::Guarded([&] {
    std::string stored;
    const qvopr::PasswordOutcome outcome =
        qvopr::ChangePassword(db_, env_.GetOperatorNo(), env_.GetOperatorPassword(), firstText_, stored);
    // Set before the test below, so an unchanged password closes the dialog without a message.
    done = true;
    if (outcome == qvopr::PasswordOutcome::Unchanged) return;
    // The environment takes the stored form, not the typed text, because the next check of the old
    // password reads it from there.
    env_.SetOperatorPassword(stored);
    ShowMessage(qvopr::PasswordOutcomeText(outcome), MessageIcon::Information, "Quvane软件");
  });
  return done;
}
