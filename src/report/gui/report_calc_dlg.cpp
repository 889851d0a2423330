#include "report/gui/report_calc_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr qint64 kRefreshMilliseconds = 100;
}

CReportCalcDlg::CReportCalcDlg(const CQvbbDoc& doc, QWidget* parent)
    : CQvDlg(kDialogId, parent), runner_(std::make_unique<qvbb::CReportCalcRunner>(doc)) {
  setWindowTitle(QString::fromStdString("报表计算：" + runner_->Title()));
  cell_ = new QLabel(this);
  cell_->setObjectName("1051");
  formula_ = new QLineEdit(this);
  formula_->setObjectName("1045");
  formula_->setMinimumWidth(360);
  result_ = new QLabel(this);
  result_->setObjectName("1053");
  hint_ = new QLabel(this);
  hint_->setObjectName("1054");
  hint_->setWordWrap(true);
  area_ = new QLabel(this);
  area_->setObjectName("1055");
  stop_ = new QRadioButton(QStringLiteral("在公式错误处暂停"), this);
  stop_->setObjectName("1050");
  stop_->setAutoExclusive(false);
  stop_->setChecked(false);
  main_ = new QPushButton(this);
  main_->setObjectName("1049");
  main_->setDefault(true);
  step_ = new QPushButton(QStringLiteral("&N.下一个"), this);
  step_->setObjectName("1052");
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);
  cancel_->setObjectName("2");
  SetOkButton(main_);
  connect(step_, &QPushButton::clicked, this, [this] { OnStep(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(stop_, &QRadioButton::toggled, this, [this](bool on) { runner_->stopAtError = on; });

  auto* grid = new QGridLayout;
  const struct {
    const char* text;
    QWidget* field;
  } rows[] = {{"单元格：", cell_}, {"公  式：", formula_}, {"结  果：", result_}, {"提  示：", hint_}, {"区  域：", area_}};
  int r = 0;
  for (const auto& row : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(row.text), this), r, 0, Qt::AlignTop);
    grid->addWidget(row.field, r++, 1);
  }
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  buttons->addWidget(main_);
  buttons->addWidget(step_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  runner_->onCellDone = [this] {
    if (shown_.isValid() && shown_.elapsed() < kRefreshMilliseconds) return;
    Refresh();
    repaint();
    shown_.restart();
  };
  Refresh();
}

CReportCalcDlg::~CReportCalcDlg() = default;

void CReportCalcDlg::Refresh() {
  const qvbb::CReportCalcRunner& r = *runner_;
  cell_->setText(QString::fromStdString(r.CellName()));
  if (formula_->text().toStdString() != r.Formula()) formula_->setText(QString::fromStdString(r.Formula()));
  result_->setText(QString::fromStdString(r.Result()));
  hint_->setText(QString::fromStdString(r.Hint()));
  area_->setText(QString::fromStdString(r.AreaText()));
  main_->setText(QString::fromStdString(r.MainButtonText()));
  step_->setEnabled(!r.Done());
  formula_->setEnabled(!r.Done());
}

bool CReportCalcDlg::SaveData() {
  if (runner_->Done()) return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shown_.start();
  runner_->Continue(formula_->text().toStdString());
  QApplication::restoreOverrideCursor();
  Refresh();
  return false;
}

void CReportCalcDlg::OnStep() {
  runner_->Step();
  Refresh();
}
