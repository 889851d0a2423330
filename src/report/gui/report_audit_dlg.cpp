#include "report/gui/report_audit_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr qint64 kRefreshMilliseconds = 100;
}

CReportAuditDlg::CReportAuditDlg(const CQvbbDoc& doc, QWidget* parent)
    : CQvDlg(kDialogId, parent), runner_(std::make_unique<qvbb::CReportAuditRunner>(doc)) {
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
  stop_ = new QRadioButton(QStringLiteral("&E.在公式错误处暂停"), this);
  stop_->setObjectName("1060");
  stop_->setAutoExclusive(false);
  main_ = new QPushButton(this);
  main_->setObjectName("1063");
  main_->setDefault(true);
  step_ = new QPushButton(QStringLiteral("&N.下一个"), this);
  step_->setObjectName("1062");
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);
  cancel_->setObjectName("2");
  SetOkButton(main_);
  connect(step_, &QPushButton::clicked, this, [this] { OnStep(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(stop_, &QRadioButton::toggled, this, [this](bool on) { runner_->stopAtError = on; });

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("审核区域："), this));
  top->addWidget(area_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  buttons->addWidget(main_);
  buttons->addWidget(step_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  runner_->onCellDone = [this] {
    if (shown_.isValid() && shown_.elapsed() < kRefreshMilliseconds) return;
    Refresh();
    repaint();
    shown_.restart();
  };
  Refresh();
}

CReportAuditDlg::~CReportAuditDlg() = default;

void CReportAuditDlg::Refresh() {
  const qvbb::CReportAuditRunner& r = *runner_;
  const std::vector<qvbb::AuditLine>& lines = r.Lines();
  while (list_->topLevelItemCount() > static_cast<int>(lines.size())) delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(i));
    if (item == nullptr) item = new QTreeWidgetItem(list_);
    const qvbb::AuditLine& l = lines[i];
    item->setText(0, QString::fromStdString(l.cell));
    item->setText(1, QString::fromStdString(l.note));
    item->setText(2, QString::fromStdString(l.outcome));
    item->setText(3, QString::fromStdString(l.formula));
  }
  if (r.CurrentLine() >= 0 && r.CurrentLine() < list_->topLevelItemCount()) {
    QTreeWidgetItem* current = list_->topLevelItem(r.CurrentLine());
    list_->setCurrentItem(current);
    list_->scrollToItem(current);
  }
  area_->setText(QString::fromStdString(r.AreaText()));
  main_->setText(QString::fromStdString(r.MainButtonText()));
  step_->setEnabled(!r.Done());
}

bool CReportAuditDlg::SaveData() {
  if (runner_->Done()) return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shown_.start();
  runner_->Run();
  QApplication::restoreOverrideCursor();
  Refresh();
  return false;
}

void CReportAuditDlg::OnStep() {
  runner_->Step();
  Refresh();
}
