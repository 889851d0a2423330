/*
 * Shows rows of text that its owner supplies and hands the number of the one selected row back
 * through a callback. One table of refused command ids drives both the command check and the
 * pruning of the context menu, so the two cannot disagree.
 */
#include "docframe/gui/region_font_list.h"

#include <QAction>
#include <QMenu>

#include "foundation/lists/list_commands.h"
#include "ui/list_menus.h"
#include "ui/qv_list_view.h"

namespace {

// Commands the list has nothing to do with: delete, cut, copy, paste, select all and the
// select-all of the view menu.
constexpr int kRefused[] = {43004, 43007, 57635, 57634, 57637, 57642};

bool IsRefused(int commandId) {
  for (int id : kRefused)
    if (id == commandId) return true;
  return false;
}

}  // namespace

CRegionFontList::CRegionFontList(QWidget* parent) : CQvListCtrl(parent) {}

void CRegionFontList::Setup() {
  Init();
  AddListExtendedStyle(this, kListGridLines | kListFullRowSelect);
  InsertColumns({60, 100, 50, 50, 60, 60, 50}, {"区域", "字体", "字样", "字号", "删除线", "下划线", "颜色"});
}

void CRegionFontList::Fill(const std::vector<std::vector<std::string>>& rows) {
  clear();
  for (const auto& texts : rows) AppendRow(texts, 0);
}

void CRegionFontList::OnModify() {
  if (Logic().SelectedCount() != 1 || !modify_) return;
  modify_(GetFirstSelected());
}

bool CRegionFontList::IsCommandAllowed(int commandId) { return !IsRefused(commandId); }

void CRegionFontList::CustomizeContextMenu(QMenu* menu) {
  // actions() returns a list of its own, so removing an action from the menu does not disturb this
  // loop.
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && IsRefused(action->data().toInt())) menu->removeAction(action);
}
