#pragma once
// Menus and fields as a person uses them, from a test: the mouse on a menu bar's title
// and then on the entry, or a right click that opens a context menu and a click on its
// entry; a field's text replaced by keys, Chinese text committed by the input method.
// Every entry is found by the command number it carries (QAction::data). What the entry
// opens modally runs inside the click: schedule the answer first (qvtest::WhenShown).

#include <QPoint>
#include <functional>

class QAction;
class QFileDialog;
class QLineEdit;
class QString;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QMenuBar;
class QWidget;

namespace qvtest {

/// The entry of a command on a visible menu of the bar (its menus and their submenus);
/// null when none. The menu holding it goes to `menu` when given.
QAction* MenuBarEntry(QMenuBar* bar, int id, QMenu** menu = nullptr);

/// Opens the bar's menu holding the command with a click on its title and clicks the
/// entry. False, the menu closed again, when the command is on no visible menu or its
/// entry is greyed when the menu opens.
bool ClickMenuCommand(QMenuBar* bar, int id);

/// Opens the bar's menu holding the command and reads its entry as shown (enabled,
/// checked) without choosing it; the menu is closed again. False when it is not there.
bool PeekMenuCommand(QMenuBar* bar, int id, bool& enabled, bool& checked);

/// A right click on the widget at pos (widget coordinates; the platform's request for
/// the context menu comes between press and release) and a click on the context menu's
/// entry of the command. False when no menu opened, the entry is missing or greyed.
/// The events go to the widget itself, so it works on any widget, in a window shown or
/// not and wherever the point lies; but a window system would keep the window active,
/// and here a dialog the entry opens may come up with no window active, so keys typed
/// into it may not arrive: a test that types into it uses ClickContextThroughWindow.
bool ClickContextCommand(QWidget* widget, QPoint pos, int id);

/// The same right click as the window system delivers it: press and release go to the
/// shown window at the widget's point (the widget must be what lies there), the platform
/// makes the context-menu request, the window stays active and a dialog the entry opens
/// is activated as it comes up (the program's journeys). Tests on windows that are not
/// shown, or on points outside them, use ClickContextCommand.
bool ClickContextThroughWindow(QWidget* widget, QPoint pos, int id);

/// Runs `open`, which brings up a popup menu (a menu of the bar, or a right-click menu
/// that runs its own loop), and clicks the popup's entry of the command (in a submenu
/// too). False, the menu closed with Escape, when the entry is missing or greyed; false
/// when no menu came up within the deadline of an input (wait_for.h).
bool ClickPopupEntry(const std::function<void()>& open, int id);

/// A right click on the first chosen row of the list (on its empty part when none is
/// chosen) and a click on the entry of the command; as ClickContextCommand.
bool ClickContextCommandOnSelection(QTreeWidget* list, int id);

/// The centre of a tree item in its viewport, scrolled into view (for clicks on it).
QPoint ItemCentre(QTreeWidget* tree, QTreeWidgetItem* item);

/// Replaces a line edit's text as a person does: select all, delete, type (TypeText:
/// keys for ASCII, Chinese committed by the input method).
void TypeInto(QLineEdit* edit, const QString& text);

/// Types the path into a file dialog's name field and presses Enter until the dialog
/// closes (the first Enter may only take the completer's offer); false when it stays.
bool ChooseFile(QFileDialog* dialog, const QString& path);

/// Text from the input method, committed into the widget at once (how Chinese arrives).
void CommitText(QWidget* widget, const QString& text);

}  // namespace qvtest
