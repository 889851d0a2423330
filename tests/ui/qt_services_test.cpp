#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "ui/qt_services.h"
#include "ui/qv_application.h"
#include "when_shown.h"

using qvtest::WhenShown;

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

  void questionButtonsReadChinese() {
    if (!qvui::LoadQtTranslations()) QSKIP("Qt's Chinese translations are not installed");
    QtServices s;
    QStringList buttons;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      for (auto b : {QMessageBox::Yes, QMessageBox::No}) buttons << box->button(b)->text().remove('&');
      box->button(QMessageBox::No)->click();
    });
    const bool yes = s.AskYesNo("建立新年度数据文件吗？", "", true);
    qvui::UnloadQtTranslations();
    QVERIFY(!yes);
    QCOMPARE(buttons, (QStringList{"是(Y)", "否(N)"}));
  }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_test.moc"
