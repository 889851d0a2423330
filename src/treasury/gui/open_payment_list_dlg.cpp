/*
 * Collects the conditions for listing payment slips and returns them once the date range is
 * accepted. OnInitDialog fills the lists from the database and spreads the stored conditions over
 * the controls; SaveData does the reverse after the date check. Several stored codes have a
 * leading character that the user does not see, so both directions have to strip and add it
 * consistently. The pickers only write into the edits, and their results reach conditions_ through
 * SaveData.
 */
#include "treasury/gui/open_payment_list_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "doubleentry/gui/sub_account_table_dlg.h"
#include "doubleentry/level_lookup.h"
#include "foundation/interface_services.h"
#include "indicators/budget_account_item.h"
#include "shell/period_calendar.h"
#include "treasury/bank_account_record.h"
#include "treasury/gui/bank_accounts_dlg.h"
#include "ui/ok_cancel_row.h"

using qvui::Q;
using qvui::S;

namespace {

// The validator admits digits only but also empty text, so a field can be left blank. The length
// limits what can be typed, such as 4 for a year and 2 for a month.
QLineEdit* DigitEdit(QWidget* parent, int length, const char* id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(id));
  edit->setMaxLength(length);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

// The bound check is needed because substr throws when the start lies past the end. A
// six-character date still yields year and month, while the day at position 6 comes back empty; an
// empty date gives three empty parts.
std::string Part(const std::string& date, std::size_t at, std::size_t n) {
  return at < date.size() ? date.substr(at, n) : std::string();
}

}  // namespace

// Only builds the controls; the combos stay empty until OnInitDialog. The conditions are copied,
// while the database is kept by reference and must outlive the dialog.
COpenPaymentListDlg::COpenPaymentListDlg(const qvtreasury::PaymentListConditions& conditions, CQvDatabase& db,
                                         QWidget* parent)
    : CQvDlg(kDialogId, parent), conditions_(conditions), db_(db) {
  setWindowTitle(QStringLiteral("打开支付业务清单"));
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("1068"));
  department_ = new QComboBox(this);
  department_->setObjectName(QStringLiteral("1078"));
  bank_ = new QComboBox(this);
  bank_->setObjectName(QStringLiteral("1069"));
  unit_ = DigitEdit(this, 15, "1070");
  payee_ = DigitEdit(this, 4, "1072");
  payer_ = DigitEdit(this, 4, "1074");
  fromYear_ = DigitEdit(this, 4, "1076");
  fromMonth_ = DigitEdit(this, 2, "1077");
  fromDay_ = DigitEdit(this, 2, "1079");
  toYear_ = DigitEdit(this, 4, "1083");
  toMonth_ = DigitEdit(this, 2, "1084");
  toDay_ = DigitEdit(this, 2, "1085");

  auto* grid = new QGridLayout;
  // Puts an edit and its picker button in one row. The member pointer is captured by value because
  // the click comes long after this helper has returned.
  auto withButton = [this](QLineEdit* edit, const char* id, void (COpenPaymentListDlg::*slot)()) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* button = new QPushButton(QStringLiteral("…"), this);
    button->setObjectName(QString::fromLatin1(id));
    // Keeps Enter on the open button even when a picker button has the focus.
    button->setAutoDefault(false);
    button->setFixedWidth(28);
    connect(button, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    row->addWidget(button);
    return row;
  };
  grid->addWidget(new QLabel(QStringLiteral("单据类别："), this), 0, 0);
  grid->addWidget(kind_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("业务部门："), this), 1, 0);
  grid->addWidget(department_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("受款银行："), this), 2, 0);
  grid->addWidget(bank_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("受款单位："), this), 3, 0);
  grid->addLayout(withButton(unit_, "1071", &COpenPaymentListDlg::OnPickUnit), 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("受款账户："), this), 4, 0);
  grid->addLayout(withButton(payee_, "1073", &COpenPaymentListDlg::OnPickPayeeAccount), 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("付款账户："), this), 5, 0);
  grid->addLayout(withButton(payer_, "1075", &COpenPaymentListDlg::OnPickPayerAccount), 5, 1);

  auto* time = new QGroupBox(QStringLiteral("时间"), this);
  auto* dates = new QGridLayout(time);
  // Year, month and day are separate edits, so a failed check can put the focus on the exact part
  // at fault.
  auto dateRow = [&](int row, const QString& lead, QLineEdit* y, QLineEdit* m, QLineEdit* d) {
    dates->addWidget(new QLabel(lead, time), row, 0);
    dates->addWidget(y, row, 1);
    dates->addWidget(new QLabel(QStringLiteral("年"), time), row, 2);
    dates->addWidget(m, row, 3);
    dates->addWidget(new QLabel(QStringLiteral("月"), time), row, 4);
    dates->addWidget(d, row, 5);
    dates->addWidget(new QLabel(QStringLiteral("日"), time), row, 6);
  };
  dateRow(0, QString(), fromYear_, fromMonth_, fromDay_);
  dateRow(1, QStringLiteral("至"), toYear_, toMonth_, toDay_);

  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(time);
  layout->addLayout(buttons.layout);
}

void COpenPaymentListDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  kind_->clear();
  for (const std::string& e : qvtreasury::PaymentKindEntries()) kind_->addItem(Q(e));
  // The stored kind is not a list position; PaymentKindIndex translates it here and
  // PaymentKindFromIndex translates it back in SaveData.
  kind_->setCurrentIndex(qvtreasury::PaymentKindIndex(conditions_.kind));

  std::vector<std::string> departments;
  qvind::FillDepartmentCombo(departments, db_);
  // The blank entry goes into the vector itself, not just the combo, so that the index found by
  // EntryBeginningWith is valid for both. Index 0 then means no department.
  departments.insert(departments.begin(), std::string());
  department_->clear();
  for (const std::string& d : departments) department_->addItem(Q(d));
  // The stored department has one leading character that the list entries lack, so it is cut off
  // before the search. A value of one character or none selects the blank entry.
  department_->setCurrentIndex(conditions_.department.size() > 1
                                   ? qvtreasury::EntryBeginningWith(departments, conditions_.department.substr(1))
                                   : 0);

  std::vector<std::string> banks = CBankAccountRecord::ListBankNames(db_);
  // As with the departments, the blank entry at index 0 stands for no bank and keeps vector and
  // combo in step.
  banks.insert(banks.begin(), std::string());
  bank_->clear();
  for (const std::string& b : banks) bank_->addItem(Q(b));
  bank_->setCurrentIndex(qvtreasury::EntryBeginningWith(banks, conditions_.bank));

  // Drops the leading "9" that SaveData adds. A stored "9" alone means no unit was entered and
  // shows as blank.
  unit_->setText(Q(conditions_.unit.size() > 1 ? conditions_.unit.substr(1) : std::string()));
  payee_->setText(Q(conditions_.payee));
  payer_->setText(Q(conditions_.payer));
  ShowDates();
}

// Dates are stored as one text with the year at positions 0 to 3, the month at 4 and 5 and the day
// at 6 and 7. Also called after a successful check, to show the dates as the check returned them.
void COpenPaymentListDlg::ShowDates() {
  fromYear_->setText(Q(Part(conditions_.from, 0, 4)));
  fromMonth_->setText(Q(Part(conditions_.from, 4, 2)));
  fromDay_->setText(Q(Part(conditions_.from, 6, 2)));
  toYear_->setText(Q(Part(conditions_.to, 0, 4)));
  toMonth_->setText(Q(Part(conditions_.to, 4, 2)));
  toDay_->setText(Q(Part(conditions_.to, 6, 2)));
}

// The date check comes before any assignment, so a refusal leaves conditions_ as it was and the
// dialog open. The calendar boundaries of periods 1 and 12 are passed along as the limits for the
// range.
bool COpenPaymentListDlg::SaveData() {
  const qvtreasury::DateVerdict verdict = qvtreasury::CheckPaymentListDates(
      {S(fromYear_->text()), S(fromMonth_->text()), S(fromDay_->text())},
      {S(toYear_->text()), S(toMonth_->text()), S(toDay_->text())}, CPeriodCalendar::GetBoundaryText(db_, 1, false),
      CPeriodCalendar::GetBoundaryText(db_, 12, true));
  if (!verdict.message.empty()) {
    ShowMessage(verdict.message, MessageIcon::Error);
    using qvtreasury::DateEdit;
    // Stays null when the verdict names no edit; the message is then shown without moving the
    // focus.
    QLineEdit* focus = nullptr;
    switch (verdict.edit) {
      case DateEdit::FromYear: focus = fromYear_; break;
      case DateEdit::FromMonth: focus = fromMonth_; break;
      case DateEdit::FromDay: focus = fromDay_; break;
      case DateEdit::ToYear: focus = toYear_; break;
      case DateEdit::ToMonth: focus = toMonth_; break;
      case DateEdit::ToDay: focus = toDay_; break;
      case DateEdit::None: break;
    }
    if (focus != nullptr) focus->setFocus();
    return false;
  }
  conditions_.kind = qvtreasury::PaymentKindFromIndex(kind_->currentIndex());
  // The entry text is turned back into the stored form, using the level length for the code part.
  // The blank entry is handled apart and gives an empty string.
  conditions_.department = department_->currentIndex() > 0
                               ? qvtreasury::DepartmentOfEntry(S(department_->currentText()),
                                                               qvde::GetSubAccountLevelLength(8, 0))
                               : std::string();
  conditions_.bank = bank_->currentIndex() > 0 ? S(bank_->currentText()) : std::string();
  // The prefix is added even to an empty edit, so the stored unit is never empty: a blank field
  // gives "9" and "0101" gives "90101".
  conditions_.unit = "9" + S(unit_->text());
  conditions_.payee = S(payee_->text());
  conditions_.payer = S(payer_->text());
  // Takes the dates from the verdict and not from the edits, so the stored range is the one that
  // was checked.
  conditions_.from = verdict.from;
  conditions_.to = verdict.to;
  ShowDates();
  return true;
}

void COpenPaymentListDlg::OnPickUnit() {
  // The chooser works with prefixed codes: the "9" is added on the way in and the first character
  // removed from the picked code. Cancelling leaves the edit unchanged.
  CSubAccountTableDlg dlg(db_, 2, "9" + S(unit_->text()), false, false, this);
  if (dlg.exec() != QDialog::Accepted) return;
  const std::string code = dlg.PickedCode();
  unit_->setText(Q(code.size() > 1 ? code.substr(1) : std::string()));
  unit_->setFocus();
}

// One chooser serves both accounts. The payee side passes the unit now in the edit, even if not
// yet saved, so the unit should be filled in first; the payer side passes no unit. The last number
// also differs between the two and must stay paired with its side.
void COpenPaymentListDlg::PickAccount(int which) {
  QLineEdit* edit = which == 0 ? payer_ : payee_;
  const std::string unit = which == 0 ? std::string() : "9" + S(unit_->text());
  CBankAccountsDlg dlg(1, S(edit->text()), unit, which == 0 ? 2 : 4310, db_, this);
  if (dlg.exec() != QDialog::Accepted) return;
  edit->setText(Q(dlg.Picked().KNO));
  edit->setFocus();
}
