// The program starts where the system gives it no thread to spare (the limit of threads
// of the user reached): the application object, which reads the fonts ahead on a thread
// of their own, is made all the same, and the fonts are read on the program's own thread
// when the first text is measured.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>
#include <climits>
#include <memory>

#include "foundation/thread_start.h"
#include "ui/qv_application.h"

namespace {
std::unique_ptr<qvthreads::ScopedRefusedStarts> g_refused;
}

class ApplicationWithoutThreadsTest : public QObject {
  Q_OBJECT

 private slots:
  void theFontsAreReadOnTheProgramsThread() {
    QVERIFY2(g_refused->Asked() >= 1, "no thread was asked for");
    QVERIFY(!QFontDatabase::families().isEmpty());
    QLabel label(QStringLiteral("余额及发生额表"));
    QVERIFY(QFontMetrics(label.font()).horizontalAdvance(label.text()) > 0);
  }
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  g_refused = std::make_unique<qvthreads::ScopedRefusedStarts>(1, INT_MAX);
  qvui::CQvApplication app(argc, argv);
  ApplicationWithoutThreadsTest test;
  const int rc = QTest::qExec(&test, argc, argv);
  g_refused.reset();
  return rc;
}

#include "application_without_threads_test.moc"
