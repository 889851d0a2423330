#include "shell/gui/command_action.h"

#include <QMenu>

QAction* AddCommand(QMenu* menu, int id, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setData(id);
  return a;
}

int CommandIdOf(const QAction* action) { return action ? action->data().toInt() : 0; }
