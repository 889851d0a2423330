#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include "ui/qt_services.h"

class QtServicesTest : public QObject {
  Q_OBJECT
 private slots:
  void clipboardPrivateFormatKeepsTextForm() {
    QtServices s;
    s.SetClipboardData("application/x-qv-list-512", "复制db\n101", "复制db\n101");
    QVERIFY(s.ClipboardHasFormat("application/x-qv-list-512"));
    QCOMPARE(QString::fromStdString(s.ClipboardData("application/x-qv-list-512")), QString("复制db\n101"));
    QCOMPARE(QString::fromStdString(s.ClipboardText()), QString("复制db\n101"));
    s.SetClipboardText("abc");
    QVERIFY(!s.ClipboardHasFormat("application/x-qv-list-512"));
  }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_test.moc"
