/*
 * Steps an entry template through a runner and shows the values of the latest line in a fixed
 * table. Run opens the runner, shows the dialog and hands over the produced lines. Each press of
 * the start button goes through SaveData to the runner's Press, whose result decides whether the
 * dialog closes, is cancelled or stays open for the next step.
 */
#include "books/gui/entry_template_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>


namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CEntryTemplateDlg::CEntryTemplateDlg(std::unique_ptr<qvbooks::EntryTemplateRunner> runner, QWidget* parent)
    : CQvDlg(kDialogId, parent), runner_(std::move(runner)) {
  // The parameter has been moved from by now, so the runner must be reached through runner_.
  setWindowTitle(Q(runner_->Caption()));
  auto* layout = new QVBoxLayout(this);
  list_ = new QTableWidget(9, 3, this);
  list_->setObjectName(QString::number(kList));
  list_->setHorizontalHeaderLabels({QStringLiteral("分录项"), QStringLiteral("结果"), QStringLiteral("模板公式")});
  list_->verticalHeader()->hide();
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setColumnWidth(0, 100);
  list_->setColumnWidth(1, 100);
  list_->setColumnWidth(2, 260);
  // The five items stand on the even rows 0 to 8 with blank rows between them; ShowLine relies on
  // this spacing.
  const char* items[] = {"摘要", "", "科目", "", "方向", "", "金额", "", "数量或本位币"};
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 3; ++col)
      list_->setItem(row, col, new QTableWidgetItem(col == 0 ? QString::fromUtf8(items[row]) : QString()));
  list_->verticalHeader()->setDefaultSectionSize(22);
  // The height covers nine rows of 22, that is 198, plus the header and 4 for the frame, so the
  // rows fit without scrolling.
  list_->setMinimumSize(480, 9 * 22 + list_->horizontalHeader()->sizeHint().height() + 4);
  layout->addWidget(list_);

  auto* row = new QHBoxLayout;
  pause_ = new QCheckBox(QStringLiteral("逐条暂停"), this);
  pause_->setObjectName(QString::number(kPause));
  row->addWidget(pause_);
  row->addStretch(1);
  start_ = new QPushButton(Q(runner_->ButtonText()), this);
  start_->setObjectName(QStringLiteral("1"));
  start_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  cancel->setObjectName(QStringLiteral("2"));
  row->addWidget(start_);
  row->addWidget(cancel);
  layout->addLayout(row);
  SetOkButton(start_);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(pause_, &QCheckBox::toggled, this, [this](bool on) { runner_->SetPause(on); });
}

bool CEntryTemplateDlg::Run(std::unique_ptr<qvbooks::EntryTemplateRunner> runner, std::vector<CVoucherLine>& lines,
                            QWidget* parent) {
  // If the template does not open, no dialog appears and `lines` is left as it was.
  if (!runner->Open()) return false;
  CEntryTemplateDlg dlg(std::move(runner), parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  lines = dlg.Runner().Produced();
  return true;
}

bool CEntryTemplateDlg::SaveData() {
  const qvbooks::PressResult result = runner_->Press();
  if (result == qvbooks::PressResult::Cancelled) {
    // The zero timer puts off the reject until control is back in the event loop, so the dialog is
    // not closed from inside its own OK step.
    QTimer::singleShot(0, this, &QDialog::reject);
    return false;
  }
  ShowLine();
  start_->setText(Q(runner_->ButtonText()));
  // Only Confirmed lets the OK step succeed. After another result the dialog stays open with the
  // new line and button text.
  return result == qvbooks::PressResult::Confirmed;
}

void CEntryTemplateDlg::ShowLine() {
  const qvbooks::TemplateLineView& v = runner_->LastView();
  // Account and direction have no formula text of their own in the view, so their value fills both
  // columns.
  const std::pair<std::string, std::string> rows[] = {
      {v.summary, v.summaryFormula}, {v.account, v.account}, {v.direction, v.direction},
      {v.amount, v.amountFormula},   {v.quantity, v.quantityFormula}};
  for (int i = 0; i < 5; ++i) {
    // Item i sits on row 2 * i: the amount, number 3, goes to row 6.
    list_->item(2 * i, 1)->setText(Q(rows[i].first));
    list_->item(2 * i, 2)->setText(Q(rows[i].second));
  }
}
