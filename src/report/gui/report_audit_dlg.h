#pragma once
// Dialog 838 "报表审核": the report audit (F7). It runs a qvbb::CReportAuditRunner and
// lists its lines (单元格, 说明, 结果, 审核公式), selecting the line of the cell audited
// last. The default button starts, continues and, once done, confirms; the window is
// refreshed at most ten times a second while a run goes on; a run that ends without a
// single audit formula in its areas says so. After OK the caller reads
// Runner().Formulas().

#include <memory>

#include "report/gui/report_run_dlg.h"
#include "report/report_audit_runner.h"

class CQvbbDoc;
class QLabel;
class QTreeWidget;

class CReportAuditDlg : public CReportRunDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 838;
  CReportAuditDlg(const CQvbbDoc& doc, QWidget* parent = nullptr);
  ~CReportAuditDlg() override;

  [[nodiscard]] qvbb::CReportAuditRunner& Runner() const { return *runner_; }
  [[nodiscard]] QTreeWidget* List() const { return list_; }
  [[nodiscard]] QLabel* AreaLabel() const { return area_; }

 private:
  [[nodiscard]] bool RunDone() const override { return runner_->Done(); }
  void RunOn() override { runner_->Run(); }
  void RunStep() override { runner_->Step(); }
  [[nodiscard]] std::string StoppedText() const override { return runner_->StoppedText(); }
  [[nodiscard]] std::string EndText() const override { return runner_->NothingToAuditText(); }
  void Refresh() override;

  std::unique_ptr<qvbb::CReportAuditRunner> runner_;
  QTreeWidget* list_;
  QLabel* area_;
};
