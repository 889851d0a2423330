/*
 * Edits the accounting properties of the selected accounts over a logic object that the caller
 * owns. A click on the quantity or currency box goes to the logic at once, and ShowEnabled then
 * applies the enabled flags it has set; the other values move only in DataExchange. The two
 * multi-column boxes can also stand for a mixed state, which is carried through to Save unless the
 * user clicks them.
 */
#include "accounting/gui/account_properties_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvacc::Tri;
using qvui::Q;
using qvui::S;

namespace {

// Mixed becomes the partly checked state. TriOf is the exact inverse, so an untouched box comes
// back with the value it was given.
Qt::CheckState StateOf(Tri t) {
  return t == Tri::On ? Qt::Checked : (t == Tri::Off ? Qt::Unchecked : Qt::PartiallyChecked);
}

Tri TriOf(Qt::CheckState s) { return s == Qt::Checked ? Tri::On : (s == Qt::Unchecked ? Tri::Off : Tri::Mixed); }

}  // namespace

CAccountPropertiesDlg::CAccountPropertiesDlg(qvacc::AccountPropertiesLogic& logic, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic) {
  auto* aux = new QGroupBox(QStringLiteral("辅助核算"), this);
  quantity_ = new QCheckBox(QStringLiteral("数量金额"), aux);
  unit_ = new CValidEdit(aux);
  currency_ = new QCheckBox(QStringLiteral("外币核算"), aux);
  currencies_ = new QComboBox(aux);
  auto* auxLayout = new QGridLayout(aux);
  auxLayout->addWidget(quantity_, 0, 0);
  auxLayout->addWidget(new QLabel(QStringLiteral("数量单位："), aux), 0, 1);
  auxLayout->addWidget(unit_, 0, 2);
  auxLayout->addWidget(currency_, 1, 0);
  auxLayout->addWidget(new QLabel(QStringLiteral("币种："), aux), 1, 1);
  auxLayout->addWidget(currencies_, 1, 2);

  auto* multi = new QGroupBox(QStringLiteral("多栏式账页"), this);
  need_ = new QCheckBox(QStringLiteral("需要"), multi);
  debitColumn_ = new QCheckBox(QStringLiteral("借方栏"), multi);
  width_ = new QSpinBox(multi);
  // QSpinBox clamps to its range: a width of 60 would be shown as 50 and read back as 50.
  width_->setRange(0, 50);
  auto* multiLayout = new QGridLayout(multi);
  multiLayout->addWidget(need_, 0, 0);
  multiLayout->addWidget(new QLabel(QStringLiteral("多栏方向："), multi), 1, 0);
  multiLayout->addWidget(debitColumn_, 1, 1);
  multiLayout->addWidget(new QLabel(QStringLiteral("输出栏宽："), multi), 2, 0);
  multiLayout->addWidget(width_, 2, 1);
  multiLayout->addWidget(new QLabel(QStringLiteral("个汉字"), multi), 2, 2);

  // The logic decides what a click on one box means for the other, so the other box is set again
  // from its field. setChecked does not emit clicked, and the two handlers therefore cannot call
  // each other.
  connect(quantity_, &QCheckBox::clicked, this, [this](bool on) {
    logic_.ClickQuantity(on);
    currency_->setChecked(logic_.currency);
    ShowEnabled();
  });
  connect(currency_, &QCheckBox::clicked, this, [this](bool on) {
    logic_.ClickCurrency(on);
    quantity_->setChecked(logic_.quantity);
    ShowEnabled();
  });
  // The first click on a box in the third state makes it a two-state box.
  for (QCheckBox* box : {need_, debitColumn_})
    connect(box, &QCheckBox::clicked, this, [box] { box->setTristate(false); });

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(aux);
  layout->addWidget(multi);
  layout->addLayout(buttons.layout);
}

void CAccountPropertiesDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(qvacc::AccountPropertiesLogic::Caption()));
  unit_->SetMask("STRING NOT |[]'\"", 10);
  // The entries must exist before DataExchange(false). On an empty combo box the index would stay
  // -1, and the next read would put that into currencyIndex.
  for (const std::string& c : logic_.Currencies()) currencies_->addItem(Q(c));
  // A box that starts as On or Off has just two states, so the user cannot click it into Mixed.
  need_->setTristate(logic_.need == Tri::Mixed);
  debitColumn_->setTristate(logic_.debitColumn == Tri::Mixed);
  DataExchange(false);
  ShowEnabled();
}

// Has to run after each call that may change the logic's flags. Column direction and width share
// one flag and are enabled together.
void CAccountPropertiesDlg::ShowEnabled() {
  quantity_->setEnabled(logic_.quantityEnabled);
  currency_->setEnabled(logic_.currencyEnabled);
  unit_->setEnabled(logic_.unitEnabled);
  currencies_->setEnabled(logic_.currencyComboEnabled);
  need_->setEnabled(logic_.needEnabled);
  debitColumn_->setEnabled(logic_.columnEnabled);
  width_->setEnabled(logic_.columnEnabled);
}

bool CAccountPropertiesDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.quantity = quantity_->isChecked();
    logic_.currency = currency_->isChecked();
    logic_.unit = S(unit_->text());
    logic_.currencyIndex = currencies_->currentIndex();
    // A box still in its third state is read as Mixed, which lets Save tell an untouched mixture
    // from a choice.
    logic_.need = TriOf(need_->checkState());
    logic_.debitColumn = TriOf(debitColumn_->checkState());
    logic_.width = width_->value();
  } else {
    quantity_->setChecked(logic_.quantity);
    currency_->setChecked(logic_.currency);
    unit_->setText(Q(logic_.unit));
    currencies_->setCurrentIndex(logic_.currencyIndex);
    need_->setCheckState(StateOf(logic_.need));
    debitColumn_->setCheckState(StateOf(logic_.debitColumn));
    width_->setValue(logic_.width);
  }
  return true;
}

// Saved returns true. Vanished closes the window as rejected and still returns false, so that it
// does not count as a save. Refused keeps the window and moves the focus to the unit or the
// currency if the logic names one of them.
bool CAccountPropertiesDlg::SaveData() {
  switch (logic_.Save()) {
    case qvacc::PropertiesVerdict::Saved:
      return true;
    case qvacc::PropertiesVerdict::Vanished:
      reject();
      return false;
    case qvacc::PropertiesVerdict::Refused:
      break;
  }
  if (logic_.FocusControl() == qvacc::kPropUnit) unit_->setFocus();
  if (logic_.FocusControl() == qvacc::kPropCurrency) currencies_->setFocus();
  return false;
}
