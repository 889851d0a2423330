#pragma once
// Dialog 834: the report calculation (F5). It shows the state of a
// qvbb::CReportCalcRunner — cell, formula, result, hint and area — and runs it: the
// default button starts ("&B.开始"), continues from a stopped cell with the formula as
// corrected in the edit ("&C.继续") and, once every area is done, confirms ("&S.确认").
// While a run goes on the window is refreshed at most ten times a second, and once at
// the end. After OK the caller reads Runner().Values() and Runner().Formulas().

#include <QElapsedTimer>
#include <memory>

#include "report/report_calc_runner.h"
#include "ui/qv_dlg.h"

class CQvbbDoc;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CReportCalcDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 834;
  CReportCalcDlg(const CQvbbDoc& doc, QWidget* parent = nullptr);
  ~CReportCalcDlg() override;

  [[nodiscard]] qvbb::CReportCalcRunner& Runner() const { return *runner_; }
  [[nodiscard]] QPushButton* MainButton() const { return main_; }
  [[nodiscard]] QPushButton* StepButton() const { return step_; }
  [[nodiscard]] QLineEdit* FormulaEdit() const { return formula_; }
  [[nodiscard]] QRadioButton* StopAtErrorButton() const { return stop_; }
  /// The texts beside "单元格：", "结  果：", "提  示：", "区  域：".
  [[nodiscard]] QLabel* CellLabel() const { return cell_; }
  [[nodiscard]] QLabel* ResultLabel() const { return result_; }
  [[nodiscard]] QLabel* HintLabel() const { return hint_; }
  [[nodiscard]] QLabel* AreaLabel() const { return area_; }

  /// OK (the default button): true once done; otherwise runs on from the current cell
  /// with the edited formula and stays open.
  bool SaveData() override;
  /// "&N.下一个".
  void OnStep();

 private:
  void Refresh();

  std::unique_ptr<qvbb::CReportCalcRunner> runner_;
  QElapsedTimer shown_;
  QLabel* cell_;
  QLineEdit* formula_;
  QLabel* result_;
  QLabel* hint_;
  QLabel* area_;
  QRadioButton* stop_;
  QPushButton* main_;
  QPushButton* step_;
  QPushButton* cancel_;
};
