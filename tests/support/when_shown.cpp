#include "when_shown.h"

#include <QDeadlineTimer>
#include <QTimer>

#include "wait_for.h"

namespace qvtest {

namespace {

constexpr int kLookMs = 10;

void Poll(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, QDeadlineTimer deadline) {
  QTimer::singleShot(kLookMs, [matches = std::move(matches), act = std::move(act), deadline]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    if (w != nullptr && w->isVisible() && matches(w))
      act(w);
    else if (!deadline.hasExpired())
      Poll(std::move(matches), std::move(act), deadline);
  });
}

}  // namespace

void WhenModalShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act) {
  Poll(std::move(matches), std::move(act), QDeadlineTimer(kEffectDeadlineMs));
}

}  // namespace qvtest
