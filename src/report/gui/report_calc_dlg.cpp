/*
 * Shows one cell of a report calculation at a time and lets its formula be corrected before the
 * run goes on. Refresh carries the runner's state to the widgets, while RunOn carries the text of
 * the formula edit back to the runner. The edit is therefore both output and input, and Refresh
 * treats it with more care than the labels.
 */
#include "report/gui/report_calc_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CReportCalcDlg::CReportCalcDlg(const CQvbbDoc& doc, QWidget* parent)
    : CReportRunDlg(kDialogId, parent), runner_(std::make_unique<qvbb::CReportCalcRunner>(doc)) {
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
  QHBoxLayout* buttons = MakeRunButtons(QStringLiteral("在公式错误处暂停"), {"1050", "1049", "1052"},
                                        runner_->stopAtError, runner_->onCellDone);

  auto* grid = new QGridLayout;
  const struct {
    const char* text;
    QWidget* field;
  } rows[] = {{"单元格：", cell_}, {"公  式：", formula_}, {"结  果：", result_}, {"提  示：", hint_}, {"区  域：", area_}};
  int r = 0;
  for (const auto& row : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(row.text), this), r, 0, Qt::AlignTop);
    // The row number advances only here, after the caption was placed, so caption and field share
    // a row.
    grid->addWidget(row.field, r++, 1);
  }
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  Refresh();
}

CReportCalcDlg::~CReportCalcDlg() = default;

void CReportCalcDlg::Refresh() {
  const qvbb::CReportCalcRunner& r = *runner_;
  cell_->setText(QString::fromStdString(r.CellName()));
  // Equal text is not set again, because setText on a line edit moves the cursor to the end and
  // drops the undo history.
  if (formula_->text().toStdString() != r.Formula()) formula_->setText(QString::fromStdString(r.Formula()));
  result_->setText(QString::fromStdString(r.Result()));
  hint_->setText(QString::fromStdString(r.Hint()));
  area_->setText(QString::fromStdString(r.AreaText()));
  ShowRunButtons(r.MainButtonText(), r.Done());
  formula_->setEnabled(!r.Done());
}

// The text is taken as it stands in the edit, so an untouched formula goes back just as Refresh
// wrote it.
void CReportCalcDlg::RunOn() { runner_->Continue(formula_->text().toStdString()); }
