/*
 * Drives a run that a derived dialog carries out in its RunOn, RunStep and Refresh overrides. The
 * default button runs on, another takes single steps, and both then refresh the view and tell why
 * the run stopped or how it ended. MakeRunButtons must come before ShowRunButtons, which writes to
 * the buttons it creates.
 */
#include "report/gui/report_run_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/interface_services.h"

namespace {
constexpr qint64 kRefreshMilliseconds = 100;
}

CReportRunDlg::CReportRunDlg(int dialogId, QWidget* parent) : CQvDlg(dialogId, parent) {}

CReportRunDlg::~CReportRunDlg() = default;

QHBoxLayout* CReportRunDlg::MakeRunButtons(const QString& stopText, const ButtonNames& names, bool& stopAtError,
                                           std::function<void()>& onCellDone) {
  stop_ = new QRadioButton(stopText, this);
  stop_->setObjectName(names.stop);
  // Radio buttons under one parent exclude each other by default; without that, this one switches
  // on and off on its own.
  stop_->setAutoExclusive(false);
  stop_->setChecked(false);
  main_ = new QPushButton(this);
  main_->setObjectName(names.main);
  main_->setDefault(true);
  step_ = new QPushButton(QStringLiteral("&N.下一个"), this);
  step_->setObjectName(names.step);
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);
  cancel_->setObjectName("2");
  SetOkButton(main_);
  connect(step_, &QPushButton::clicked, this, [this] { OnStep(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(stop_, &QRadioButton::toggled, this, [&stopAtError](bool on) { stopAtError = on; });

  onCellDone = [this] {
    // A cell done 40 ms after the last repaint returns here; one done after 120 ms refreshes,
    // paints at once and restarts the clock.
    if (shown_.isValid() && shown_.elapsed() < kRefreshMilliseconds) return;
    Refresh();
    repaint();
    shown_.restart();
  };

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(stop_);
  buttons->addStretch(1);
  buttons->addWidget(main_);
  buttons->addWidget(step_);
  buttons->addWidget(cancel_);
  return buttons;
}

void CReportRunDlg::ShowRunButtons(const std::string& mainText, bool done) {
  main_->setText(QString::fromStdString(mainText));
  step_->setEnabled(!done);
}

bool CReportRunDlg::SaveData() {
  if (RunDone()) return true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  shown_.start();
  RunOn();
  QApplication::restoreOverrideCursor();
  Refresh();
  TellStop();
  // Even a run that has just finished keeps the dialog open, so its result can be seen; the next
  // press closes it.
  return false;
}

void CReportRunDlg::OnStep() {
  RunStep();
  Refresh();
  TellStop();
}

void CReportRunDlg::TellStop() {
  if (const std::string stopped = StoppedText(); !stopped.empty()) ShowMessage(stopped, MessageIcon::Information);
  if (!RunDone() || endTold_) return;
  endTold_ = true;
  if (const std::string end = EndText(); !end.empty()) ShowMessage(end, MessageIcon::Information);
}
