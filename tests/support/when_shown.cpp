/*
 * Polls for a modal dialog and runs a test's action on it from within the dialog's own event loop.
 * WhenModalShown returns at once and starts a chain of single-shot timers; each look either acts
 * through ActOnShownDialog and ends the chain, or schedules the next one until the deadline, which
 * counts from the call.
 */
#include "wait_for.h"
#include "when_shown.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QVariant>


namespace qvtest {

namespace {

constexpr int kLookMs = 10;

void Poll(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, QDeadlineTimer deadline) {
  QTimer::singleShot(kLookMs, [matches = std::move(matches), act = std::move(act), deadline]() mutable {
    auto up = [&matches](QWidget* w) {
      return w != nullptr && w == QApplication::activeModalWidget() && w->isVisible() && w->isActiveWindow() &&
             matches(w);
    };
    QPointer<QWidget> w = QApplication::activeModalWidget();
    if (up(w)) {
      bool acted = false;
      ActOnShownDialog(w, [&](QWidget* d) {
        // Settling the events may have closed the dialog or put another in front, so it is checked
        // again. If it no longer fits, acted stays false and the polling goes on.
        if (!up(d)) return;
        acted = true;
        act(d);
      });
      if (acted) return;
    } else if (w != nullptr && w->isVisible() && !w->isActiveWindow() && matches(w)) {
      // A person clicks into a dialog that came up behind.
      w->activateWindow();
    }
    if (!deadline.hasExpired()) Poll(std::move(matches), std::move(act), deadline);
  });
}

}  // namespace

void ActOnShownDialog(QWidget* dialog, const std::function<void(QWidget*)>& act) {
  QPointer<QWidget> d(dialog);
  // Claimed before the events are settled, because an answerer could run during them.
  d->setProperty(kClaimedProperty, true);
  SettleEvents();
  if (d && d->isVisible()) act(d);
  // The action may have destroyed the dialog, hence the check. An invalid QVariant removes the
  // property.
  if (d) d->setProperty(kClaimedProperty, QVariant());
}

void WhenModalShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act) {
  Poll(std::move(matches), std::move(act), QDeadlineTimer(kEffectDeadlineMs));
}

}  // namespace qvtest
