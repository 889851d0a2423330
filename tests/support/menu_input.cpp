#include "menu_input.h"

#include "real_input.h"
#include "wait_for.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace qvtest {

namespace {

QAction* EntryIn(QMenu* menu, int id, QMenu** holder) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (a->menu() != nullptr) {
      if (QAction* inner = EntryIn(a->menu(), id, holder)) return inner;
      continue;
    }
    if (a->data().toInt() == id) {
      if (holder != nullptr) *holder = menu;
      return a;
    }
  }
  return nullptr;
}

// The popup menu on top once what the window system queued for it is delivered (a menu
// that this closes is none); null when none is shown.
QMenu* ShownPopup() {
  QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr || !menu->isVisible()) return nullptr;
  SettleEvents();
  if (!menu || !menu->isVisible() || QApplication::activePopupWidget() != menu) return nullptr;
  return menu;
}

// Waits until the popup is shown.
bool Shown(QMenu* menu) { return WaitFor([menu] { return menu->isVisible(); }); }

// Opens the top menu of the bar that holds the command; the entry and its menu.
QAction* OpenMenuOf(QMenuBar* bar, int id, QMenu*& holder) {
  holder = nullptr;
  for (QAction* top : bar->actions()) {
    if (!top->isVisible() || top->menu() == nullptr) continue;
    QMenu* inner = nullptr;
    QAction* entry = EntryIn(top->menu(), id, &inner);
    if (entry == nullptr) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    if (!Shown(top->menu())) return nullptr;
    if (inner != top->menu()) {
      // A submenu opens from its entry in the menu above it.
      QTest::mouseClick(top->menu(), Qt::LeftButton, {}, top->menu()->actionGeometry(inner->menuAction()).center());
      if (!Shown(inner)) return nullptr;
    }
    holder = inner;
    return entry;
  }
  return nullptr;
}

}  // namespace

QAction* MenuBarEntry(QMenuBar* bar, int id, QMenu** menu) {
  for (QAction* top : bar->actions())
    if (top->isVisible() && top->menu() != nullptr)
      if (QAction* entry = EntryIn(top->menu(), id, menu)) return entry;
  return nullptr;
}

bool ClickMenuCommand(QMenuBar* bar, int id) {
  QMenu* menu = nullptr;
  QAction* entry = OpenMenuOf(bar, id, menu);
  if (entry == nullptr || !entry->isEnabled()) {
    CloseMenus();
    return false;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  return true;
}

bool PeekMenuCommand(QMenuBar* bar, int id, bool& enabled, bool& checked) {
  QMenu* menu = nullptr;
  QAction* entry = OpenMenuOf(bar, id, menu);
  if (entry != nullptr) {
    enabled = entry->isEnabled();
    checked = entry->isChecked();
  }
  CloseMenus();
  return entry != nullptr;
}

bool ClickContextCommand(QWidget* widget, QPoint pos, int id) {
  auto outcome = std::make_shared<int>(0);  // 0 no menu, 1 clicked, 2 missing or greyed
  auto poll = std::make_shared<std::function<void()>>();
  const QPoint global = widget->mapToGlobal(pos);
  const QDeadlineTimer deadline(kEffectDeadlineMs);
  *poll = [outcome, poll, id, global, deadline] {
    QPointer<QMenu> menu = ShownPopup();
    if (menu == nullptr) {
      if (!deadline.hasExpired()) QTimer::singleShot(5, [poll] {
          if (*poll) (*poll)();
        });
      return;
    }
    // The button comes up over the menu that opened under it (the menu holds the mouse);
    // the widget that was pressed does not see it.
    QTest::mouseRelease(menu, Qt::RightButton, {}, menu->mapFromGlobal(global));
    QAction* entry = EntryIn(menu, id, nullptr);
    if (entry == nullptr || !entry->isEnabled()) {
      *outcome = 2;
      menu->close();
      return;
    }
    *outcome = 1;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  };
  QTimer::singleShot(0, [poll] {
    if (*poll) (*poll)();
  });
  // The right button goes down, the platform asks for the context menu, the button goes up.
  QTest::mousePress(widget, Qt::RightButton, {}, pos);
  QContextMenuEvent request(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
  QApplication::sendEvent(widget, &request);
  // Where no menu came up the widget itself sees the button come up.
  if (*outcome == 0) QTest::mouseRelease(widget, Qt::RightButton, {}, pos);
  // The menu may run its own loop after the click returned (it opens on release).
  (void)WaitFor([outcome] { return *outcome != 0; });
  *poll = nullptr;
  SettleEvents();
  return *outcome == 1;
}

bool ClickPopupEntry(const std::function<void()>& open, int id) {
  bool done = false;
  bool clicked = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done) return;
    QPointer<QMenu> menu = ShownPopup();
    if (done || menu == nullptr) return;
    done = true;
    QAction* entry = EntryIn(menu, id, nullptr);
    if (entry != nullptr && entry->isEnabled()) {
      clicked = true;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
      return;
    }
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  poll.start();
  open();
  (void)WaitFor([&done] { return done; });
  poll.stop();
  SettleEvents();
  return clicked;
}

bool ClickContextThroughWindow(QWidget* widget, QPoint pos, int id) {
  QWidget* window = widget->window();
  return ClickPopupEntry(
      [&] { QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, pos)); }, id);
}

bool ClickContextCommandOnSelection(QTreeWidget* list, int id) {
  const QList<QTreeWidgetItem*> chosen = list->selectedItems();
  QPoint at(8, list->viewport()->height() - 4);
  if (!chosen.isEmpty()) at = ItemCentre(list, chosen.front());
  return ClickContextCommand(list->viewport(), at, id);
}

QPoint ItemCentre(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  return tree->visualItemRect(item).center();
}

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  TypeText(edit, text);
}

bool ChooseFile(QFileDialog* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr) return false;
  // A person types once the dialog has come up in front. Under load the platform makes
  // it the active window a moment after it is shown; typed before that, the keys and the
  // name's completion go astray.
  if (!WaitActive(dialog)) {
    dialog->activateWindow();
    if (!WaitActive(dialog)) return false;
  }
  TypeInto(name, path);
  // The first Enter may only take the completer's offer: Enter again while the dialog
  // stays once the first one's work is done.
  for (int i = 0; i < 5 && dialog->isVisible(); ++i) {
    QTest::keyClick(name, Qt::Key_Return);
    SettleEvents();
  }
  return WaitFor([dialog] { return !dialog->isVisible(); });
}

void CommitText(QWidget* widget, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QApplication::sendEvent(widget, &e);
}

}  // namespace qvtest
