/*
 * Dialogs for choosing income data and for turning it into accounting vouchers, with the command
 * and choosers that open them. The choice dialog reads from the database whether the month already
 * has a voucher and offers to make one only when it has none. Both voucher dialogs leave the
 * editing to CGenVoucherDlg and get their lines and the work after saving from a treasury object
 * that serves both steps. Choosers registered at the end let the treasury code ask for data, a
 * folder or a file without knowing these windows.
 */
#include "treasury/gui/income_dlgs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/dates.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "treasury/income_file.h"
#include "shell/period_calendar.h"
#include "treasury/income_hooks.h"
#include "ui/folder_dlg.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"
#include "ui/valid_edit.h"
#include "ui/wait_box.h"

namespace {

using qvui::Named;
using qvui::Q;
using qvui::S;

}  // namespace

// ---- dialog 933 ---------------------------------------------------------------------------------

COpenIncomeDataDlg::COpenIncomeDataDlg(const qvtreasury::IncomeDataChoice& choice, CQvDatabase& db, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      choice_(choice),
      db_(db),
      upward_(Named(new QRadioButton(QStringLiteral("&1.本级上划收入"), this), kUpward)),
      lower_(Named(new QRadioButton(QStringLiteral("&2.下级单位收入"), this), kLower)),
      month_(Named(new QComboBox(this), kMonth)),
      unit_(Named(new CValidEdit(this), kUnit)),
      pick_(Named(new QPushButton(QStringLiteral("…"), this), kPickUnit)),
      voucher_(Named(new QLineEdit(this), kVoucher)),
      make_(Named(new QPushButton(QStringLiteral("&W.制作"), this), kMake)) {
  setWindowTitle(QStringLiteral("打开报表数据"));
  SetEnterMovesFocus(false);
  voucher_->setReadOnly(true);
  // Keeps Enter from pressing this button in place of the dialog's default one.
  pick_->setAutoDefault(false);
  make_->setAutoDefault(false);
  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(upward_, row, 0, 1, 2);
  grid->addWidget(lower_, row++, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("月份："), this), row, 0);
  grid->addWidget(month_, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("单位："), this), row, 0);
  grid->addWidget(unit_, row, 1, 1, 2);
  grid->addWidget(pick_, row++, 3);
  auto* voucherLabel = new QLabel(QStringLiteral("&A.记账凭证："), this);
  voucherLabel->setBuddy(voucher_);
  grid->addWidget(voucherLabel, row, 0);
  grid->addWidget(voucher_, row, 1, 1, 2);
  grid->addWidget(make_, row++, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.cancel->setText(QStringLiteral("&X.取消"));
  layout->addLayout(buttons.layout);
  // clicked and the combo box's activated come from the person's actions, not from setChecked() or
  // setCurrentIndex(). OnInitDialog() therefore calls RefreshVoucherState() itself.
  connect(upward_, &QRadioButton::clicked, this, [this] { qvui::Guarded([this] { RefreshVoucherState(); }); });
  connect(lower_, &QRadioButton::clicked, this, [this] { qvui::Guarded([this] { RefreshVoucherState(); }); });
  connect(month_, qOverload<int>(&QComboBox::activated), this,
          [this] { qvui::Guarded([this] { RefreshVoucherState(); }); });
  connect(pick_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnPickUnit(); }); });
  connect(make_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnMakeVoucher(); }); });
}

void COpenIncomeDataDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  unit_->SetMask("STRING DIGIT", 15);
  std::vector<std::string> months;
  FillMonthCombo(months, false);
  month_->clear();
  for (const std::string& m : months) month_->addItem(Q(m));
  // The box counts from 0, so month "03" selects index 2. A month outside the list gives -1, which
  // leaves the box without a selection.
  const int index = TextToInt(choice_.month) - 1;
  month_->setCurrentIndex(index >= 0 && index < month_->count() ? index : -1);
  (choice_.kind == 1 ? lower_ : upward_)->setChecked(true);
  // The stored unit has one leading character that the field leaves out: "9012" is shown as "012".
  // An empty or one-character unit shows as empty.
  unit_->setText(Q(choice_.unit.size() > 1 ? choice_.unit.substr(1) : std::string()));
  RefreshVoucherState();
}

// Takes the box to list the months in order from the first, so index 2 gives "03". Without a
// selection the text is empty, and callers test for that.
std::string COpenIncomeDataDlg::MonthText() const {
  const int index = month_->currentIndex();
  return index < 0 ? std::string() : FormatString("%02d", index + 1);
}

// Sets every control that depends on the kind of income and the month, so it has to run after each
// change to either. The voucher is looked up only for lower-level income with a month chosen; 制作
// is enabled only when that lookup finds no text.
void COpenIncomeDataDlg::RefreshVoucherState() {
  const bool lower = lower_->isChecked();
  const std::string month = MonthText();
  const std::string text = lower && !month.empty() ? qvtreasury::LowerIncomeVoucherText(month, db_) : std::string();
  voucher_->setText(Q(text));
  unit_->setEnabled(lower);
  pick_->setEnabled(lower);
  make_->setEnabled(lower && text.empty() && !month.empty());
}

void COpenIncomeDataDlg::OnPickUnit() {
  // The prefix "9" is added for the table and cut off again from the pick, so field text "012"
  // starts the table at "9012". A cancel keeps the unit, and the focus goes back to the field
  // either way.
  CSubAccountTableDlg dlg(db_, 1, "9" + S(unit_->text().trimmed()), false, false, this);
  if (dlg.exec() == QDialog::Accepted) {
    const std::string picked = dlg.PickedCode();
    if (picked.size() > 1) unit_->setText(Q(picked.substr(1)));
  }
  unit_->setFocus();
}

