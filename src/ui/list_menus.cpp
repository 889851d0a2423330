/*
 * Builds the right-click menus from tables, changes them by command id, finds where they open and
 * translates Qt key codes. BuildMenu stores each entry's id as the action's data, and the later
 * functions find their actions by that data alone. Separators carry no id, so the loops over the
 * actions skip them first.
 */
#include "ui/list_menus.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>

using namespace qvlist;

namespace qvui {

namespace {

// Qt shows the part of the text after the tab in the shortcut column without binding the key;
// ListKeyOf serves the keys themselves.
struct MenuEntry {
  int id;  // 0: separator
  const char* text;
};

const MenuEntry kListMenu[] = {
    {kCmdNew, "新增(&N)...\tCtrl+N"},
    {kCmdOpen, "打开(&O)...\tCtrl+O"},
    {kCmdModify, "修改(&S)...\tCtrl+M"},
    {kCmdDelete, "删除(&R)\tDelete"},
    {0, nullptr},
    {kCmdCut, "剪切(&T)\tCtrl+X"},
    {kCmdCopy, "复制(&C)\tCtrl+C"},
    {kCmdPaste, "粘贴(&P)\tCtrl+V"},
    {kCmdSelectAll, "全选(&A)\tCtrl+A"},
    {kCmdInvertSelection, "反向选择(&F)\tCtrl+R"},
    {kCmdFind, "查找(&F)\tCtrl+F"},
    {kCmdFindNext, "查找下一个(&E)\tF3"},
    {0, nullptr},
    {kCmdHelp, "帮助(&H)\tF1"},
    {kCmdCalculator, "计算器(&B)\tF12"},
    {0, nullptr},
    {kCmdPrint, "打印 ...\tCtrl+P"},
    {kCmdPageSetup, "打印页面设置 ..."},
    {kCmdPrintSetup, "打印机设置 ..."},
    {0, nullptr},
    {kCmdViewLargeIcons, "大图标(&G)"},
    {kCmdViewSmallIcons, "小图标(&M)"},
    {kCmdViewList, "列表(&L)"},
    {kCmdViewDetails, "详细资料(&D)"},
};

const MenuEntry kTreeMenu[] = {
    {kCmdNew, "新增(&N)...\tCtrl+N"},
    {kCmdOpen, "打开(&O)...\tCtrl+O"},
    {kCmdModify, "修改(&S)...\tCtrl+M"},
    {kCmdDelete, "删除(&R)\tDelete"},
    {0, nullptr},
    {kCmdCopy, "复制(&C)\tCtrl+C"},
    {kCmdCut, "剪切(&T)\tCtrl+X"},
    {kCmdPaste, "粘贴(&P)\tCtrl+V"},
    {0, nullptr},
    {kCmdHelp, "帮助(&H)\tF1"},
    {kCmdCalculator, "计算器(&B)\tF12"},
};

template <std::size_t N>
QMenu* BuildMenu(const MenuEntry (&entries)[N], QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const MenuEntry& e : entries) {
    if (e.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(e.text));
    action->setData(e.id);
  }
  return menu;
}

// Returns null for an id the menu lacks. insertAction and insertSeparator append when given null,
// which is how a missing beforeId leads to the end of the menu.
QAction* ActionOf(QMenu* menu, int id) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->data().toInt() == id) return a;
  return nullptr;
}

}  // namespace

QMenu* CreateListMenu(QWidget* parent) { return BuildMenu(kListMenu, parent); }
QMenu* CreateTreeMenu(QWidget* parent) { return BuildMenu(kTreeMenu, parent); }

void InsertMenuCommand(QMenu* menu, int beforeId, int commandId, const QString& text) {
  auto* action = new QAction(text, menu);
  action->setData(commandId);
  menu->insertAction(ActionOf(menu, beforeId), action);
}

void InsertMenuSeparator(QMenu* menu, int beforeId) { menu->insertSeparator(ActionOf(menu, beforeId)); }

void RemoveMenuCommands(QMenu* menu, std::initializer_list<int> ids) {
  // actions() returns a copy of the list, so removing during the loop does not disturb it. A
  // removed action is not deleted; it still belongs to its parent.
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && std::find(ids.begin(), ids.end(), a->data().toInt()) != ids.end()) menu->removeAction(a);
}

void EnableMenuCommands(QMenu* menu, const std::function<bool(int)>& enabled) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) a->setEnabled(enabled(a->data().toInt()));
}

QPoint MenuPlaceAt(QMenu* menu, QPoint at) {
  // The menu's own placement moves a menu that does not fit below the point by where the
  // mouse pointer rests, which is not where a key or a click through the window asked
  // for it: it is placed here, whole on the screen, and then left where it is.
  QScreen* screen = QGuiApplication::screenAt(at);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (menu == nullptr || screen == nullptr) return at;
  const QRect area = screen->availableGeometry();
  const QSize size = menu->sizeHint();
  QPoint place = at;
  // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0, a
  // menu 200 wide asked for at 1800 would end at 2000, so it moves to 1600 and its right edge
  // meets the point.
  if (at.x() + size.width() > area.right() + 1) place.setX(at.x() - size.width());
  if (at.y() + size.height() > area.bottom() + 1) place.setY(at.y() - size.height());
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A menu larger than the screen then starts at the left or top edge, so its first
  // entries can be seen.
  place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
  place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
  return place;
}

// Only the key code is translated; modifiers such as Ctrl are not part of the result.
ListKey ListKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_F3: return ListKey::F3;
    case Qt::Key_F12: return ListKey::F12;
    case Qt::Key_Left: return ListKey::Left;
    case Qt::Key_Right: return ListKey::Right;
    case Qt::Key_Delete: return ListKey::Delete;
    case Qt::Key_Home: return ListKey::Home;
    case Qt::Key_A: return ListKey::A;
    case Qt::Key_C: return ListKey::C;
    case Qt::Key_F: return ListKey::F;
    case Qt::Key_M: return ListKey::M;
    case Qt::Key_N: return ListKey::N;
    case Qt::Key_O: return ListKey::O;
    case Qt::Key_P: return ListKey::P;
    case Qt::Key_R: return ListKey::R;
    case Qt::Key_V: return ListKey::V;
    case Qt::Key_X: return ListKey::X;
    default: return ListKey::Other;
  }
}

}  // namespace qvui
