#pragma once
// A person's steps shared by the journeys that run the program only through input: a
// dialog's button clicked by its text, a field typed over, a list row or check box
// clicked, a combo's entry chosen with the keys, a tab clicked, an entry of a menu of the
// bar or of a right-click menu clicked, a grid cell's point; and, afterwards, the rows of
// a year file read and a picture kept in the folder QV_SHOT_DIR names.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <functional>
#include <string>

#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "program_fixture.h"
#include "row_text.h"
#include "shell/gui/command_action.h"
#include "shell/gui/qv_main_frm.h"

namespace journey {

inline void Shot(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("QV_SHOT_DIR")) {
    QApplication::processEvents();
    window->grab().save(QString(folder) + "/" + name);
  }
}

/// The rows the query reads from the year file, "a|b;c|d" (or why it could not be opened).
inline QString Rows(const std::string& file, const std::string& sql) {
  CQvDatabase db;
  if (!OpenDatabase(&db, file)) return QString::fromStdString("cannot open " + file);
  const std::string rows = qvtest::QueryRows(db, sql);
  db.Close();
  return QString::fromStdString(rows);
}

inline QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isVisible() && b->text().remove('&').contains(text)) return b;
  return nullptr;
}

inline void Click(QWidget* dialog, const QString& buttonText) {
  QPushButton* button = Button(dialog, buttonText);
  QVERIFY2(button != nullptr, qPrintable(buttonText));
  QVERIFY2(button->isEnabled(), qPrintable(buttonText));
  QTest::mouseClick(button, Qt::LeftButton);
}

/// Everything in the edit chosen with Ctrl+A, then the text typed over it.
inline void TypeOver(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  progtest::TypeText(edit, text);
}

inline QTreeWidgetItem* RowNamed(QTreeWidget* list, const QString& text, int column = 0) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(column) == text) return list->topLevelItem(i);
  return nullptr;
}

inline void ClickRow(QTreeWidget* list, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {}) {
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, progtest::ItemPoint(list, item));
}

/// A click on the check box of the row.
inline void ClickCheck(QTreeWidget* list, QTreeWidgetItem* item) {
  list->scrollToItem(item);
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualRect(list->model()->index(list->indexOfTopLevelItem(item), 0));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

/// The combo's list opened with a click, the entry that begins with the text reached with
/// the arrow keys and taken with Enter.
inline void Choose(QComboBox* combo, const QString& startsWith) {
  int wanted = -1;
  for (int i = 0; i < combo->count() && wanted < 0; ++i)
    if (combo->itemText(i).startsWith(startsWith)) wanted = i;
  QVERIFY2(wanted >= 0, qPrintable("no entry " + startsWith));
  QTest::mouseClick(combo, Qt::LeftButton);
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < combo->count() && view->currentIndex().row() < wanted; ++i) QTest::keyClick(view, Qt::Key_Down);
  QCOMPARE(view->currentIndex().row(), wanted);
  QTest::keyClick(view, Qt::Key_Return);
  QTRY_COMPARE(combo->currentIndex(), wanted);
}

inline void ClickTab(QTabBar* tabs, const QString& label) {
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i).trimmed() == label) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
      QCOMPARE(tabs->currentIndex(), i);
      return;
    }
  QFAIL(qPrintable("no tab " + label));
}

/// The entry with the command number clicked in the popup menu that `open` brings up
/// (a menu of the bar or a right-click menu, which runs its own loop). False when the
/// entry is not there or greyed; the menu is then closed with Escape.
inline bool ClickPopup(const std::function<void()>& open, int id) {
  bool done = false;
  bool clicked = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (done || menu == nullptr || !menu->isVisible()) return;
    done = true;
    for (QAction* a : menu->actions())
      if (CommandIdOf(a) == id && a->isVisible() && a->isEnabled()) {
        clicked = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return;
      }
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  poll.start();
  open();
  for (int i = 0; i < 2000 && !done; ++i) QTest::qWait(5);
  QTest::qWait(20);
  return clicked;
}

/// The title of the main window's menu bar clicked, then the entry of the command.
inline bool ClickMenu(CQvMainFrm* frame, const QString& title, int id) {
  QMenuBar* bar = frame->menuBar();
  for (QAction* top : bar->actions())
    if (top->isVisible() && top->text() == title)
      return ClickPopup([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center()); }, id);
  return false;
}

/// A real right click at the widget's point (through its window, so that the platform
/// asks for the context menu), then the entry of the command.
inline bool RightClick(QWidget* widget, QPoint at, int id) {
  QWidget* window = widget->window();
  return ClickPopup([&] { QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at)); },
                    id);
}

/// A point inside the grid's body cell, for a click on it.
inline QPoint CellPoint(CForthView* view, int row, int col) {
  const qvdraw::Rect cell = view->GetCellRect(row, col, docframe::RegionName::TEXT, nullptr);
  return {cell.left + 4, cell.top + 4};
}

inline CGridWidget* GridOf(QMdiSubWindow* window) {
  auto* frame = qobject_cast<CFormChildFrm*>(window);
  return frame != nullptr ? frame->Grid() : nullptr;
}

}  // namespace journey
