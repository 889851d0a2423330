// Two account sets in one run of the program (variant "xyz"): in the first, operator 101
// opens 记账凭证 from the 国库 tab (a double click), chooses a month in the voucher list,
// opens its voucher and closes the window; after 操作环境注册 into a second account set,
// the voucher list of 记账凭证 opens on that set's own default month and selection, not
// on the first set's (the remembered conditions live in each year file).

#include <QComboBox>
#include <QInputMethodEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <ctime>

#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_store.h"
#include "two_line_voucher.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "program_fixture.h"
#include "program_steps.h"
#include "scratch_home_test_case.h"
#include "shell/gui/mdi_client.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/system_commands.h"
#include "temp_dir.h"
#include "when_shown.h"

namespace {

void Shot(QWidget* w, const char* name) {
  if (const char* shots = std::getenv("QV_SHOT_DIR")) w->grab().save(QString(shots) + "/" + name);
}

QPushButton* Button(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// A month other than this one, so the second set's default (today's month) differs.
int OtherMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mon + 1 == 12 ? 1 : local.tm_mon + 2;
}

}  // namespace

class AccountSetsTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aVoucherListRemembersItsOwnAccountSet() {
    progtest::ProgramFixture program(*home_, "xyz");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/甲单位", 1280, 800));
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    const char* keeper = "0101 0114 0116 0117 0118";  // a voucher keeper's rights
    qvtest::GrantRights(app, keeper);
    const QString month = QString::asprintf("%02d", OtherMonth());
    {
      CQvDatabase& db = *app.GetYearDatabase();
      QVERIFY(qvacc::AddVoucherClass({"1", "收款"}, db));
      for (const char* code : {"1001", "2001"})
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {std::string(code), std::string(code)});
      qvtest::TwoLineVoucher v =
          qvtest::MakeTwoLineVoucher("2026" + month.toStdString() + "10", "1001", "101", "收到拨款", "1001", "2001", 100);
      QVERIFY(qvacc::StoreVoucher(v.head, v.lines, std::nullopt, {}, false, db).Stored());
    }
    const QString key = month + "_1001";

    // The first set: the month chosen in the list, its voucher opened, the window closed.
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("国库")));
    QString listedFirst;
    qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
      QComboBox* months = dlg->MonthCombo();
      months->setFocus();
      QTest::keyClick(months, Qt::Key_Home);
      while (months->currentText() != month && months->currentIndex() < months->count() - 1)
        QTest::keyClick(months, Qt::Key_Down);
      QTreeWidget* list = dlg->List();
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == key)
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, qvtest::OnName(list, list->topLevelItem(i)));
      listedFirst = months->currentText();
      Shot(dlg, "account-set-first-list.png");
      Button(dlg, QStringLiteral("打开(&S)"))->click();
    });
    QVERIFY(qvtest::DoubleClickTemplateEntry(frame, QStringLiteral("记账凭证")));
    QCOMPARE(listedFirst, month);
    QCOMPARE(frame->MdiClient()->subWindowList().size(), qsizetype(1));
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), 57602));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->MdiClient()->subWindowList().isEmpty());

    // 操作环境注册 into a new account set of its own folder: in the sign-in dialog N.新建,
    // the folder and the year typed, 新建 (Yes to its question), 关闭, then 打开.
    program.Ui().answers.push_back(true);
    const QString second = QString::fromStdString(dir_.File("home") + "/Quvane数据/乙单位");
    qvtest::WhenShown<COpenYearFileDlg>([second](COpenYearFileDlg* dlg) {
      qvtest::WhenShown<CNewYearFileDlg>([second](CNewYearFileDlg* ny) {
        ny->FolderEdit()->setFocus();
        QTest::keyClick(ny->FolderEdit(), Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(second);
        QApplication::sendEvent(ny->FolderEdit(), &commit);
        QTest::keyClicks(ny->YearEdit(), QStringLiteral("2026"));
        Button(ny, QStringLiteral("&N.新建"))->click();
        Button(ny, QStringLiteral("&X.关闭"))->click();
      });
      qvtest::WhenShown<COpenYearFileDlg>(
          [](COpenYearFileDlg* again) { Button(again, QStringLiteral("&O.打开"))->click(); },
          [](COpenYearFileDlg* again) { return again->Operators()->count() > 0; });
      dlg->NewButton()->click();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kRelogin));
    QVERIFY(app.GetYearDatabase() != nullptr);
    QVERIFY(app.GetYearDatabase()->GetName().find("乙单位") != std::string::npos);
    qvtest::GrantRights(app, keeper);
    QCOMPARE(SqlLong(app.GetYearDatabase(), "Select Count(*) From SysCsTab Where Cs=9000"), 0L);

    // Its voucher list starts on today's month with nothing chosen.
    QString listedSecond = QStringLiteral("not shown");
    int chosen = -1;
    qvtest::WhenShown<CVoucherListDlg>([&](CVoucherListDlg* dlg) {
      listedSecond = dlg->MonthCombo()->currentText();
      chosen = static_cast<int>(dlg->List()->selectedItems().size());
      Shot(dlg, "account-set-second-list.png");
      Button(dlg, QStringLiteral("关闭(&X)"))->click();
    });
    QVERIFY(qvtest::ClickTemplateTab(frame, QStringLiteral("国库")));
    QVERIFY(qvtest::DoubleClickTemplateEntry(frame, QStringLiteral("记账凭证")));
    QVERIFY(listedSecond != month);
    QCOMPARE(chosen, 0);
    program.Stop();
  }
};

QTEST_MAIN(AccountSetsTest)
#include "account_sets_test.moc"
