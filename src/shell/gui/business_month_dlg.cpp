/*
 * Changes one calendar date at a time through a list row and an edit field. Selecting a row copies
 * its date into the field and locks it, modify unlocks the field, typing enables the confirm
 * button, and a confirmed date goes to the list to be applied. text_ carries the value between row
 * and field by way of DataExchange, and selected_ is the row a confirmation changes.
 */
#include "shell/gui/business_month_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "shell/gui/business_month_list.h"
#include "ui/guarded.h"
#include "shell/period_calendar.h"
#include "ui/qv_list_view.h"

using qvui::Q;
using qvui::S;

CBusinessMonthDlg::CBusinessMonthDlg(CQvApp& app, CQvDatabase& db, int year, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), year_(year) {
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));
  SetEnterMovesFocus(false);
  list_ = new CBusinessMonthList(app, db, year, this);
  rowName_ = new QLabel(this);
  rowName_->setMinimumWidth(100);
  edit_ = new QLineEdit(this);
  edit_->setMaxLength(8);
  // Only digits can be typed, but fewer than eight also pass, so the validator does not ensure a
  // complete date.
  edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edit_));
  confirm_ = new QPushButton(QStringLiteral("&S.确认"), this);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnRowSelected(); });
  // textEdited reports typing and not setText, so showing a row's date does not enable the confirm
  // button.
  connect(edit_, &QLineEdit::textEdited, this, [this] { OnDateEdited(); });
  connect(confirm_, &QPushButton::clicked, this, [this] { OnConfirm(); });
  list_->modify = [this] { OnModify(); };

  auto* row = new QHBoxLayout;
  row->addWidget(rowName_);
  row->addWidget(edit_, 1);
  row->addWidget(confirm_);
  // The dialog closes by its own button, as every dialog of the program does.
  close_ = new QPushButton(QStringLiteral("&X.关闭"), this);
  // Buttons in a dialog are auto-default otherwise, and Enter could then press close.
  close_->setAutoDefault(false);
  connect(close_, &QPushButton::clicked, this, &CQvDlg::reject);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch(1);
  closeRow->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(row);
  layout->addLayout(closeRow);
  resize(300, 420);
}

void CBusinessMonthDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  setWindowTitle(Q("设置" + word_ + "月"));
  selected_ = -1;
  edit_->setEnabled(false);
  confirm_->setEnabled(false);
  list_->Init();
  list_->SetSingleSelection(true);
  AddListExtendedStyle(list_, kListGridLines | kListFullRowSelect);
  list_->InsertColumns({150, 100}, {word_ + "月", " 年 月日"});
  // Loading the rows must not run OnRowSelected. The signals come back before row 0 is selected,
  // so that this selection can fill the field.
  list_->blockSignals(true);
  qvui::Guarded([&] {
    list_->LoadMonths();
    const int rows = list_->topLevelItemCount();
    // LoadMonths shows at most 13 rows, so another count means fewer. With 0 rows the defaults are
    // created without a question; with 5, say, the person is asked first.
    if (rows != 13) {
      const bool restore =
          rows == 0 || AskYesNo("警告：\n\n\t月份参数已被破坏，是否恢复默认值?", std::string(), true);
      if (restore) {
        CPeriodCalendar::CreateDefault(db_, year_);
        list_->LoadMonths();
      }
    }
  });
  list_->blockSignals(false);
  if (list_->topLevelItemCount() > 0) list_->Logic().SelectRow(0);
  list_->setFocus();
}

bool CBusinessMonthDlg::DataExchange(bool toMembers) {
  if (toMembers)
    text_ = S(edit_->text());
  else
    edit_->setText(Q(text_));
  return true;
}

void CBusinessMonthDlg::OnRowSelected() {
  const int row = list_->Logic().FirstSelected();
  if (row >= 0) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    rowName_->setText(item->text(0));
    text_ = S(item->text(1));
    selected_ = row;
    DataExchange(false);
  }
  // Moving to another row drops an unconfirmed entry: its text has been replaced above, and the
  // field waits for modify again.
  if (edit_->isEnabled()) {
    edit_->setEnabled(false);
    confirm_->setEnabled(false);
  }
}

void CBusinessMonthDlg::OnModify() {
  if (selected_ < 0) return;
  edit_->setEnabled(true);
  edit_->setFocus();
  // Selects the two characters from position 6: in 20240125 that is the day, 25.
  edit_->setSelection(6, 2);
}

void CBusinessMonthDlg::OnDateEdited() {
  DataExchange(true);
  if (!confirm_->isEnabled()) confirm_->setEnabled(true);
}

void CBusinessMonthDlg::OnConfirm() {
  DataExchange(true);
  if (selected_ < 0) return;
  // When the change fails, the field and the button stay enabled, so the entry can be corrected.
  if (list_->ChangeMonthStart(selected_, text_)) {
    edit_->setEnabled(false);
    confirm_->setEnabled(false);
    list_->setFocus();
  }
}

bool CBusinessMonthDlg::SaveData() {
  // An enabled confirm button is the sign of an unconfirmed entry. The result is false even when
  // the date was written.
  if (confirm_->isEnabled()) OnConfirm();
  return false;
}
