#pragma once
// The right-click menus of the lists (menu 300) and trees (menu 302), and the keys the
// lists turn into commands. Every action carries its command id as data.

#include <QPoint>
#include <QString>
#include <functional>
#include <initializer_list>

#include "foundation/lists/list_commands.h"

class QMenu;
class QWidget;

namespace qvui {

QMenu* CreateListMenu(QWidget* parent);
QMenu* CreateTreeMenu(QWidget* parent);
// Inserts an action with the command id before the action of another id (at the end when
// that is missing).
void InsertMenuCommand(QMenu* menu, int beforeId, int commandId, const QString& text);
void InsertMenuSeparator(QMenu* menu, int beforeId);
// Removes the actions of the command ids.
void RemoveMenuCommands(QMenu* menu, std::initializer_list<int> ids);
// Enables or greys every action by its command id (separators pass).
void EnableMenuCommands(QMenu* menu, const std::function<bool(int)>& enabled);

/// Where the list's or tree's right-click menu opens for the point asked (screen
/// coordinates): its top-left corner there, or, where the screen ends, its bottom or right
/// edge there (it opens upwards or to the left), whole on the screen. The point asked is
/// the click's (or the chosen row's, for a key), wherever the mouse pointer rests.
[[nodiscard]] QPoint MenuPlaceAt(QMenu* menu, QPoint at);

qvlist::ListKey ListKeyOf(int qtKey);

}  // namespace qvui
