/*
 * Shows the progress of a report audit as a table of lines and keeps that table in step with the
 * runner. The constructor makes the runner from the document, builds the widgets around it and
 * ends with a first refresh, so the window has content before a run starts. After that Refresh
 * copies lines, current line, area text and button state from the runner to the widgets.
 */
#include "report/gui/report_audit_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

CReportAuditDlg::CReportAuditDlg(const CQvbbDoc& doc, QWidget* parent)
    : CReportRunDlg(kDialogId, parent), runner_(std::make_unique<qvbb::CReportAuditRunner>(doc)) {
  setWindowTitle(QString::fromStdString("报表审核：" + runner_->Title()));
  list_ = new QTreeWidget(this);
  list_->setObjectName("1058");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("单元格"), QStringLiteral("说明"), QStringLiteral("结果"), QStringLiteral("审核公式")});
  const int widths[] = {50, 200, 70, 200};
  for (int i = 0; i < 4; ++i) list_->setColumnWidth(i, widths[i]);
  list_->setMinimumSize(540, 240);
  area_ = new QLabel(this);
  area_->setObjectName("1059");
  QHBoxLayout* buttons = MakeRunButtons(QStringLiteral("&E.在公式错误处暂停"), {"1060", "1063", "1062"},
                                        runner_->stopAtError, runner_->onCellDone);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("审核区域："), this));
  top->addWidget(area_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  // Has to come last: Refresh writes to the list and the area label and sets the run buttons,
  // which are all made above.
  Refresh();
}

CReportAuditDlg::~CReportAuditDlg() = default;

void CReportAuditDlg::Refresh() {
  const qvbb::CReportAuditRunner& r = *runner_;
  const std::vector<qvbb::AuditLine>& lines = r.Lines();
  while (list_->topLevelItemCount() > static_cast<int>(lines.size())) delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
  // Rows are reused, not rebuilt: with 3 rows and 5 lines, rows 0 to 2 get new text and rows 3 and
  // 4 are appended by the constructor that takes the list.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(i));
    if (item == nullptr) item = new QTreeWidgetItem(list_);
    const qvbb::AuditLine& l = lines[i];
    item->setText(0, QString::fromStdString(l.cell));
    item->setText(1, QString::fromStdString(l.note));
    item->setText(2, QString::fromStdString(l.outcome));
    item->setText(3, QString::fromStdString(l.formula));
  }
  // A current line below zero or past the last row leaves the selection and scroll position as
  // they are.
  if (r.CurrentLine() >= 0 && r.CurrentLine() < list_->topLevelItemCount()) {
    QTreeWidgetItem* current = list_->topLevelItem(r.CurrentLine());
    list_->setCurrentItem(current);
    list_->scrollToItem(current);
  }
  area_->setText(QString::fromStdString(r.AreaText()));
  ShowRunButtons(r.MainButtonText(), r.Done());
}
