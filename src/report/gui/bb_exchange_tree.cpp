/*
 * Shows a report catalogue for the exchange dialog and offers only a small set of commands on it.
 * In mode 0 the rows come from the year database and opening one passes it to the addToList
 * callback; in other modes the rows come from loadEntries and cannot be opened. Menu, double click
 * and command calls depend on IsCommandAllowed, which holds the rules for both modes. Both
 * callbacks are set from outside and may be empty.
 */
#include "report/gui/bb_exchange_tree.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_commands.h"
#include "report/report_catalog_entry.h"
#include "ui/list_menus.h"
#include "ui/ui_kit.h"

using namespace qvlist;

CBbExChangeTree::CBbExChangeTree(int mode, CQvDatabase& year, QWidget* parent)
    : CQvbbTree(parent), mode_(mode), year_(year) {
  setObjectName(QString::number(kControlId));
  // A double click stands for opening here, so it must not also fold or unfold the branch.
  setExpandsOnDoubleClick(false);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (IsCommandEnabled(kCmdOpen)) OnOpen();
  });
}

void CBbExChangeTree::CustomizeContextMenu(QMenu* menu) {
  // actions() returns a copy of the list, so removing an entry from the menu does not disturb this
  // loop.
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const int id = action->data().toInt();
    if (id == kCmdOpen) {
      if (mode_ == 0) action->setText(QStringLiteral("此表导出(&o)\tCtrl+O"));
      else menu->removeAction(action);
    }
  }
  qvui::InsertMenuCommand(menu, qvui::kCmdHelp, kCmdRefresh, QStringLiteral("刷新"));
  qvui::InsertMenuSeparator(menu, qvui::kCmdHelp);
}

bool CBbExChangeTree::IsCommandAllowed(int commandId) {
  // These come before the administrator check, which refuses everything after it.
  if (commandId == qvui::kCmdCalculator || commandId == kCmdRefresh || commandId == qvui::kCmdHelp) return true;
  if (IsAdministrator()) return false;
  if (commandId == kCmdOpen || commandId == kCmdModify) {
    int number = 0;
    std::string subNo;
    return mode_ == 0 && SelectedReport(number, subNo);
  }
  return false;
}

void CBbExChangeTree::OnOpen() {
  int number = 0;
  std::string subNo;
  // An empty std::function would throw when called, hence the last test.
  if (mode_ == 0 && SelectedReport(number, subNo) && addToList) addToList(number, subNo);
}

void CBbExChangeTree::OnModify() { OnOpen(); }

bool CBbExChangeTree::OnCommand(int commandId) {
  // A refused command is reported as handled, so nobody else acts on it.
  if (!IsCommandAllowed(commandId)) return true;
  if (commandId == kCmdRefresh) {
    FillTree();
    return true;
  }
  // The call goes straight to CQvTreeCtrl and so passes over any command handling CQvbbTree adds.
  return CQvTreeCtrl::OnCommand(commandId);
}

void CBbExChangeTree::FillTree() {
  // Starts empty, and the tree is filled from it in every case: also without loadEntries, and
  // after a database error once the message was shown.
  qvbb::ReportCatalogModel model;
  try {
    if (mode_ == 0) {
      model.Load(year_);
    } else if (loadEntries) {
      std::vector<CReportCatalogEntry> rows = loadEntries();
      std::sort(rows.begin(), rows.end(), [](const CReportCatalogEntry& a, const CReportCatalogEntry& b) {
        // The number decides first and the sub-table only among equal numbers: report 2 with "b"
        // comes before report 5 with "a".
        return a.nNo != b.nNo ? a.nNo < b.nNo : a.sSubNo < b.sSubNo;
      });
      model.LoadFrom(rows);
    }
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
  }
  FillFromModel(std::move(model));
}
