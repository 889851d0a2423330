// The program itself, watched: it ends the moment the sign-in dialog is mapped. With
// QV_STARTUP_TRACE=<monotonic ns of the start> it prints when each stage was reached.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "budget/gui/budget_program.h"

namespace {

long long g_start = 0;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Stage(const char* what) {
  if (g_start != 0) std::fprintf(stderr, "startup %-28s %8.1f ms\n", what, (NowNs() - g_start) / 1e6);
}

// Ends the program when the sign-in dialog's window is exposed: on a display, the moment
// the display has mapped it (offscreen, the moment it is shown).
class ShownWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      if (watched->inherits("CQvMainFrm") && !frameSeen_) {
        frameSeen_ = true;
        Stage("main window shown");
      }
      if (watched->inherits("COpenYearFileDlg") && dialog_ == nullptr) {
        dialog_ = static_cast<QWidget*>(watched);
        Stage("sign-in dialog shown");
      }
    }
    if (event->type() == QEvent::Expose && dialog_ != nullptr && watched == dialog_->windowHandle() &&
        dialog_->windowHandle()->isExposed()) {
      Stage("sign-in dialog mapped");
      std::fflush(stderr);
      _exit(0);
    }
    return false;
  }

 private:
  bool frameSeen_ = false;
  QWidget* dialog_ = nullptr;
};

void Watch() {
  Stage("application made");
  QCoreApplication::instance()->installEventFilter(new ShownWatcher);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Watch)

int main(int argc, char** argv) {
  if (const char* t = std::getenv("QV_STARTUP_TRACE")) g_start = std::atoll(t);
  Stage("main entered");
  return RunBudgetProgram(argc, argv);
}
