#include "ui/close_hold.h"

#include <QApplication>
#include <QEvent>

namespace qvui {

namespace {

class CloseHold : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWidgetType() ||
        watched->objectName() == QStringLiteral("CWaitBox"))
      return false;
    event->ignore();
    return true;
  }
};

// The holds alive now: a wait inside another's turn (a second database's) ends before the
// outer one and must not take the hold away from it.
int& Depth() {
  static int depth = 0;
  return depth;
}

CloseHold* Hold() {
  static CloseHold* hold = new CloseHold;
  return hold;
}

}  // namespace

ScopedCloseHold::ScopedCloseHold() {
  if (Depth()++ == 0 && qApp != nullptr) qApp->installEventFilter(Hold());
}

ScopedCloseHold::~ScopedCloseHold() {
  if (--Depth() == 0 && qApp != nullptr) qApp->removeEventFilter(Hold());
}

}  // namespace qvui
