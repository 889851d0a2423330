// Qt's own file dialogs speak Chinese in the program, whatever the desktop's language:
// the program's application object, made here as the program makes it in an environment
// of the C locale, gives the file list Chinese heads and dates written the Chinese way
// (not "15 Dec 2026"), and leaves the environment and the C library's locale as it found
// them.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QtTest>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "scoped_globals.h"
#include "ui/qv_application.h"
#include "wait_for.h"

namespace {
std::string g_localeBefore;
}

class ChineseLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  // Tests change the environment once the application object is made (a scratch home
  // for each), while the font configuration is still being read in the background: each
  // change waits for that reading instead of moving the variables under it (which
  // crashed the reading now and then).
  void theEnvironmentChangesWhileTheFontsAreRead() {
    for (int round = 0; round < 40; ++round) {
      std::vector<std::unique_ptr<ScopedEnv>> probes;
      for (int i = 0; i < 64; ++i)
        probes.push_back(std::make_unique<ScopedEnv>("QV_ENV_PROBE_" + std::to_string(i), std::to_string(round)));
    }
    QVERIFY(!QFontDatabase::families().isEmpty());
  }

  void fileListHeadsAndDatesAreChinese() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("2026.sql")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Select 1");
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(9, 30)), QFileDevice::FileModificationTime));
    file.close();

    QFileSystemModel model;
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = model.setRootPath(dir.path());
    QVERIFY(loaded.wait(5000) || model.rowCount(root) > 0);
    (void)qvtest::WaitFor([&] { return model.rowCount(root) == 1; });
    QCOMPARE(model.rowCount(root), 1);
    const QString date = model.index(0, 3, root).data().toString();
    QVERIFY2(date.contains(QStringLiteral("2026")) && !date.contains(QStringLiteral("Dec")), qPrintable(date));
    for (int column = 0; column < 4; ++column) {
      const QString head = model.headerData(column, Qt::Horizontal).toString();
      for (QChar c : head) QVERIFY2(c.unicode() > 0x7F || !c.isLetter(), qPrintable(head));
    }
  }

  void theEnvironmentIsGivenBack() {
    QCOMPARE(qgetenv("LC_TIME"), QByteArray());
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C.UTF-8"));
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), g_localeBefore);
  }
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LC_TIME");
  std::setlocale(LC_ALL, "");
  g_localeBefore = std::setlocale(LC_ALL, nullptr);
  qvui::CQvApplication app(argc, argv);
  ChineseLocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "chinese_locale_test.moc"
