/*
 * Keeps a command number in an action's data; a null action, or one without a number, reads as 0.
 */
#include "shell/gui/command_action.h"

#include <QMenu>

#include "ui/program_icons.h"

QAction* AddCommand(QMenu* menu, int id, const QString& text) {
  QAction* a = menu->addAction(qvui::CommandIcon(id), text);
  a->setData(id);
  return a;
}

int CommandIdOf(const QAction* action) { return action ? action->data().toInt() : 0; }
