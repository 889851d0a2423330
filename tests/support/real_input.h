#pragma once
// A person's input on the program's own widgets: menu-bar entries opened with the mouse
// and their items chosen (highlighted and Enter), tool-bar buttons clicked, list rows double-clicked,
// context menus opened by the platform's context-menu event. Entries are found by the
// command number they carry (QAction::data), the menu-bar entries by their text.
//
// A chosen item that opens a modal dialog returns only when the dialog closes: schedule
// what the dialog is to do first (when_shown.h).

#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace qvtest {

/// An entry's text without "&" and without what follows a tab.
QString PlainText(const QString& text);
/// The visible entry of the menu bar whose plain text begins with title.
QAction* MenuBarEntry(QMenuBar* bar, const QString& title);
/// The entry carrying the command number in the menu or one of its submenus.
QAction* FindCommand(QMenu* menu, int commandId);

/// The state the menu shows for the command once it opens: -1 not on it, 0 greyed,
/// 1 enabled. The menu is opened with a click on the bar and closed again.
int MenuCommandState(QMenuBar* bar, const QString& title, int commandId);
/// Opens the bar's menu with a click and chooses the command's item (through a
/// submenu). False, with the menus closed, when it is not there or greyed.
bool ClickMenuCommand(QMenuBar* bar, const QString& title, int commandId);
/// Chooses the command's item in a menu that is shown (a popup or context menu): it is
/// highlighted and Enter pressed.
bool ClickMenuItem(QMenu* menu, int commandId);
/// Closes every open popup menu.
void CloseMenus();

/// Settles the queue, then clicks the tool-bar button of the command; false when there is
/// none or it is greyed.
bool ClickToolBarCommand(QToolBar* bar, int commandId);
/// Whether the tool-bar button of the command is there and enabled.
bool ToolBarCommandEnabled(QToolBar* bar, int commandId);

/// Types text into the widget with the focus kind of input a person gives: ASCII as key
/// clicks, anything else as the input method's committed text (as a Chinese input method
/// delivers it).
void TypeText(QWidget* widget, const QString& text);

/// Selects the row of the list whose first column reads text with a click; false when
/// there is none.
bool ClickRow(QTreeWidget* list, const QString& text);
/// Double-clicks that row.
bool DoubleClickRow(QTreeWidget* list, const QString& text);

/// The context menu of a widget at a point (widget coordinates): act runs on the menu
/// once it is shown; the menu is closed afterwards when act left it open. Returns when
/// the menu has closed (and what was chosen has run).
void OpenContextMenu(QWidget* widget, QPoint at, std::function<void(QMenu*)> act);

}  // namespace qvtest
