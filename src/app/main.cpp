#include <QApplication>
#include <QMainWindow>

#include "ui/qt_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qvbm"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quvane部门预算软件(A4.6版)"));

  QtServices services;
  InstallServices(&services);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quvane部门预算软件(A4.6版)"));
  window.resize(1024, 700);
  services.SetMainWindow(&window);
  window.showMaximized();

  int rc = app.exec();
  InstallServices(nullptr);
  return rc;
}
