#pragma once
// Dialog 834: the report calculation (F5). It shows the state of a
// qvbb::CReportCalcRunner — cell, formula, result, hint and area — and runs it: the
// default button starts ("&B.开始"), continues from a stopped cell with the formula as
// corrected in the edit ("&C.继续") and, once every area is done, confirms ("&S.确认").
// While a run goes on the window is refreshed at most ten times a second, and once at
// the end. After OK the caller reads Runner().Values() and Runner().Formulas().

#include <memory>

#include "report/gui/report_run_dlg.h"
#include "report/report_calc_runner.h"

class CQvbbDoc;
class QLabel;
class QLineEdit;

class CReportCalcDlg : public CReportRunDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 834;
  CReportCalcDlg(const CQvbbDoc& doc, QWidget* parent = nullptr);
  ~CReportCalcDlg() override;

  [[nodiscard]] qvbb::CReportCalcRunner& Runner() const { return *runner_; }
  [[nodiscard]] QLineEdit* FormulaEdit() const { return formula_; }
  /// The texts beside "单元格：", "结  果：", "提  示：", "区  域：".
  [[nodiscard]] QLabel* CellLabel() const { return cell_; }
  [[nodiscard]] QLabel* ResultLabel() const { return result_; }
  [[nodiscard]] QLabel* HintLabel() const { return hint_; }
  [[nodiscard]] QLabel* AreaLabel() const { return area_; }

 private:
  [[nodiscard]] bool RunDone() const override { return runner_->Done(); }
  /// OK runs on from the current cell with the edited formula.
  void RunOn() override;
  void RunStep() override { runner_->Step(); }
  [[nodiscard]] std::string StoppedText() const override { return runner_->StoppedText(); }
  void Refresh() override;

  std::unique_ptr<qvbb::CReportCalcRunner> runner_;
  QLabel* cell_;
  QLineEdit* formula_;
  QLabel* result_;
  QLabel* hint_;
  QLabel* area_;
};
