#include "ui/qv_list_view.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "ui/list_menus.h"

using namespace qvlist;

CQvListView::CQvListView(QWidget* parent) : CQvListCtrl(ListLogic::Kind::View, parent) {}

void CQvListView::GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) {
  widths = {80, 150, 200};
  headings = {"代码", "名称", "地址"};
}

void CQvListView::OnInitialUpdate() {
  Init();
  SetViewMode(kCmdViewDetails);
  std::vector<int> widths;
  std::vector<std::string> headings;
  GetColumns(widths, headings);
  InsertColumns(widths, headings);
  LoadItems();
}

bool CQvListView::ResolvePrintKey(ListPrintKey& key) {
  // A view has no dialog to take the key from.
  ListPrintKey own;
  if (Logic().DatabaseName().empty() || !GetPrintKey(own)) return false;
  key = own;
  return true;
}

bool CQvListView::OnCommand(int commandId) {
  switch (commandId) {
    case kCmdCopy:
    case kCmdCut:
    case kCmdPaste:
    case kCmdBack:
    case kCmdForward:
    case kCmdCalculator:
    case kCmdHelp:
    case kCmdPrintSetup:
      return false;
    default:
      return CQvListCtrl::OnCommand(commandId);
  }
}

QMenu* CQvListView::CreateContextMenu() {
  QMenu* menu = qvui::CreateListMenu(this);
  // Find next, help, the calculator, print and page setup are the frame's, not the menu's.
  const QList<QAction*> actions = menu->actions();
  for (int i = 11; i < 18 && i < actions.size(); ++i) menu->removeAction(actions[i]);
  CustomizeContextMenu(menu);
  qvui::EnableMenuCommands(menu, [this](int id) { return IsCommandEnabled(id); });
  return menu;
}

void CQvListView::keyPressEvent(QKeyEvent* e) {
  Logic().OnKeyDown();
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    OnActivate(false);
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

// Letters move the focus as the platform list does.
void CQvListView::keyboardSearch(const QString& search) { QTreeWidget::keyboardSearch(search); }

void AddListExtendedStyle(CQvListCtrl* list, int style) {
  // A style sheet on the items takes their selected look from it too: without the
  // second rule a selected row shows its text in the highlight colour on a pale ground.
  if (style & kListGridLines)
    list->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
  if (style & kListFullRowSelect) list->setAllColumnsShowFocus(true);
}
