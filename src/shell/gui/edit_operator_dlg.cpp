/*
 * Edits an operator's number and name and saves them once the check accepts them. number_ and
 * name_ follow the fields through DataExchange, while oldNumber_ and oldName_ keep the values
 * given at construction, so the check and the save know which operator is being changed. SaveData
 * does not read the fields itself: DataExchange(true) must have run before it.
 */
#include "shell/gui/edit_operator_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "foundation/interface_services.h"
#include "ui/guarded.h"
#include "shell/operator_admin.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

CEditOperatorDlg::CEditOperatorDlg(CQvApp& app, CQvDatabase& db, const std::string& number, const std::string& name,
                                   bool add, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      app_(app),
      db_(db),
      name_(name),
      number_(number),
      add_(add),
      oldName_(name),
      oldNumber_(number) {
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  numberEdit_ = new QLineEdit(this);
  numberEdit_->setMaxLength(3);
  // Up to three digits can be typed. An empty field passes as well, so the validator does not
  // ensure that there is a number.
  numberEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), numberEdit_));
  nameEdit_ = new CValidEdit(this);
  nameEdit_->setMaxLength(20);
  auto* numberLabel = new QLabel(QStringLiteral("&N.代码："), this);
  numberLabel->setBuddy(numberEdit_);
  auto* nameLabel = new QLabel(QStringLiteral("&M.姓名："), this);
  nameLabel->setBuddy(nameEdit_);
  auto* save = new QPushButton(QStringLiteral("&S.保存"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
  save->setDefault(true);
  SetOkButton(save);
  connect(cancel, &QPushButton::clicked, this, &CEditOperatorDlg::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(numberLabel, 0, 0);
  grid->addWidget(numberEdit_, 0, 1);
  grid->addWidget(nameLabel, 1, 0);
  grid->addWidget(nameEdit_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(280, 130);
}

void CEditOperatorDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Any character but | [ ] ' and the double quote.
  nameEdit_->SetMask(std::string("STRING NOT |[]'") + '"', 20);
  setWindowTitle(add_ ? QStringLiteral("增加操作员...") : QStringLiteral("修改操作员..."));
  DataExchange(false);
  // The number of the existing operator 101 cannot be changed here, so the focus goes to the name.
  // A new operator's number stays editable whatever was proposed.
  if (!add_ && oldNumber_ == "101") {
    numberEdit_->setEnabled(false);
    nameEdit_->setFocus();
    nameEdit_->selectAll();
  } else {
    numberEdit_->setFocus();
    numberEdit_->selectAll();
  }
}

bool CEditOperatorDlg::DataExchange(bool toMembers) {
  // Copies only and always succeeds; the entry is checked in SaveData.
  if (toMembers) {
    number_ = S(numberEdit_->text());
    name_ = S(nameEdit_->text());
  } else {
    numberEdit_->setText(Q(number_));
    nameEdit_->setText(Q(name_));
  }
  return true;
}

bool CEditOperatorDlg::SaveData() {
  // The check and the save get the same constant record, so what is written is exactly what was
  // checked.
  const qvopr::OperatorChange change{add_, number_, name_, oldNumber_, oldName_};
  bool saved = false;
  qvui::Guarded([&] {
    if (std::optional<qvopr::EntryRefusal> refusal = qvopr::CheckOperatorChange(db_, change)) {
      ShowMessage(refusal->message, MessageIcon::Error);
      // A refusal for anything but the number leads to the name field.
      QLineEdit* edit = refusal->field == qvopr::EntryField::Number ? numberEdit_ : nameEdit_;
      edit->setFocus();
      edit->selectAll();
      // Leaves only the lambda; saved is still false and becomes the result of SaveData.
      return;
    }
    (void)qvopr::SaveOperatorChange(app_, db_, change);
    // Reached only after the save has returned, so an exception on the way also leaves the result
    // false.
    saved = true;
  });
  return saved;
}
