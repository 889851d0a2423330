#pragma once
// "操作日志": before the log viewer opens, the person picks one work task of the
// operation log. The task list shows the tasks of a day or a month (and of a computer)
// that hold log rows of the chosen operator, module and operation; every choice takes
// effect when its drop-down list closes. Old tasks can be cleared from the list.
// OK ("打开(&S)") needs exactly one selected task.

#include <memory>

#include "shell/log_query.h"
#include "ui/qv_dlg.h"

class CLogTaskListCtrl;
class QComboBox;
class QPushButton;

class CLogQueryDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 859;

  /// logDb: the log database; choice: the last choice (LogQueryChoice::Initial at the
  /// first opening of a run); currentTask: the program's own work task (0 when none).
  CLogQueryDlg(CQvDatabase& logDb, const LogQueryChoice& choice, int currentTask, QWidget* parent = nullptr);
  ~CLogQueryDlg() override;

  /// After OK: the chosen task and the filters that found it.
  const LogQueryChoice& Choice() const;

  CLogTaskListCtrl* TaskList() const { return list_; }
  QComboBox* YearCombo() const { return year_; }
  QComboBox* MonthCombo() const { return month_; }
  QComboBox* DayCombo() const { return day_; }
  QComboBox* ComputerCombo() const { return computer_; }
  QComboBox* OperatorCombo() const { return operator_; }
  QComboBox* OperationCombo() const { return operation_; }
  QComboBox* ModuleCombo() const { return module_; }

  /// OK: exactly one selected task becomes the choice; otherwise the dialog stays open.
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  void FillFilters();
  void FillDays();
  void FillOperations();
  // A drop-down list closed on an item: the change, then the list of tasks again.
  void OnCloseUp(QComboBox* combo);

  std::unique_ptr<CLogQuery> query_;
  CLogTaskListCtrl* list_;
  QComboBox* year_;
  QComboBox* month_;
  QComboBox* day_;
  QComboBox* computer_;
  QComboBox* operator_;
  QComboBox* operation_;
  QComboBox* module_;
};
