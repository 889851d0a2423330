#pragma once
// The keys a menu shows. An entry's text names its key after a TAB ("新建(&N)\tCtrl+N");
// such a key works from wherever the focus is inside the entry's window: a document
// window makes each key its menus show a key of the window (CQvChildFrm::InstallMenuKeys)
// that runs the entry's command as a click on the entry does. A control with the focus
// keeps the keys it uses itself (typing, a field's clipboard keys, the grid's editing
// keys): it claims them before the window sees them.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

class QAction;

namespace qvui {

/// The keys an entry's text shows after its TAB; none without one or for a text that
/// names no key. "Enter" stands for both Enter keys (the main one and the keypad's),
/// "PaUp" and "PaDn" for the page keys, the arrows ← ↑ → ↓ for the arrow keys.
[[nodiscard]] QList<QKeySequence> KeysOfEntryText(const QString& text);

/// The entries of the menus (submenus walked) that carry a command number and show a
/// key, in menu order.
[[nodiscard]] std::vector<QAction*> EntriesShowingKeys(const std::vector<QAction*>& menus);

}  // namespace qvui
