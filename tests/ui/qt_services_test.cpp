#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "ui/qt_services.h"
#include "ui/qv_application.h"
#include "ui/title_width.h"
#include "ui/wait_box.h"
#include "when_shown.h"

using qvtest::WhenModalShown;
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

  // Every box carries the program's name as its caption, whatever the application object
  // is called, and a picture, also when the caller gives none; a wait box on the screen
  // goes away while the box shows and comes back after it.
  void boxesHaveTheProgramsCaptionAndAPicture() {
    QApplication::setApplicationName(QStringLiteral("Qvbm"));
    QtServices s;
    CWaitBox wait;
    QVERIFY(wait.Box()->isVisible());
    struct Seen {
      QString caption;
      QMessageBox::Icon icon;
      bool waitShown;
      bool busyCursor;
      int width;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
      WhenShown<QMessageBox>([&](QMessageBox* box) {
        seen.push_back({box->windowTitle(), box->icon(), wait.Box()->isVisible(), QGuiApplication::overrideCursor() != nullptr,
                        box->width()});
        QAbstractButton* leave = box->escapeButton();
        if (leave == nullptr) leave = box->buttons().front();
        leave->click();
      });
    };
    look();
    s.Message("无母表文件!", "", MessageIcon::None);
    look();
    s.Message("本年度尚未建立账户目录", "", MessageIcon::Information);
    look();
    (void)s.AskYesNo("真的要删除吗？", "", false);
    look();
    s.Message("输入的密码不正确。", "Quvane软件", MessageIcon::Error);
    look();
    (void)s.AskYesNoWith("立即结账吗？", "", kWarningQuestion);
    QCOMPARE(seen.size(), std::size_t{5});
    const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Information, QMessageBox::Question,
                                       QMessageBox::Critical, QMessageBox::Warning};
    for (std::size_t i = 0; i < seen.size(); ++i) {
      QCOMPARE(seen[i].caption, QStringLiteral("Quvane软件"));
      QCOMPARE(seen[i].icon, icons[i]);
      QVERIFY(!seen[i].waitShown);
      QVERIFY(!seen[i].busyCursor);
      // However short the text, the caption fits the title bar.
      QVERIFY(seen[i].width >= qvui::WidthForTitle(seen[i].caption));
    }
    QVERIFY(wait.Box()->isVisible());
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
  }

  // A box belongs to the dialog that asked, so the window system keeps that dialog above
  // the main window while the box shows: the dialog is its parent, also under a wait box
  // offering 取消 (put away while the box shows); without a dialog, the main window.
  void aBoxBelongsToTheDialogThatAsked() {
    QtServices s;
    QWidget main;
    main.show();
    s.SetMainWindow(&main);
    std::vector<const QWidget*> owners;
    const auto note = [&] {
      WhenShown<QMessageBox>([&](QMessageBox* box) {
        owners.push_back(box->parentWidget());
        box->buttons().front()->click();
      });
    };
    QDialog dialog(&main);
    bool asked = false;
    WhenModalShown([&](QWidget* w) { return w == &dialog; },
                   [&](QWidget*) {
                     note();
                     s.Message("借贷不平，不能复核！", "", MessageIcon::Error);
                     {
                       CWaitBox wait(WaitCancel::Offered);
                       note();
                       (void)s.AskYesNo("真的要删除吗？", "", false);
                     }
                     asked = true;
                     dialog.accept();
                   });
    dialog.exec();
    QVERIFY(asked);
    note();
    s.Message("本年度尚未建立账户目录", "", MessageIcon::Information);
    QCOMPARE(owners, (std::vector<const QWidget*>{&dialog, &dialog, &main}));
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
