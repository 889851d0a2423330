/*
 * Shows a calculator dialog around a CalculatorModel, which holds the expression, the result and
 * the send flag. DataExchange carries text between the widgets and the model: into it before a
 * calculation, out of it afterwards. The send flag decides whether Enter only calculates or also
 * closes the dialog with OK, after which the caller reads the result from the model.
 */
#include "ui/calc_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCalcDlg::CCalcDlg(bool sendFlag, const std::string& expression, QWidget* parent)
    : CQvDlg(800, parent), model_(sendFlag, expression) {
  setWindowTitle(QStringLiteral("Quvane计算器"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 12));
  expression_ = new QPlainTextEdit(this);
  expression_->setFrameShadow(QFrame::Sunken);
  expression_->setTabChangesFocus(true);
  // The multi-line field would take Enter as a line break, so the dialog has to see its keys
  // first.
  expression_->installEventFilter(this);
  expression_->setMinimumSize(320, 90);
  result_ = new QLineEdit(this);
  result_->setReadOnly(true);
  clear_ = new QPushButton(QStringLiteral("&C.清空"), this);
  calculate_ = new QPushButton(QStringLiteral("&D.计算"), this);
  send_ = new QPushButton(QStringLiteral("&S.送数"), this);
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);

  auto* resultRow = new QHBoxLayout;
  resultRow->addWidget(new QLabel(QStringLiteral("计算结果："), this));
  resultRow->addWidget(result_, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {clear_, calculate_, send_, cancel_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(expression_, 1);
  layout->addLayout(resultRow);
  layout->addLayout(buttons);

  connect(clear_, &QPushButton::clicked, this, &CCalcDlg::OnClear);
  connect(calculate_, &QPushButton::clicked, this, &CCalcDlg::OnCalculate);
  connect(send_, &QPushButton::clicked, this, &CCalcDlg::OnSend);
  connect(cancel_, &QPushButton::clicked, this, &CQvDlg::reject);
}

void CCalcDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  send_->setEnabled(model_.SendFlag());
  (model_.SendFlag() ? send_ : calculate_)->setDefault(true);
  DataExchange(false);
  expression_->setFocus();
}

bool CCalcDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    model_.SetExpression(expression_->toPlainText().toStdString());
  } else {
    // Setting the text again would move the cursor to the start and drop the undo history, so an
    // unchanged expression is left alone.
    if (expression_->toPlainText().toStdString() != model_.Expression())
      expression_->setPlainText(qvui::Q(model_.Expression()));
    result_->setText(qvui::Q(model_.Result()));
  }
  return true;
}

bool CCalcDlg::OnCalculate() {
  DataExchange(true);
  bool ok = model_.Calculate();
  DataExchange(false);
  expression_->setFocus();
  return ok;
}

// The flag is tested again because this slot is public and can be called without the button. A
// failed calculation keeps the dialog open.
void CCalcDlg::OnSend() {
  if (!model_.SendFlag()) return;
  if (OnCalculate()) EndWithOk();
}

void CCalcDlg::OnClear() {
  model_.Clear();
  expression_->clear();
  DataExchange(false);
  expression_->setFocus();
}

// Enter sends (with the send button) or calculates, wherever the focus is.
void CCalcDlg::OnEnterKey() {
  if (model_.SendFlag())
    OnSend();
  else
    OnCalculate();
}

bool CCalcDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == expression_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Shift+Enter is let through, so a person can still break a long expression into lines.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
      OnEnterKey();
      return true;
    }
  }
  return CQvDlg::eventFilter(watched, e);
}
