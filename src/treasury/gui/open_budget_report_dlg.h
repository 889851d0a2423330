#pragma once
// Dialog 934 "打开报表": the conditions of the budget accounting report - month, 收支项目,
// department, unit, item, index column, data of the own books and of lower units, level,
// amount unit and whether unreviewed slips and vouchers count.

#include "treasury/budget_report_params.h"
#include "ui/qv_dlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class COpenBudgetReportDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 934;

  /// `extraBudgetary`: the selection list has four entries.
  COpenBudgetReportDlg(const qvtreasury::BudgetReportParams& params, bool extraBudgetary, CQvDatabase& db,
                       QWidget* parent = nullptr);

  [[nodiscard]] const qvtreasury::BudgetReportParams& Params() const { return params_; }
  /// The checks of OK ("未选择月份！", "未选择索引栏！", "未选择科目级次！", "未选择金额单位！"),
  /// each with the error icon and the dialog kept open.
  bool SaveData() override;
  /// Enables the controls for the current choices.
  void UpdateControls();
  void OnPickUnit();
  void OnPickItem();

 protected:
  void OnInitDialog() override;

 private:
  /// The conditions as the controls show them (no checks).
  [[nodiscard]] qvtreasury::BudgetReportParams FromControls() const;

  qvtreasury::BudgetReportParams params_;
  bool extraBudgetary_;
  CQvDatabase& db_;
  QComboBox* month_;
  QComboBox* selection_;
  QComboBox* department_;
  QLineEdit* unit_;
  QPushButton* unitButton_;
  QLineEdit* item_;
  QPushButton* itemButton_;
  QComboBox* index_;
  QCheckBox* own_;
  QCheckBox* lower_;
  QComboBox* level_;
  QComboBox* amountUnit_;
  QCheckBox* unreviewed_;
};

namespace qvtreasury::gui {
/// Puts dialogs 938 and 934 behind the payment list and the budget accounting report.
void InstallReportWindows();
}  // namespace qvtreasury::gui
