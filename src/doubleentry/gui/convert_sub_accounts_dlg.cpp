/*
 * Lets the user choose an account and, for five dimensions, a check box and a group, and passes
 * them to a conversion logic that runs either the conversion or its cancellation. Widgets and
 * logic are kept in step by DataExchange: true copies the widgets into the logic, false shows the
 * logic's state again. Each handler therefore reads first, lets the logic change its fields, and
 * then shows the result. The mode is fixed by the constructor and also decides which account
 * chooser opens.
 */
#include "doubleentry/gui/convert_sub_accounts_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/gui/account_chart_dlg.h"
#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"
#include "ui/wait_box.h"

using qvui::Q;
using qvui::S;

namespace {
const char* const kBoxCaptions[] = {"&1.第一子目：", "&2.第二子目：", "&3.第三子目：", "&4.第四子目：", "&5.第五子目："};
}  // namespace

CConvertSubAccountsDlg::CConvertSubAccountsDlg(bool cancel, CQvDatabase& db, QWidget* parent)
    : CPosDlg(kDialogId, parent),
      db_(db),
      logic_(db, cancel ? qvde::ConversionMode::Cancel : qvde::ConversionMode::Convert) {
  account_ = new CValidEdit(this);
  account_->setObjectName(QStringLiteral("1058"));
  auto* pick = new QPushButton(QStringLiteral("..."), this);
  pick->setAutoDefault(false);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("1060"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("&K.会计科目："), this), 0, 0);
  grid->addWidget(account_, 0, 1);
  grid->addWidget(pick, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("&M.名    称："), this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    checks_[d] = new QCheckBox(Q(kBoxCaptions[i]), this);
    checks_[d]->setObjectName(QString::number(1106 + i));
    groups_[d] = new QComboBox(this);
    groups_[d]->setObjectName(QString::number(1061 + i));
    for (const std::string& entry : logic_.GroupEntries(i)) groups_[d]->addItem(Q(entry));
    grid->addWidget(checks_[d], 2 + i, 0);
    grid->addWidget(groups_[d], 2 + i, 1, 1, 2);
    connect(checks_[d], &QCheckBox::clicked, this, [this, i](bool on) {
      if (refreshing_) return;
      // The other widgets are read before SetChecked, so that the redisplay afterwards does not
      // put older values back over what the user has entered.
      DataExchange(true);
      logic_.SetChecked(i, on);
      DataExchange(false);
    });
  }
  // textEdited is raised by typing but not by setText, so the redisplay inside Refresh cannot
  // start another refresh.
  connect(account_, &QLineEdit::textEdited, this, [this] { Refresh(); });
  connect(pick, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { Pick(); }); });

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&S.执行"));
  buttons.cancel->setText(QStringLiteral("&X.关闭"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
}

void CConvertSubAccountsDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  setWindowTitle(Q(logic_.Caption()));
  account_->SetMask("MDBSTRING 0123456789-", 25);
  qvui::Guarded([this] { Refresh(); });
}

bool CConvertSubAccountsDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    logic_.accountCode = S(account_->text());
    for (std::size_t d = 0; d < 5; ++d) {
      logic_.checked[d] = checks_[d]->isChecked();
      // A combo without a selection reports -1, which is stored as 0 so that the logic never
      // receives a negative index from here.
      logic_.groupIndex[d] = std::max(0, groups_[d]->currentIndex());
    }
    return true;
  }
  refreshing_ = true;
  // The text is written only when it differs, because setText moves the cursor to the end and
  // would disturb typing in the middle of a code.
  if (S(account_->text()) != logic_.accountCode) account_->setText(Q(logic_.accountCode));
  name_->setText(Q(logic_.AccountName()));
  for (std::size_t d = 0; d < 5; ++d) {
    const int i = static_cast<int>(d);
    checks_[d]->setChecked(logic_.checked[d]);
    checks_[d]->setEnabled(logic_.CheckEnabled(i));
    groups_[d]->setCurrentIndex(logic_.groupIndex[d]);
    groups_[d]->setEnabled(logic_.ComboEnabled(i));
  }
  refreshing_ = false;
  return true;
}

void CConvertSubAccountsDlg::Refresh() {
  DataExchange(true);
  logic_.Refresh();
  DataExchange(false);
}

void CConvertSubAccountsDlg::Pick() {
  DataExchange(true);
  // Converting picks from the chart of accounts, while cancelling picks from the sub-account
  // structure dialog, whose result is a whole account record handed to TakeAccount.
  if (logic_.Mode() == qvde::ConversionMode::Convert) {
    qvacc::AccountChartSettings settings;
    settings.kind = 2;
    settings.startCode = logic_.accountCode;
    AccountChartResult result;
    if (CAccountChartDlg::Pick(db_, settings, true, std::string(), result, this)) logic_.accountCode = result.pickedCode;
    // This runs after a cancelled chooser too, since the read at the top may have changed the
    // logic's fields.
    logic_.Refresh();
  } else {
    CSubAccountStructureDlg dlg(1, logic_.accountCode, db_, this);
    if (dlg.exec() == QDialog::Accepted) logic_.TakeAccount(dlg.Account());
    else logic_.Refresh();
  }
  DataExchange(false);
  account_->setFocus();
}

bool CConvertSubAccountsDlg::SaveData() {
  DataExchange(true);
  {
    CWaitBox wait;
    wait.Show();
    (void)logic_.Run();
    // The wait box is hidden before the fields are redisplayed and the focus is moved.
    wait.Hide();
  }
  DataExchange(false);
  // A negative value sends the focus to the account; 0 to 4 name the group combo, so 2 focuses the
  // third one.
  const int focus = logic_.FocusDimension();
  if (focus < 0) account_->setFocus();
  else groups_[static_cast<std::size_t>(focus)]->setFocus();
  // False keeps the dialog open whatever the outcome of the run, ready for another account.
  return false;
}
