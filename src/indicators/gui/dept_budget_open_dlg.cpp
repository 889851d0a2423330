/*
 * Asks which unit's budget table to open, and installs the callbacks through which the department
 * budget code reaches its dialogs. code_text_ and readOnly_ are the working state, copied to and
 * from the widgets by DataExchange. Typing or picking a code refreshes the unit name; SaveData
 * turns the code into unit_, which the callers read after an accepted exec.
 */
#include "indicators/gui/dept_budget_open_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_table_dlg.h"
#include "indicators/dept_budget_hooks.h"
#include "indicators/dept_budget_open.h"
#include "indicators/gui/budget_file_dialog.h"
#include "indicators/gui/unit_file_dlg.h"
#include "shell/qv_app.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// The edit shows the code without its leading group digit: "9012" starts it as "012", while a code
// of one character or none starts it empty.
CDeptBudgetOpenDlg::CDeptBudgetOpenDlg(CQvDatabase& db, const std::string& unitCode, bool readOnly, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      db_(db),
      code_text_(unitCode.size() > 1 ? unitCode.substr(1) : std::string()),
      readOnly_(readOnly) {
  setWindowTitle(QStringLiteral("打开部门预算表"));
  code_ = new CValidEdit(this);
  code_->setObjectName(QStringLiteral("1061"));
  pick_ = new QPushButton(QStringLiteral("…"), this);
  pick_->setObjectName(QStringLiteral("1062"));
  pick_->setAutoDefault(false);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("1063"));
  name_->setReadOnly(true);
  readOnlyBox_ = new QCheckBox(QStringLiteral("&R.以只读方式打开"), this);
  readOnlyBox_->setObjectName(QStringLiteral("1064"));

  auto* grid = new QGridLayout;
  auto* codeLabel = new QLabel(QStringLiteral("&D.单位代码："), this);
  codeLabel->setBuddy(code_);
  grid->addWidget(codeLabel, 0, 0);
  grid->addWidget(code_, 0, 1);
  grid->addWidget(pick_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("  单位名称："), this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(readOnlyBox_, 2, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(QStringLiteral("&O.打开"));
  row.ok->setDefault(true);
  layout->addLayout(row.layout);

  connect(pick_, &QPushButton::clicked, this, [this] { OnPickUnit(); });
  // textEdited reports typing only, not setText, so code that fills the edit itself has to call
  // OnChangeCode afterwards.
  connect(code_, &QLineEdit::textEdited, this, [this] { OnChangeCode(); });
}

void CDeptBudgetOpenDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  code_->SetMask("STRING DIGIT", 15);
  // The members go into the widgets before OnChangeCode, which reads the widgets back; the other
  // way round the blank edit would wipe the remembered code.
  DataExchange(false);
  OnChangeCode();
  // The remembered code is selected: a code typed replaces it.
  code_->setFocus();
  code_->selectAll();
}

bool CDeptBudgetOpenDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    code_text_ = code_->text().trimmed().toStdString();
    readOnly_ = readOnlyBox_->isChecked();
  } else {
    code_->setText(Q(code_text_));
    readOnlyBox_->setChecked(readOnly_);
  }
  return true;
}

void CDeptBudgetOpenDlg::OnChangeCode() {
  DataExchange(true);
  name_->setText(Q(qvind::UnitNameOf(db_, code_text_)));
}

void CDeptBudgetOpenDlg::OnPickUnit() {
  DataExchange(true);
  if (!qvind::PickUnitCode(db_, code_text_)) return;
  // PickUnitCode returns its choice through code_text_, so the edit must take it over before
  // OnChangeCode reads the edit again.
  code_->setText(Q(code_text_));
  OnChangeCode();
  code_->setFocus();
}

bool CDeptBudgetOpenDlg::SaveData() {
  DataExchange(true);
  // A refused code keeps the dialog open with the whole text selected, ready to be typed over.
  if (qvind::AcceptUnitCode(db_, code_text_, unit_)) return true;
  code_->setFocus();
  code_->selectAll();
  return false;
}

void qvind::gui::InstallDeptBudgetWindows() {
  qvind::InstallDeptBudgetOpenDialog([](CQvDatabase& db, qvind::DeptBudgetOpenChoice& choice) {
    // choice supplies the starting values and takes the result; a cancelled dialog leaves it
    // unchanged. The parent window is looked up at each call, not at installation.
    CDeptBudgetOpenDlg dlg(db, choice.unitCode, choice.readOnly, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    choice.unitCode = dlg.Unit().KNO;
    choice.unitName = dlg.Unit().NA;
    choice.readOnly = dlg.ReadOnlyChoice();
    return true;
  });
  qvind::InstallSubAccountPicker([](CQvDatabase& db, int mode, const std::string& start, std::string& picked) {
    CSubAccountTableDlg dlg(db, mode, start, false, false, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    picked = dlg.PickedCode();
    // A single character is just the group digit with no item behind it: "9" counts as nothing
    // picked, "9012" as a choice.
    return picked.size() > 1;
  });
  qvind::InstallBudgetFileChooser([](const std::string& initial, std::string& chosen) {
    return qvind::gui::ChooseBudgetFile(QApplication::activeWindow(), initial, chosen);
  });
  qvind::InstallUnitFileDialog([](CQvDatabase& db, const std::string& unitCode) {
    CUnitFileDlg dlg(GetApp(), db, unitCode, QApplication::activeWindow());
    dlg.exec();
  });
  qvind::InstallQuestionBeep([] { QApplication::beep(); });
}