void COpenIncomeDataDlg::OnMakeVoucher() {
  const std::string month = MonthText();
  if (month.empty()) return;
  CLowerIncomeVoucherDlg dlg(db_, month, this);
  dlg.exec();
  // The dialog's result is not needed: the state is read again from the database, so a voucher
  // saved there appears and disables 制作.
  RefreshVoucherState();
}

bool COpenIncomeDataDlg::SaveData() {
  const int kind = lower_->isChecked() ? 1 : 0;
  // The check answers with the field to correct, which gets the focus while the dialog stays open;
  // only None lets it close.
  switch (qvtreasury::CheckIncomeDataChoice(kind, MonthText(), S(unit_->text().trimmed()), choice_, db_)) {
    case qvtreasury::ChoiceField::Month:
      month_->setFocus();
      return false;
    case qvtreasury::ChoiceField::Unit:
      unit_->setFocus();
      return false;
    case qvtreasury::ChoiceField::None:
      break;
  }
  return true;
}

// ---- the voucher windows ------------------------------------------------------------------------

CLowerIncomeVoucherDlg::CLowerIncomeVoucherDlg(CQvDatabase& database, const std::string& month, QWidget* parent)
    : CGenVoucherDlg(database, month, "生成下级收入凭证", parent), voucher_(month) {
  description = qvtreasury::LowerIncomeVoucher::Description();
}

bool CLowerIncomeVoucherDlg::GenerateLines() {
  // The wait box lives until the method returns and so covers the whole building of the lines.
  CWaitBox wait;
  return voucher_.BuildEntryLines(lines, db);
}

// Uses the same voucher_ that built the lines, so anything it noted while building is still at
// hand after the save.
bool CLowerIncomeVoucherDlg::AfterSave() { return voucher_.AfterSave(head, db); }

// The base dialog needs a month, so a file that names none is treated as month "12".
// OnInitDialog() asks the file again and sets no date in that case.
CLoadIncomeDlg::CLoadIncomeDlg(CQvDatabase& database, qvtreasury::IncomeFileLoad& load, QWidget* parent)
    : CGenVoucherDlg(database, load.FileMonth().empty() ? std::string("12") : load.FileMonth(), "生成收入会计记账凭证",
                     parent),
      load_(load) {
  description = qvtreasury::IncomeFileLoad::Description();
}

// The base class fills the date fields first and this then overwrites them. Without a month from 1
// to 12 in the file, the base's date stays.
void CLoadIncomeDlg::OnInitDialog() {
  CGenVoucherDlg::OnInitDialog();
  const int month = TextToInt(load_.FileMonth());
  if (load_.FileMonth().empty() || month < 1 || month > 12) return;
  const std::string date = CPeriodCalendar::GetBoundaryText(db, month, true);
  // The date is cut by position, so only a text of 8 characters will do: "20240331" gives year
  // 2024, month 03 and day 31.
  if (date.size() != 8) return;
  YearEdit()->setText(Q(date.substr(0, 4)));
  MonthEdit()->setText(Q(date.substr(4, 2)));
  DayEdit()->setText(Q(date.substr(6, 2)));
}

bool CLoadIncomeDlg::GenerateLines() {
  CWaitBox wait;
  return load_.BuildEntryLines(head, lines, db);
}

bool CLoadIncomeDlg::AfterSave() { return load_.AfterSave(head, db); }

// ---- commands and choosers ------------------------------------------------------------------------

void qvtreasury::gui::RunLoadIncome(CQvDatabase& db, QWidget* parent) {
  std::string path;
  if (!qvtreasury::ChooseIncomeFile(qvtreasury::RememberedIncomeSetting(qvtreasury::kIncomeFileSetting, db), path))
    return;
  try {
    qvtreasury::IncomeFileLoad load;
    CVoucherHead head;
    // Only NeedsVoucher leads on to the dialog; any other outcome of Start() ends the command
    // here. load is declared before the dialog and so outlives it.
    if (load.Start(path, head, db) != qvtreasury::IncomeFileLoad::Step::NeedsVoucher) return;
    CLoadIncomeDlg dlg(db, load, parent);
    dlg.exec();
  } catch (const CQvDbException& e) {
    // Database failures from both the start and the dialog end here as a message; exceptions of
    // other types pass on to the caller.
    qvdb::ShowFailure("", e);
  }
}

// The callbacks receive no parent window, so each dialog takes the window active at the time of
// the call. On a cancel they return false and leave the caller's value untouched.
void qvtreasury::gui::InstallIncomeWindows() {
  qvtreasury::InstallIncomeDataOpenDialog([](CQvDatabase& db, qvtreasury::IncomeDataChoice& choice) {
    COpenIncomeDataDlg dlg(choice, db, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    // The choice is copied out before the dialog is destroyed at the end of the callback.
    choice = dlg.Choice();
    return true;
  });
  qvtreasury::InstallIncomeFolderChooser([](const std::string& initial, std::string& chosen) {
    CFolderDlg dlg(initial, QApplication::activeWindow());
    dlg.setWindowTitle(QStringLiteral("卸出下级单位收入数据"));
    dlg.SetPrompt(QStringLiteral("请选择存放下级单位收入数据文件的文件夹："));
    if (dlg.exec() != QDialog::Accepted) return false;
    chosen = dlg.GetFolder();
    return true;
  });
  qvtreasury::InstallIncomeFileChooser([](const std::string& initial, std::string& chosen) {
    // Qt takes a folder or a full file name as the starting point; with a file name it opens the
    // folder and preselects the file.
    const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), Q(initial),
                                                      QStringLiteral("收入文件(*.xjsr)"));
    // Qt returns an empty name when the person cancels.
    if (file.isEmpty()) return false;
    chosen = S(file);
    return true;
  });
}
