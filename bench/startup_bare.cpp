// The baseline: a bare Qt program that shows a main window and then a dialog, and ends
// the moment the dialog is shown.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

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
