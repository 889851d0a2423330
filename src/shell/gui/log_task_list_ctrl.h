#pragma once
// The work tasks of the log query dialog: number, start, computer and user of every task
// that matches the query's filters. Delete (the key or the menu) clears the selected
// tasks from the log, except the program's current task.

#include "ui/qv_list_ctrl.h"

class CLogQuery;

class CLogTaskListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  /// query: the dialog's query (kept by the dialog); currentTask: the number of the
  /// program's own work task (0 when none).
  CLogTaskListCtrl(CLogQuery& query, int currentTask, QWidget* parent);

  /// Columns and look; once when the dialog opens.
  void SetColumns();
  /// Shows the matching tasks again, keeping the selection of the rows still there.
  void Refresh();

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  void GetIconIds(std::vector<int>& ids) override { ids = {130}; }
  void OnDelete() override;

 private:
  CLogQuery& query_;
  int currentTask_;
};
