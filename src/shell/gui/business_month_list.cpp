/*
 * Shows the period calendar as list rows and hands a new date for one row to
 * qvmonth::ChangeMonthStart. Row i of the list stands for calendar_.rows[i], so a list index
 * serves for both. Open and modify both end in the modify callback and need exactly one selected
 * row.
 */
#include "shell/gui/business_month_list.h"

#include <QMenu>

#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_commands.h"
#include "shell/business_month.h"
#include "ui/guarded.h"

using namespace qvlist;

CBusinessMonthList::CBusinessMonthList(CQvApp& app, CQvDatabase& db, int year, QWidget* parent)
    : CQvListCtrl(parent), app_(app), db_(db), year_(year) {}

std::string CBusinessMonthList::GetDatabaseName() { return db_.GetName(); }

void CBusinessMonthList::LoadMonths() {
  calendar_.Load(db_);
  clear();
  for (std::size_t i = 0; i < calendar_.rows.size() && i < 13; ++i)
    AppendRow({calendar_.rows[i].name, calendar_.rows[i].value}, 0);
}

bool CBusinessMonthList::ChangeMonthStart(int index, const std::string& value) {
  qvmonth::ChangeResult result;
  if (!qvui::Guarded([&] { result = qvmonth::ChangeMonthStart(app_, db_, calendar_, index, value, year_); }))
    return false;
  // Only a refusal has a message to show; any other outcome except Changed ends quietly with
  // false.
  if (result.outcome == qvmonth::ChangeOutcome::Refused) ShowMessage(result.message, MessageIcon::Warning);
  if (result.outcome != qvmonth::ChangeOutcome::Changed) return false;
  // Only the date cell is rewritten, so the rows and their selection stay as they are.
  if (QTreeWidgetItem* item = topLevelItem(index)) item->setText(1, QString::fromStdString(value));
  return true;
}

void CBusinessMonthList::CustomizeContextMenu(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  for (QAction* a : actions) {
    const int id = MenuCommandId(a);
    if (id == kCmdOpen || id == kCmdNew || id == kCmdDelete || id == kCmdCopy || id == kCmdCut || id == kCmdPaste)
      menu->removeAction(a);
  }
  // This goes by position and so has to follow the loop: which entry stands second depends on what
  // was removed.
  if (menu->actions().size() > 1) menu->removeAction(menu->actions().at(1));
}

bool CBusinessMonthList::IsCommandAllowed(int commandId) {
  switch (commandId) {
    case kCmdOpen:
    case kCmdModify: return Logic().SelectedCount() == 1;
    case kCmdNew:
    case kCmdDelete:
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste: return false;
    default: return true;
  }
}

void CBusinessMonthList::OnModify() {
  // The callback may be unset, and calling an empty one would throw.
  if (Logic().SelectedCount() == 1 && modify) modify();
}
