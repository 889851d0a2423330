/*
 * Hooks into the database's lock-wait reports for as long as the object lives and shows the wait
 * cursor during a wait. The hook captures this, so nested objects must go in reverse order of
 * their making.
 */
#include "shell/gui/lock_wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "foundation/db/qv_database.h"

CLockWaitCursor::CLockWaitCursor() : previous_(CQvDatabase::LockWaitHook()) {
  CQvDatabase::LockWaitHook() = [this](bool waiting) { Waiting(waiting); };
}

CLockWaitCursor::~CLockWaitCursor() {
  if (shown_) QGuiApplication::restoreOverrideCursor();
  CQvDatabase::LockWaitHook() = previous_;
}

void CLockWaitCursor::Waiting(bool waiting) {
  // Qt stacks override cursors, so shown_ makes sure that repeated reports of a wait push just
  // one.
  if (waiting && !shown_) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    shown_ = true;
  } else if (!waiting && shown_) {
    QGuiApplication::restoreOverrideCursor();
    shown_ = false;
  }
  if (previous_) previous_(waiting);
}
