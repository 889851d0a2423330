#include "real_input.h"

#include "menu_input.h"
#include "wait_for.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace qvtest {

namespace {

QAction* DirectCommand(QMenu* menu, int commandId) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible() && a->data().toInt() == commandId) return a;
  return nullptr;
}

// Opens the bar's menu with a click; null when the entry has no menu.
QMenu* OpenBarMenu(QMenuBar* bar, const QString& title) {
  QAction* top = MenuBarEntry(bar, title);
  if (top == nullptr || top->menu() == nullptr) return nullptr;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
  QMenu* menu = top->menu();
  if (!WaitFor([menu] { return menu->isVisible(); })) return nullptr;
  return menu;
}

}  // namespace

QString PlainText(const QString& text) {
  QString plain = text.section(QLatin1Char('\t'), 0, 0);
  plain.remove(QLatin1Char('&'));
  return plain;
}

QAction* MenuBarEntry(QMenuBar* bar, const QString& title) {
  for (QAction* a : bar->actions())
    if (a->isVisible() && PlainText(a->text()).startsWith(title)) return a;
  return nullptr;
}

QAction* FindCommand(QMenu* menu, int commandId) {
  if (QAction* a = DirectCommand(menu, commandId)) return a;
  for (QAction* a : menu->actions())
    if (a->menu() != nullptr)
      if (QAction* found = FindCommand(a->menu(), commandId)) return found;
  return nullptr;
}

void CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

int MenuCommandState(QMenuBar* bar, const QString& title, int commandId) {
  QMenu* menu = OpenBarMenu(bar, title);
  if (menu == nullptr) return -1;
  QAction* a = FindCommand(menu, commandId);
  const int state = a == nullptr ? -1 : a->isEnabled() ? 1 : 0;
  CloseMenus();
  return state;
}

bool ClickMenuItem(QMenu* menu, int commandId) {
  QAction* a = DirectCommand(menu, commandId);
  if (a == nullptr) {
    // Through the submenu that holds it: a click on its entry opens it.
    for (QAction* sub : menu->actions()) {
      if (sub->menu() == nullptr || FindCommand(sub->menu(), commandId) == nullptr) continue;
      menu->setActiveAction(sub);
      QTest::keyClick(menu, Qt::Key_Right);
      if (!WaitFor([sub] { return sub->menu()->isVisible(); })) break;
      return ClickMenuItem(sub->menu(), commandId);
    }
    CloseMenus();
    return false;
  }
  if (!a->isEnabled()) {
    CloseMenus();
    return false;
  }
  // The entry highlighted, as the arrow keys or the pointer do, and Enter.
  menu->setActiveAction(a);
  QTest::keyClick(menu, Qt::Key_Return);
  return true;
}

bool ClickMenuCommand(QMenuBar* bar, const QString& title, int commandId) {
  QMenu* menu = OpenBarMenu(bar, title);
  return menu != nullptr && ClickMenuItem(menu, commandId);
}

bool ToolBarCommandEnabled(QToolBar* bar, int commandId) {
  for (QAction* a : bar->actions())
    if (a->data().toInt() == commandId) return a->isEnabled() && bar->widgetForAction(a) != nullptr;
  return false;
}

bool ClickToolBarCommand(QToolBar* bar, int commandId) {
  // The person clicks what the screen shows once it has caught up with his last input (a
  // tool bar follows a chosen entry from a posted update).
  SettleEvents();
  for (QAction* a : bar->actions()) {
    if (a->data().toInt() != commandId) continue;
    QWidget* button = bar->widgetForAction(a);
    if (button == nullptr || !a->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
  }
  return false;
}

void TypeText(QWidget* widget, const QString& text) {
  QString ascii;
  auto flush = [&] {
    if (!ascii.isEmpty()) QTest::keyClicks(widget, ascii);
    ascii.clear();
  };
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      ascii += c;
      continue;
    }
    flush();
    CommitText(widget, QString(c));
  }
  flush();
}

namespace {

QTreeWidgetItem* RowOf(QTreeWidget* list, const QString& text) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == text) return list->topLevelItem(i);
  return nullptr;
}

// The middle of the row's part that the list shows.
QPoint ShownPoint(QTreeWidget* list, QTreeWidgetItem* item) {
  list->scrollToItem(item);
  return list->visualItemRect(item).intersected(list->viewport()->rect()).center();
}

}  // namespace

bool ClickRow(QTreeWidget* list, const QString& text) {
  QTreeWidgetItem* item = RowOf(list, text);
  if (item == nullptr) return false;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ShownPoint(list, item));
  return true;
}

bool DoubleClickRow(QTreeWidget* list, const QString& text) {
  QTreeWidgetItem* item = RowOf(list, text);
  if (item == nullptr) return false;
  const QPoint at = ShownPoint(list, item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  return true;
}

void OpenContextMenu(QWidget* widget, QPoint at, std::function<void(QMenu*)> act) {
  // The menu runs its own loop: what is done to it is scheduled before it opens.
  auto timer = std::make_shared<QTimer>();
  timer->setInterval(5);
  const QDeadlineTimer deadline(kEffectDeadlineMs);
  QObject::connect(timer.get(), &QTimer::timeout, [timer, act, deadline] {
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // What the window system queued for the menu is delivered before acting on it.
    if (menu != nullptr) {
      SettleEvents();
      if (!menu || !menu->isVisible() || QApplication::activePopupWidget() != menu) menu = nullptr;
    }
    if (menu == nullptr && !deadline.hasExpired()) return;
    timer->stop();
    if (menu == nullptr) return;
    act(menu);
    if (menu->isVisible()) menu->close();
  });
  timer->start();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QApplication::sendEvent(widget, &event);
  timer->stop();
  SettleEvents();
}

}  // namespace qvtest
