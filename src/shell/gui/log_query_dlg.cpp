/*
 * Lists log tasks and narrows them by seven combo boxes. The query object holds the choices and
 * the list works on that same object, so a changed choice only needs a refresh of the list. A pick
 * runs through OnCloseUp to the matching Choose function, whose result tells whether anything
 * changed. The days depend on the year and month, and the operations on the module, so those
 * combos are filled again when what they depend on changes. Opening puts the one selected task
 * into the query, where Choice() makes it available.
 */
#include "shell/gui/log_query_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "shell/gui/log_task_list_ctrl.h"
#include "ui/guarded.h"

using qvui::Q;
using qvui::S;

namespace {

// The old items go first, so a combo can be filled again after a dependent choice has changed.
void Fill(QComboBox* combo, const std::vector<std::string>& items) {
  combo->clear();
  for (const std::string& item : items) combo->addItem(Q(item));
}

// Selects the item with the text; none when there is no such item.
void Select(QComboBox* combo, const std::string& text) { combo->setCurrentIndex(combo->findText(Q(text))); }

}  // namespace

CLogQueryDlg::CLogQueryDlg(CQvDatabase& logDb, const LogQueryChoice& choice, int currentTask, QWidget* parent)
    : CQvDlg(kDialogId, parent), query_(std::make_unique<CLogQuery>(logDb, choice)) {
  setWindowTitle(QStringLiteral("操作日志"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  SetEnterMovesFocus(false);
  list_ = new CLogTaskListCtrl(*query_, currentTask, this);
  list_->setObjectName(QStringLiteral("1000"));
  year_ = new QComboBox(this);
  month_ = new QComboBox(this);
  day_ = new QComboBox(this);
  computer_ = new QComboBox(this);
  operator_ = new QComboBox(this);
  operation_ = new QComboBox(this);
  module_ = new QComboBox(this);
  for (QComboBox* combo : {year_, month_, day_, computer_, operator_, operation_, module_}) {
    combo->setMaxVisibleItems(20);
    // activated reports the person's own picks and not changes made by code, so filling and
    // selecting in FillFilters does not run OnCloseUp. It also comes when the same item is picked
    // again; the Choose results sort that out.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this,
            [this, combo] { qvui::Guarded([&] { OnCloseUp(combo); }); });
  }
  auto* open = new QPushButton(QStringLiteral("打开(&S)"), this);
  auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
  open->setDefault(true);
  SetOkButton(open);
  connect(close, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* date = new QHBoxLayout;
  date->addWidget(year_, 2);
  date->addWidget(new QLabel(QStringLiteral("年"), this));
  date->addWidget(month_, 1);
  date->addWidget(new QLabel(QStringLiteral("月"), this));
  date->addWidget(day_, 1);
  date->addWidget(new QLabel(QStringLiteral("日"), this));
  auto* filters = new QGridLayout;
  filters->addLayout(date, 0, 0, 1, 2);
  filters->addWidget(new QLabel(QStringLiteral("机器名:"), this), 0, 2, Qt::AlignRight);
  filters->addWidget(computer_, 0, 3);
  filters->addWidget(new QLabel(QStringLiteral("操 作 员："), this), 1, 0);
  filters->addWidget(operator_, 1, 1);
  filters->addWidget(new QLabel(QStringLiteral("软件模块："), this), 1, 2, Qt::AlignRight);
  filters->addWidget(module_, 1, 3);
  filters->addWidget(new QLabel(QStringLiteral("操作模块："), this), 2, 0);
  filters->addWidget(operation_, 2, 1, 1, 3);
  filters->setColumnStretch(1, 1);
  filters->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(open);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(filters);
  layout->addLayout(buttons);
  resize(600, 450);
}

CLogQueryDlg::~CLogQueryDlg() = default;

const LogQueryChoice& CLogQueryDlg::Choice() const { return query_->Choice(); }

void CLogQueryDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  list_->Init();
  list_->SetColumns();
  FillFilters();
}

void CLogQueryDlg::FillFilters() {
  // The list needs its rows before the remembered task can be selected in it.
  list_->Refresh();
  list_->SelectItemByText(std::to_string(query_->Choice().task), false);
  // Keeps the selection only if it is exactly the remembered task. If task 12 is no longer listed,
  // whatever else is selected is cleared, so that opening cannot take another task in its place.
  if (list_->Logic().SelectedTexts() != std::vector<std::string>{std::to_string(query_->Choice().task)})
    list_->Logic().DeselectAll();
  Fill(year_, CLogQuery::YearItems(TextToInt(FormatLocalTime("%Y"), 2000)));
  Fill(month_, CLogQuery::MonthItems());
  Select(year_, query_->Year());
  Select(month_, query_->Month());
  FillDays();
  Fill(operator_, query_->OperatorItems());
  Select(operator_, query_->Choice().op);
  Fill(computer_, query_->ComputerItems());
  Select(computer_, query_->Choice().computer);
  Fill(module_, CLogQuery::ModuleItems());
  // The space ends the number: module 1 matches an item starting with "1 " but not one starting
  // with "10 ".
  const QString prefix = QString::number(query_->Module()) + QLatin1Char(' ');
  for (int i = 0; i < module_->count(); ++i)
    if (module_->itemText(i).startsWith(prefix)) module_->setCurrentIndex(i);
  FillOperations();
}

void CLogQueryDlg::FillDays() {
  // Day() is read after RefreshDays, so the combo shows the day the query holds once the days are
  // renewed. If that day is not among the items, nothing is selected.
  Fill(day_, query_->RefreshDays());
  Select(day_, query_->Day());
}

void CLogQueryDlg::FillOperations() {
  // The same order as for the days: the items are renewed first, then the query's operation is
  // selected among them.
  Fill(operation_, query_->RefreshOperations());
  Select(operation_, query_->Choice().operation);
}

void CLogQueryDlg::OnCloseUp(QComboBox* combo) {
  // The focus returns to the list after every pick, even one that changes nothing.
  list_->setFocus();
  if (combo->currentIndex() < 0) return;
  const std::string text = S(combo->currentText());
  bool changed = false;
  if (combo == year_ || combo == month_) {
    changed = combo == year_ ? query_->ChooseYear(text) : query_->ChooseMonth(text);
    // A day list belongs to one month: February has no 30, so the days are renewed before the list
    // is read again.
    if (changed) FillDays();
  } else if (combo == day_) {
    changed = query_->ChooseDay(text);
  } else if (combo == computer_) {
    changed = query_->ChooseComputer(text);
  } else if (combo == operator_) {
    changed = query_->ChooseOperator(text);
  } else if (combo == operation_) {
    changed = query_->ChooseOperation(text);
  } else if (combo == module_) {
    changed = query_->ChooseModule(text);
    // The operations on offer follow the module, so they are renewed with it.
    if (changed) FillOperations();
  }
  // One refresh serves all the branches, and a pick that changed nothing does not reload the list.
  if (changed) list_->Refresh();
}

bool CLogQueryDlg::SaveData() {
  list_->setFocus();
  const std::vector<std::string> selected = list_->Logic().SelectedTexts();
  // Opening needs exactly one task; with none or several selected the result is false and the
  // query keeps its task.
  if (selected.size() != 1) return false;
  // The list gives the task number as text, so it is turned back into a number for the query.
  query_->SetTask(TextToInt(selected.front(), 0));
  return true;
}
