#include "ui/database_event_pump.h"

#include <QApplication>
#include <QEvent>

#include "foundation/db/qv_database.h"
#include "ui/wait_box.h"

namespace qvui {

namespace {

// Keeps the windows open while a statement is on the stack: a close from the window
// system (its close button, a key of the window manager) would close documents and
// windows whose code still waits for the statement. The wait box that offers "取消"
// takes its close as that.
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

void InterfaceTurn() {
  if (qApp == nullptr) return;
  static CloseHold* hold = new CloseHold;
  qApp->installEventFilter(hold);
  QApplication::processEvents(CWaitBox::CancellableShown() ? QEventLoop::AllEvents
                                                           : QEventLoop::ExcludeUserInputEvents);
  qApp->removeEventFilter(hold);
}

}  // namespace

DatabaseEventPump::DatabaseEventPump() : previous_(CQvDatabase::SetEventPump(InterfaceTurn)) {}

DatabaseEventPump::~DatabaseEventPump() { (void)CQvDatabase::SetEventPump(std::move(previous_)); }

}  // namespace qvui
