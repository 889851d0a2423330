// The baseline: a bare Qt program that shows a main window and then a dialog, and ends
// the moment the dialog is shown. With QV_STARTUP_TRACE=<monotonic ns of the start> it
// prints when it entered main.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class ShownWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->inherits("QDialog")) _exit(0);
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (const char* t = std::getenv("QV_STARTUP_TRACE")) {
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    std::fprintf(stderr, "bare    %-28s %8.1f ms\n", "main entered", (now - std::atoll(t)) / 1e6);
  }
  QApplication app(argc, argv);
  app.installEventFilter(new ShownWatcher);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("主窗口")));
  window.showMaximized();
  QDialog dialog(&window);
  dialog.setWindowTitle(QStringLiteral("对话框"));
  dialog.exec();
  return app.exec();
}
