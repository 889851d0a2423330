/*
 * Puts one formula variable into input fields and reads it back. SetVariable fills the fields,
 * Variable builds a new value from them, and SaveData refuses to close while that value breaks a
 * rule, showing the reason and moving the focus. The table is used only for checking names and is
 * held by reference, so it must outlive the dialog; the opener stores Variable() itself after
 * acceptance.
 */
#include "formula/gui/var_edit_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formula/variable_rules.h"
#include "foundation/interface_services.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

CVarEditDlg::CVarEditDlg(const CQvVarTable& table, const std::string& caption, const std::string& name,
                         QWidget* parent)
    : CPosDlg(kDialogId, parent), table_(table), caption_(caption), originalName_(name) {
  name_ = new CValidEdit(this);
  name_->setObjectName(QStringLiteral("name"));
  name_->SetMask("STRING " + std::string(formula::kVariableNameCharacters), formula::kVariableNameBytes, -1);
  expression_ = new QPlainTextEdit(this);
  expression_->setObjectName(QStringLiteral("expression"));
  // Tab moves on to the next field; otherwise it would be typed into the expression as a
  // character.
  expression_->setTabChangesFocus(true);
  expression_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  note_ = new CValidEdit(this);
  note_->setObjectName(QStringLiteral("note"));
  note_->SetMask("MDBSTRING", formula::kVariableNoteBytes, -1);
  text_ = new QRadioButton(QStringLiteral("字符"), this);
  number_ = new QRadioButton(QStringLiteral("数值"), this);
  any_ = new QRadioButton(QStringLiteral("自动"), this);
  auto* types = new QButtonGroup(this);
  for (QRadioButton* b : {text_, number_, any_}) types->addButton(b);
  // One button is checked from the start, so the group has a choice even if SetVariable is not
  // called.
  any_->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("变量名:"), this), 0, 0);
  grid->addWidget(name_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("变量值:"), this), 1, 0, Qt::AlignTop);
  grid->addWidget(expression_, 1, 1);
  auto* typeRow = new QHBoxLayout;
  for (QRadioButton* b : {text_, number_, any_}) typeRow->addWidget(b);
  typeRow->addStretch();
  grid->addWidget(new QLabel(QStringLiteral("类  型:"), this), 2, 0);
  grid->addLayout(typeRow, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("说  明:"), this), 3, 0);
  grid->addWidget(note_, 3, 1);

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
  resize(420, 260);
}

void CVarEditDlg::SetVariable(const CQvVariable& v) {
  name_->setText(Q(v.name));
  expression_->setPlainText(Q(v.expression));
  note_->setText(Q(v.note));
  // A type code that is neither text nor number shows as "自动", so Variable() gives it back as
  // kTypeAny.
  if (v.type == kTypeText)
    text_->setChecked(true);
  else if (v.type == kTypeNumber)
    number_->setChecked(true);
  else
    any_->setChecked(true);
}

CQvVariable CVarEditDlg::Variable() const {
  const int type = text_->isChecked() ? kTypeText : number_->isChecked() ? kTypeNumber : kTypeAny;
  // The expression wraps in its field but is one line: a line break would split the
  // variable's copied text (one field per line).
  QString expression = expression_->toPlainText();
  // One blank replaces each break character, so the length stays the same: "a", line feed, "b"
  // becomes "a b".
  expression.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return CQvVariable(S(name_->text()), S(expression), type, S(note_->text()));
}

void CVarEditDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(caption_));
}

bool CVarEditDlg::SaveData() {
  const CQvVariable v = Variable();
  // The original name goes along so that a variable being changed can be told from the others; it
  // is empty for a new one.
  std::string message = formula::CheckEditedVariableName(table_, originalName_, v.name);
  if (message.empty()) message = formula::VariableProblem(v);
  if (message.empty()) return true;
  ShowMessage(message, MessageIcon::Error);
  // A name that repeats another can be valid in itself, so the start of the message is looked at
  // too. Rewording messages that begin with "变量名" would therefore change which field gets the
  // focus.
  if (formula::IsValidVariableName(v.name) && message.find("变量名") != 0) {
    expression_->setFocus();
  } else {
    name_->setFocus();
    name_->selectAll();
  }
  return false;
}
