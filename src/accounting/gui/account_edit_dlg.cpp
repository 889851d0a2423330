/*
 * Edits one account in a window over a logic object that the caller owns. OnInitDialog picks the
 * visible rows from the logic's balance layout, DataExchange copies the fields in both directions,
 * and SaveData leaves checking and storing to the logic. The logic sees only its own fields, never
 * the controls, so the controls are read before it computes and refilled afterwards.
 */
#include "accounting/gui/account_edit_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

CAccountEditDlg::CAccountEditDlg(qvacc::AccountEditLogic& logic, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic) {
  // Placed as every dialog is: where it was left, the first time centred on the chart
  // (the main window's bottom-right corner is the screen's corner when it is maximised,
  // far from the chart being worked in).
  prefix_ = new QLabel(this);
  code_ = new CValidEdit(this);
  code_->setObjectName(QStringLiteral("1023"));
  name_ = new CValidEdit(this);
  name_->setObjectName(QStringLiteral("1024"));
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("账户代码："), this), 0, 0);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(prefix_);
  codeRow->addWidget(code_, 1);
  form->addLayout(codeRow, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("账户名称："), this), 1, 0);
  form->addWidget(name_, 1, 1);

  // The balance rows have a widget of their own so that OnInitDialog can hide them in one step for
  // an account edited without a balance.
  balanceBox_ = new QWidget(this);
  auto* balance = new QGridLayout(balanceBox_);
  balance->setContentsMargins(0, 0, 0, 0);
  debit_ = new QRadioButton(QStringLiteral("借方"), balanceBox_);
  credit_ = new QRadioButton(QStringLiteral("贷方"), balanceBox_);
  balance->addWidget(new QLabel(QStringLiteral("金额方向："), balanceBox_), 0, 0);
  auto* directions = new QHBoxLayout;
  directions->addWidget(debit_);
  directions->addWidget(credit_);
  balance->addLayout(directions, 0, 1);
  quantity_ = new CValidEdit(balanceBox_);
  price_ = new CValidEdit(balanceBox_);
  amount_ = new CValidEdit(balanceBox_);
  // Label i and edit i share grid row i + 1, so labels 0, 1 and 2 belong to quantity, price and
  // amount. OnInitDialog relies on this when it hides labels 0 and 1.
  CValidEdit* edits[3] = {quantity_, price_, amount_};
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new QLabel(balanceBox_);
    balance->addWidget(labels_[i], i + 1, 0);
    balance->addWidget(edits[i], i + 1, 1);
  }
  unit_ = new QLabel(balanceBox_);
  balance->addWidget(unit_, 1, 2);
  // Only price and amount are watched: on entering them the logic may work with the fields filled
  // in before.
  price_->installEventFilter(this);
  amount_->installEventFilter(this);

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(balanceBox_);
  layout->addLayout(buttons.layout);
}

void CAccountEditDlg::OnInitDialog() {
  setWindowTitle(Q(logic_.Caption()));
  name_->SetMask("MDBSTRING", 30);
  quantity_->SetMask("NUMBER", 16, 4);
  price_->SetMask("NUMBER", 16, 6);
  amount_->SetMask("NUMBER", 16, 2);
  // The limit covers the account's own part of the code; the prefix stands in a label beside it
  // and cannot be edited.
  code_->SetMask("STRING DIGIT", logic_.LongestOwnCode());
  prefix_->setText(Q(logic_.Prefix()));
  const qvacc::BalanceLayout layout = logic_.Layout();
  balanceBox_->setVisible(layout != qvacc::BalanceLayout::None);
  // None hides the whole box and QuantityPriceAmount shows every row. Any other layout leaves the
  // direction and the amount row with label 2.
  const bool all = layout == qvacc::BalanceLayout::QuantityPriceAmount;
  for (int i = 0; i < 2; ++i) labels_[i]->setVisible(all);
  quantity_->setVisible(all);
  price_->setVisible(all);
  unit_->setVisible(all);
  for (int i = 0; i < 3; ++i) labels_[i]->setText(Q(logic_.Label(i)));
  unit_->setText(Q(logic_.UnitLabel()));
  DataExchange(false);
  // Placed once its rows are shown or hidden: the size it comes up with is the one
  // placed.
  CPosDlg::OnInitDialog();
  // Comes last, when the rows have their final visibility and the window is placed.
  Focus(logic_.FocusControl());
}

bool CAccountEditDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.ownCode = S(code_->text());
    logic_.name = S(name_->text());
    logic_.quantity = S(quantity_->text());
    logic_.price = S(price_->text());
    logic_.amount = S(amount_->text());
    // Only 1 and -1 are ever stored; with neither button checked the direction counts as credit.
    logic_.direction = debit_->isChecked() ? 1 : -1;
  } else {
    code_->setText(Q(logic_.ownCode));
    name_->setText(Q(logic_.name));
    quantity_->setText(Q(logic_.quantity));
    price_->setText(Q(logic_.price));
    amount_->setText(Q(logic_.amount));
    // Every value but -1 is shown as debit, so a direction of 0 is read back as 1.
    debit_->setChecked(logic_.direction != -1);
    credit_->setChecked(logic_.direction == -1);
  }
  return true;
}

// Does not read the controls, so the logic's fields must already hold what was typed. They are
// shown again after either outcome, because Save may have changed them, and a refusal puts the
// cursor on the control the logic names.
bool CAccountEditDlg::SaveData() {
  const bool saved = logic_.Save();
  DataExchange(false);
  if (!saved) Focus(logic_.FocusControl());
  return saved;
}

// Makes a full round trip when the cursor enters price or amount: read every control, let the
// logic act, show the result. Without the first exchange the logic would compute with old figures,
// and the second would then wipe out what was just typed.
bool CAccountEditDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == price_ || watched == amount_)) {
    DataExchange(true);
    if (watched == price_)
      logic_.OnEnterPrice();
    else
      logic_.OnEnterAmount();
    DataExchange(false);
  }
  // The event is passed on, so the edit still gets its normal focus handling.
  return CPosDlg::eventFilter(watched, event);
}

// An id without a case leaves the focus unchanged.
void CAccountEditDlg::Focus(int control) {
  QWidget* target = nullptr;
  switch (control) {
    case qvacc::kEditOwnCode: target = code_; break;
    case qvacc::kEditName: target = name_; break;
    case qvacc::kEditQuantity: target = quantity_; break;
    case qvacc::kEditPrice: target = price_; break;
    case qvacc::kEditAmount: target = amount_; break;
    default: break;
  }
  if (target != nullptr) target->setFocus();
}
