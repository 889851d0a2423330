/*
 * Shows the rows the dialog's query returns for its current filters and clears chosen ones through
 * the same query. Refresh rebuilds the whole list, and OnDelete calls it only when the query
 * reports that something was cleared.
 */
#include "shell/gui/log_task_list_ctrl.h"

#include <QMenu>
#include <algorithm>

#include "foundation/lists/list_commands.h"
#include "shell/log_query.h"
#include "ui/qv_list_view.h"

using namespace qvlist;

CLogTaskListCtrl::CLogTaskListCtrl(CLogQuery& query, int currentTask, QWidget* parent)
    : CQvListCtrl(parent), query_(query), currentTask_(currentTask) {}

void CLogTaskListCtrl::SetColumns() {
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({50, 170, 160, 150}, {"任务号", "开始时间", "机器名", "用户名"});
}

void CLogTaskListCtrl::Refresh() {
  // Taken before clear(): the selection is restored by row texts, because row numbers may have
  // shifted in the new result.
  const std::vector<std::string> selected = Logic().SelectedTexts();
  clear();
  for (const LogTaskRow& row : query_.Tasks()) AppendRow({row.number, row.start, row.computer, row.user}, 0);
  SelectItemsByTexts(selected);
  setFocus();
}

void CLogTaskListCtrl::CustomizeContextMenu(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    const int id = MenuCommandId(a);
    if (id == kCmdNew || id == kCmdModify || id == kCmdCut || id == kCmdCopy || id == kCmdPaste)
      menu->removeAction(a);
  }
}

bool CLogTaskListCtrl::IsCommandAllowed(int commandId) {
  if (commandId == kCmdOpen) return RowCount() == 1;
  if (commandId == kCmdDelete) return RowCount() >= 1;
  return true;
}

void CLogTaskListCtrl::OnDelete() {
  const std::vector<int> rows = Logic().SelectedRows();
  if (rows.empty()) return;
  const std::vector<std::string> texts = Logic().SelectedTexts();
  const std::vector<std::string> cleared = query_.ClearTasks(texts, currentTask_);
  if (cleared.empty()) return;
  Refresh();
  Logic().DeselectAll();
  // If the first selected row was 3 and three rows remain, min(3, 2) selects row 2, the last one.
  if (RowCount() > 0) Logic().SelectRow(std::min(rows.front(), RowCount() - 1));
}
