// The baseline: a minimal Qt Widgets program that shows one dialog and ends the moment
// the dialog's window is exposed (on a display: mapped). With QV_STARTUP_TRACE=<monotonic
// ns of the start> it prints when it entered main.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class MappedWatcher : public QObject {
 public:
  explicit MappedWatcher(QDialog& dialog) : dialog_(dialog) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == dialog_.windowHandle() && dialog_.windowHandle()->isExposed())
      _exit(0);
    return false;
  }

 private:
  QDialog& dialog_;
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
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("对话框"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("对话框")));
  app.installEventFilter(new MappedWatcher(dialog));
  dialog.exec();
  return 0;
}
