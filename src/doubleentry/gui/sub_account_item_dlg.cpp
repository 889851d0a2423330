/*
 * Edits one sub-account item through a SubAccountItemLogic that the caller owns and that holds the
 * values and the save result. The constructor builds every row, OnInitDialog hides those the item
 * does not use, and DataExchange copies between widgets and logic in both directions. Typing a
 * quantity, price or amount runs a step of the logic at once through Recompute. SaveData works on
 * the logic's values, so DataExchange(true) must have run before it.
 */
#include "doubleentry/gui/sub_account_item_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/folder_dlg.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

namespace {

// A labelled row whose widget hides with its label.
QWidget* Row(QWidget* parent, const QString& label, QWidget* field, QWidget* extra = nullptr) {
  // The field, and the extra widget if there is one, become children of the row, so one setVisible
  // on the row covers them and the caption. Layouts skip hidden widgets, which closes the gap.
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(label, row);
  caption->setMinimumWidth(90);
  caption->setBuddy(field);
  field->setParent(row);
  layout->addWidget(caption);
  layout->addWidget(field, 1);
  if (extra != nullptr) {
    extra->setParent(row);
    layout->addWidget(extra);
  }
  return row;
}

}  // namespace

CSubAccountItemDlg::CSubAccountItemDlg(qvde::SubAccountItemLogic& logic, QWidget* parent)
    : CPosDlg(kDialogId, parent), logic_(logic) {
  parentCode_ = new QLabel(this);
  code_ = new CValidEdit(this);
  code_->setObjectName(QStringLiteral("1008"));
  name_ = new CValidEdit(this);
  name_->setObjectName(QStringLiteral("1009"));
  unitLabel_ = new QLabel(this);
  unit_ = new CValidEdit(this);
  unit_->setObjectName(QStringLiteral("1012"));
  path_ = new CValidEdit(this);
  path_->setObjectName(QStringLiteral("1098"));
  browse_ = new QPushButton(QStringLiteral("…"), this);
  // Keeps Enter from pressing the browse button, since Qt makes push buttons in a dialog
  // auto-default.
  browse_->setAutoDefault(false);
  direction_ = new QComboBox(this);
  direction_->setObjectName(QStringLiteral("1020"));
  // The order matters: DataExchange uses the index as the direction, 1 for the second entry and 0
  // for anything else, including no selection.
  direction_->addItem(QStringLiteral("借"));
  direction_->addItem(QStringLiteral("贷"));
  quantity_ = new CValidEdit(this);
  quantity_->setObjectName(QStringLiteral("1011"));
  price_ = new CValidEdit(this);
  price_->setObjectName(QStringLiteral("1013"));
  amount_ = new CValidEdit(this);
  amount_->setObjectName(QStringLiteral("1014"));

  auto* codeRow = new QHBoxLayout;
  auto* codeLabel = new QLabel(QStringLiteral("&1.代    码："), this);
  codeLabel->setMinimumWidth(90);
  codeLabel->setBuddy(code_);
  codeRow->addWidget(codeLabel);
  codeRow->addWidget(parentCode_);
  codeRow->addWidget(code_, 1);
  QWidget* nameRow = Row(this, QStringLiteral("&2.名    称："), name_);
  // Built by hand instead of with Row, because the label, the two edits and the button are shown
  // or hidden separately.
  auto* unitRow = new QHBoxLayout;
  unitLabel_->setMinimumWidth(90);
  unitRow->addWidget(unitLabel_);
  unitRow->addWidget(unit_, 1);
  unitRow->addWidget(path_, 1);
  unitRow->addWidget(browse_);
  directionRow_ = Row(this, QStringLiteral("方    向："), direction_);
  quantityRow_ = Row(this, QStringLiteral("&4.年初数量："), quantity_);
  priceRow_ = Row(this, QStringLiteral("&5.年初单价："), price_);
  amountRow_ = Row(this, QStringLiteral("&6.年初金额："), amount_);

  connect(browse_, &QPushButton::clicked, this, [this] {
    // Typed text is copied into the logic first, because DataExchange(false) below rewrites every
    // field, after Cancel too. Without it, unsaved typing would be lost.
    DataExchange(true);
    CFolderDlg dlg(logic_.path, this);
    if (dlg.exec() == QDialog::Accepted) logic_.SetChosenFolder(dlg.GetFolder());
    DataExchange(false);
  });
  // textEdited fires for typing but not for setText, so the values Recompute writes into the other
  // edits do not start another computation.
  connect(quantity_, &QLineEdit::textEdited, this,
          [this] { Recompute(&qvde::SubAccountItemLogic::OnQuantityChanged); });
  connect(price_, &QLineEdit::textEdited, this, [this] { Recompute(&qvde::SubAccountItemLogic::OnPriceChanged); });
  connect(amount_, &QLineEdit::textEdited, this, [this] { Recompute(&qvde::SubAccountItemLogic::OnAmountChanged); });

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(codeRow);
  layout->addWidget(nameRow);
  layout->addLayout(unitRow);
  layout->addWidget(directionRow_);
  layout->addWidget(quantityRow_);
  layout->addWidget(priceRow_);
  layout->addWidget(amountRow_);
  layout->addLayout(buttons.layout);
  // Ties the window to the layout's size, so it shrinks when rows are hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSubAccountItemDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(logic_.Caption()));
  code_->SetMask("STRING DIGIT", logic_.LevelLength());
  name_->SetMask("MDBSTRING", 60);
  unit_->SetMask("MDBSTRING", 10);
  // The rule and limits of the path edit come from the logic, while the other edits have fixed
  // masks, apart from the code's length, which follows the level.
  const qvde::ItemFieldEditor& extra = logic_.ExtraEditor();
  path_->SetMask(extra.rule, extra.firstLimit, extra.secondLimit);
  quantity_->SetMask("NUMBER", 14, 4);
  price_->SetMask("NUMBER", 14, 4);
  amount_->SetMask("NUMBER", 14, 2);
  parentCode_->setText(Q(logic_.ParentCode()));
  unitLabel_->setText(Q(logic_.UnitLabel()));
  const qvde::SubAccountItemLogic::Visibility shown = logic_.Shown();
  // The label needs a field beside it: with neither the unit nor the path edit shown it stays
  // hidden, even if the logic asks for it.
  unitLabel_->setVisible(shown.unitLabel && (shown.unitEdit || shown.extraEdit));
  // Its "&3." is the shortcut of the field it names (without a buddy it shows as "&").
  unitLabel_->setBuddy(shown.extraEdit ? static_cast<QWidget*>(path_) : unit_);
  unit_->setVisible(shown.unitEdit);
  path_->setVisible(shown.extraEdit);
  browse_->setVisible(shown.folderButton);
  directionRow_->setVisible(shown.balance);
  amountRow_->setVisible(shown.balance);
  quantityRow_->setVisible(shown.quantities);
  priceRow_->setVisible(shown.quantities);
  DataExchange(false);
  adjustSize();
  // Comes after DataExchange(false), because setText drops a selection made earlier.
  code_->setFocus();
  code_->selectAll();
}

