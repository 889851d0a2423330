#pragma once
// Dialog 838 "报表审核": the report audit (F7). It runs a qvbb::CReportAuditRunner and
// lists its lines (单元格, 说明, 结果, 审核公式), selecting the line of the cell audited
// last. The default button starts, continues and, once done, confirms; the window is
// refreshed at most ten times a second while a run goes on. After OK the caller reads
// Runner().Formulas().

#include <QElapsedTimer>
#include <memory>

#include "report/report_audit_runner.h"
#include "ui/qv_dlg.h"

class CQvbbDoc;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CReportAuditDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 838;
  CReportAuditDlg(const CQvbbDoc& doc, QWidget* parent = nullptr);
  ~CReportAuditDlg() override;

  [[nodiscard]] qvbb::CReportAuditRunner& Runner() const { return *runner_; }
  [[nodiscard]] QTreeWidget* List() const { return list_; }
  [[nodiscard]] QPushButton* MainButton() const { return main_; }
  [[nodiscard]] QPushButton* StepButton() const { return step_; }
  [[nodiscard]] QRadioButton* StopAtErrorButton() const { return stop_; }
  [[nodiscard]] QLabel* AreaLabel() const { return area_; }

  /// The default button: true (close with OK) once done; otherwise runs and stays open.
  bool SaveData() override;
  /// "&N.下一个".
  void OnStep();

 private:
  void Refresh();

  std::unique_ptr<qvbb::CReportAuditRunner> runner_;
  QElapsedTimer shown_;
  QTreeWidget* list_;
  QLabel* area_;
  QRadioButton* stop_;
  QPushButton* main_;
  QPushButton* step_;
  QPushButton* cancel_;
};
