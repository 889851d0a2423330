#pragma once
// Menu and toolbar entries that carry a command number. The main window routes a
// triggered entry to its command's handler and asks for each entry's state before its
// menu opens.

#include <QAction>
#include <QString>

class QMenu;

// A new entry of the menu with the command number.
QAction* AddCommand(QMenu* menu, int id, const QString& text);
// The command number of an entry; 0 when it has none.
int CommandIdOf(const QAction* action);
