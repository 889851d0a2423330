#include "when_shown.h"

#include <QTimer>

namespace qvtest {

namespace {

void Poll(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, int attempts) {
  QTimer::singleShot(50, [matches = std::move(matches), act = std::move(act), attempts]() mutable {
    QWidget* w = QApplication::activeModalWidget();
    if (w != nullptr && w->isVisible() && matches(w))
      act(w);
    else if (attempts > 0)
      Poll(std::move(matches), std::move(act), attempts - 1);
  });
}

}  // namespace

void WhenModalShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act) {
  Poll(std::move(matches), std::move(act), 400);
}

}  // namespace qvtest