bool CSubAccountItemDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.codePart = S(code_->text());
    logic_.name = S(name_->text());
    logic_.unit = S(unit_->text());
    logic_.path = S(path_->text());
    logic_.direction = direction_->currentIndex() == 1 ? 1 : 0;
    logic_.quantityText = S(quantity_->text());
    logic_.priceText = S(price_->text());
    logic_.amountText = S(amount_->text());
  } else {
    code_->setText(Q(logic_.codePart));
    name_->setText(Q(logic_.name));
    unit_->setText(Q(logic_.unit));
    path_->setText(Q(logic_.path));
    direction_->setCurrentIndex(logic_.direction == 1 ? 1 : 0);
    quantity_->setText(Q(logic_.quantityText));
    price_->setText(Q(logic_.priceText));
    amount_->setText(Q(logic_.amountText));
  }
  return true;
}

// Runs one step of the logic on the current texts and shows the result. With the cursor in the
// quantity, price and amount are both refreshed; with it in the amount, only the price is. The
// quantity edit is not rewritten here.
void CSubAccountItemDlg::Recompute(void (qvde::SubAccountItemLogic::*step)()) {
  DataExchange(true);
  (logic_.*step)();
  // Only the computed edit changes; the one being typed in keeps its cursor.
  if (!amount_->hasFocus()) amount_->setText(Q(logic_.amountText));
  if (!price_->hasFocus()) price_->setText(Q(logic_.priceText));
}

bool CSubAccountItemDlg::SaveData() {
  const qvde::ItemSaveResult result = logic_.Save();
  // The flag is set before the dialog closes, so the caller can read LevelsChanged() after exec()
  // and close the table as well. Returning false keeps this from counting as a save.
  if (result == qvde::ItemSaveResult::LevelsChanged) {
    levelsChanged_ = true;
    reject();
    return false;
  }
  // Save may have changed the logic's values, so the edits are refilled whether or not it
  // succeeded. The focus moves only on Refused, and only Saved returns true.
  DataExchange(false);
  if (result == qvde::ItemSaveResult::Refused) Focus(logic_.FocusField());
  return result == qvde::ItemSaveResult::Saved;
}

void CSubAccountItemDlg::Focus(qvde::ItemField field) {
  switch (field) {
    case qvde::ItemField::Code: code_->setFocus(); break;
    case qvde::ItemField::Name: name_->setFocus(); break;
    case qvde::ItemField::Path: path_->setFocus(); break;
    case qvde::ItemField::None: break;
  }
}
