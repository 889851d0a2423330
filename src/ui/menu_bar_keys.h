#pragma once
// A menu bar that keeps the keyboard lets the window's keys through.
//
// After a menu is closed with one Escape (or Alt is tapped) the menu bar keeps the
// keyboard: its title stays highlighted and every key goes to it, so the keys the menus
// show (Ctrl+S, F2, Ctrl+N ...) would do nothing until a second Escape or a click. With
// this installed, such a key first makes the bar give the keyboard back to the widget
// that had it, and then does what it does from the window. The keys that move within the
// bar stay the bar's: Alt and the other modifiers alone, the arrows, Enter, Space,
// Escape, and the menu letters (a character typed without Ctrl).
//
// The main window installs it on its menu bar once (CQvMainFrm::CreateMenus); a window
// with a menu bar of its own installs it on that bar.

class QKeyEvent;
class QMenuBar;

namespace qvui {

/// Installs the behaviour on the bar for its life (once; a second call does nothing).
void LetWindowKeysPassMenuBar(QMenuBar* bar);

/// Whether a key pressed while a menu bar keeps the keyboard stays the bar's (moves
/// within it) rather than being the window's.
[[nodiscard]] bool MenuBarKeepsKey(const QKeyEvent& key);

}  // namespace qvui
