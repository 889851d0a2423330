/*
 * Shows the rights of one operator in one group as ticked rows and writes a changed tick to the
 * database. The setters only store their values; LoadRights turns them into rows and fills
 * rowCodes_, rowNames_ and ticks_ in row order, so one index serves all three. A tick change
 * arrives through itemChanged, is compared with ticks_, and is then recorded or put back.
 */
#include "shell/gui/operator_rights_list.h"

#include <QMenu>

#include "foundation/lists/list_commands.h"
#include "ui/guarded.h"
#include "shell/operator_admin.h"
#include "shell/qv_operator.h"
#include "ui/list_menus.h"

using namespace qvlist;

COperatorRightsList::COperatorRightsList(CQvDatabase& db, QWidget* parent) : CQvListCtrl(parent), db_(db) {
  connect(this, &QTreeWidget::itemChanged, this, &COperatorRightsList::OnItemChanged);
}

void COperatorRightsList::SetRights(std::vector<std::string> codes, std::vector<std::string> names) {
  codes_ = std::move(codes);
  names_ = std::move(names);
}

void COperatorRightsList::LoadRights() {
  // Filling rows and setting ticks also emits itemChanged; without this flag OnItemChanged would
  // take them for the person's own ticks.
  loading_ = true;
  clear();
  rowCodes_.clear();
  rowNames_.clear();
  ticks_.clear();
  const bool administrator = operatorNo_ == "101";
  const std::string group =
      tab_ >= 0 && tab_ < static_cast<int>(groups_.size()) ? groups_[static_cast<std::size_t>(tab_)] : std::string();
  qvui::Guarded([&] {
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      // With group "05" a code "0512" gets a row and "0612" does not. A tab index outside groups_
      // gives an empty group, which matches no right code.
      const std::string& code = codes_[i];
      // The first right (系统管理) belongs to the administrator alone.
      if (!administrator && (i == 0 || code.compare(0, 2, group) != 0)) continue;
      AppendRow({i < names_.size() ? names_[i] : code});
      rowCodes_.push_back(code);
      rowNames_.push_back(i < names_.size() ? names_[i] : code);
      const bool ticked = administrator ? code.compare(0, 2, "00") == 0 : IsRightGranted(operatorNo_, code, &db_) > 0;
      SetCheck(topLevelItemCount() - 1, ticked);
      ticks_.push_back(ticked);
      // The administrator gets the first right alone, whichever tab is chosen.
      if (administrator) break;
    }
  });
  loading_ = false;
}

// The former flag is restored, not simply cleared, so a call during loading does not end the
// silence early.
void COperatorRightsList::SetCheckQuietly(int row, bool checked) {
  const bool was = loading_;
  loading_ = true;
  SetCheck(row, checked);
  loading_ = was;
}

void COperatorRightsList::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (loading_ || column != 0 || item == nullptr) return;
  const int row = indexOfTopLevelItem(item);
  if (row < 0 || row >= static_cast<int>(rowCodes_.size())) return;
  const bool grant = item->checkState(0) == Qt::Checked;
  // Only a tick that changed grants or withdraws (a row changes for other reasons too).
  if (grant == ticks_[static_cast<std::size_t>(row)]) return;
  bool written = false;
  qvui::Guarded([&] {
    written = qvopr::SetRightGranted(db_, operatorNo_, rowCodes_[static_cast<std::size_t>(row)],
                                     rowNames_[static_cast<std::size_t>(row)], grant);
  });
  // written stays false when the write is refused or breaks off, and the box returns to the state
  // in ticks_: clearing a granted right gives grant = false, so the box is ticked again.
  if (written)
    ticks_[static_cast<std::size_t>(row)] = grant;
  else
    SetCheckQuietly(row, !grant);
}

// Nothing is written here: each SetCheck runs with loading_ off, so OnItemChanged handles the row
// as if it had been clicked.
void COperatorRightsList::OnToggleRights() {
  for (int row : Logic().SelectedRows()) SetCheck(row, !GetCheck(row));
}

void COperatorRightsList::CustomizeContextMenu(QMenu* menu) {
  // The cut command marks the place for the new one, so this must come before the loop that
  // removes it.
  qvui::InsertMenuCommand(menu, kCmdCut, kCmdToggleRights, QStringLiteral("收授操作权"));
  for (QAction* a : menu->actions()) {
    const int id = MenuCommandId(a);
    if (id == kCmdOpen || id == kCmdNew || id == kCmdDelete || id == kCmdModify || id == kCmdCut ||
        id == kCmdCopy || id == kCmdPaste)
      menu->removeAction(a);
  }
  // One separator less, where the removed commands stood.
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      menu->removeAction(a);
      break;
    }
  }
}

bool COperatorRightsList::IsCommandAllowed(int commandId) {
  switch (commandId) {
    case kCmdToggleRights: return Logic().SelectedCount() > 0;
    case kCmdOpen:
    case kCmdNew:
    case kCmdDelete:
    case kCmdModify:
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste: return false;
    default: return true;
  }
}

bool COperatorRightsList::OnCommand(int commandId) {
  if (commandId == kCmdToggleRights) {
    // A disabled toggle does nothing but still counts as handled and does not go on to the base
    // class.
    if (IsCommandEnabled(commandId)) OnToggleRights();
    return true;
  }
  return CQvListCtrl::OnCommand(commandId);
}
