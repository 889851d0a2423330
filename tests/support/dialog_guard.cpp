/*
 * Runs a one-second timer that remembers the modal dialog on top and rejects it once it has stayed
 * there past the deadline.
 */
#include "dialog_guard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>

#include "wait_for.h"

namespace qvtest {

std::unique_ptr<QTimer> StartDialogGuard() {
  auto guard = std::make_unique<QTimer>();
  guard->setInterval(1000);
  struct Watch {
    QPointer<QWidget> dialog;
    QDeadlineTimer open;
  };
  auto watch = std::make_shared<Watch>();
  QObject::connect(guard.get(), &QTimer::timeout, [watch] {
    auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (w == nullptr || !w->isVisible()) {
      watch->dialog = nullptr;
      return;
    }
    // Another dialog on top starts a new deadline. The QPointer turns null when its dialog is
    // destroyed, so a later one at the same address counts as new.
    if (watch->dialog != w) {
      watch->dialog = w;
      watch->open = QDeadlineTimer(kEffectDeadlineMs);
      return;
    }
    if (!watch->open.hasExpired()) return;
    qWarning("closing the dialog %s \"%s\", left open for %d s", w->metaObject()->className(),
             qPrintable(w->windowTitle()), kEffectDeadlineMs / 1000);
    watch->dialog = nullptr;
    w->reject();
  });
  guard->start();
  return guard;
}

}  // namespace qvtest
