#include "wait_for.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qvtest {

namespace {

// How often the sleeping loop wakes to look at the clock when no event comes.
constexpr int kWakeMs = 10;

// One pass of the event loop without sleeping; true when it delivered anything.
bool Pass(QAbstractEventDispatcher* dispatcher) {
  const bool delivered = dispatcher->processEvents(QEventLoop::AllEvents);
  // Deletions posted by the events just delivered (a closed dialog, a window): a loop
  // that is not the one they were posted in delivers them only when asked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return delivered;
}

}  // namespace

bool SettleEvents(int deadlineMs) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return true;
  const QDeadlineTimer deadline(deadlineMs);
  while (Pass(dispatcher))
    if (deadline.hasExpired()) return false;
  return true;
}

bool WaitFor(const std::function<bool()>& effect, int deadlineMs) {
  if (effect()) return true;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return false;
  const QDeadlineTimer deadline(deadlineMs);
  QTimer wake;
  wake.start(kWakeMs);
  for (;;) {
    const bool delivered = Pass(dispatcher);
    if (effect()) return true;
    if (delivered) continue;
    // The queue is idle: the verdict once the deadline has passed, else sleep until the
    // next event (at the latest the wake-up).
    if (deadline.hasExpired()) return false;
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (effect()) return true;
  }
}

bool WaitExposed(QWidget* widget, int deadlineMs) {
  return WaitFor(
      [widget] {
        QWindow* window = widget->window()->windowHandle();
        return window != nullptr && window->isExposed();
      },
      deadlineMs);
}

bool WaitActive(QWidget* widget, int deadlineMs) {
  return WaitFor([widget] { return widget->window()->isActiveWindow(); }, deadlineMs);
}

}  // namespace qvtest
