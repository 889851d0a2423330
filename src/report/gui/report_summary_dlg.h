#pragma once
// Dialog 839 "报表汇总" (F8): the target report, one edit that shows either the source-
// report generating program (mode 0) or the list of source reports (mode 1), the scale
// (不缩小 … 百万倍), the decimals and "&Q.清空目标表". "&R.用源报表程序生成源报表" turns
// the program into the list; "汇总(&S)" adds the listed sources into the target through
// qvbb::RunSummary and keeps the program; Cancel keeps a changed program after asking.
// After OK the caller reads Values().

#include <string>
#include <vector>

#include "report/report_summary.h"
#include "ui/qv_dlg.h"

class CQvbbDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class CReportSummaryDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 839;
  CReportSummaryDlg(CQvbbDoc& doc, QWidget* parent = nullptr);

  /// After OK: every target cell's text, row by row.
  [[nodiscard]] const std::vector<std::string>& Values() const { return values_; }
  [[nodiscard]] int Mode() const { return mode_; }
  /// Shows the program (0) or the source list (1), keeping the edit's text first.
  void ShowMode(int mode);
  /// "&R.用源报表程序生成源报表".
  void OnGenerate();
  bool SaveData() override;
  void reject() override;

  [[nodiscard]] QPlainTextEdit* Edit() const { return edit_; }
  [[nodiscard]] QComboBox* ScaleCombo() const { return scale_; }
  [[nodiscard]] QSpinBox* DecimalsSpin() const { return decimals_; }
  [[nodiscard]] QCheckBox* ClearCheck() const { return clear_; }
  [[nodiscard]] QPushButton* ProgramButton() const { return programButton_; }
  [[nodiscard]] QPushButton* SourcesButton() const { return sourcesButton_; }
  [[nodiscard]] QPushButton* GenerateButton() const { return generate_; }

 private:
  [[nodiscard]] qvbb::SummaryProgram Current() const;
  void SaveProgram(bool ask);
  void KeepEdit();

  CQvbbDoc& doc_;
  std::string extension_;
  std::string opened_;  // the program as it opened, header included
  std::string buffers_[2];
  int mode_ = 0;
  std::vector<std::string> values_;
  QLabel* target_;
  QPlainTextEdit* edit_;
  QComboBox* scale_;
  QSpinBox* decimals_;
  QCheckBox* clear_;
  QPushButton* programButton_;
  QPushButton* sourcesButton_;
  QPushButton* generate_;
};
