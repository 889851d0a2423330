// A backup in the program: "数据备份 ..." chosen from the system menu, the data unloaded
// beside the year file (the dialog keeping its width, the proposed target readable whole)
// and the dialog closed, as its hint allows; the operation log then holds code 22
// "成功地进行了数据备份。". The unload only reads: it goes on beside another program's open
// change, with no wait box.

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "other_program.h"
#include "program_fixture.h"
#include "scratch_home_test_case.h"
#include "shell/app_session.h"
#include "shell/gui/backup_dlg.h"
#include "ui/valid_edit.h"
#include "shell/operation_log.h"
#include "temp_dir.h"
#include "wait_box_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

// Opens the menu bar's menu that holds `entry` and chooses it with the keyboard.
bool ChooseFromMenuBar(QMenuBar* bar, const QString& entry) {
  for (QAction* title : bar->actions()) {
    QMenu* menu = title->menu();
    if (menu == nullptr) continue;
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().startsWith(entry) && a->isEnabled()) found = a;
    if (found == nullptr) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    if (!qvtest::WaitFor([menu] { return menu->isVisible(); })) return false;
    menu->setActiveAction(found);
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
  }
  return false;
}

}  // namespace

class BackupInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void aBackupIsLogged() {
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/备份单位", 1100, 700));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    std::string unloaded;
    int shownWidth = 0;
    int unloadedWidth = 0;
    bool wholeTarget = false;
    qvtest::WhenShown<CBackupDlg>([&](CBackupDlg* dlg) {
      shownWidth = dlg->width();
      QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 卸出数据
      if (dlg->State().state == 1) unloaded = dlg->State().unloadPath;
      // The dialog keeps its width through the step, and the target on the medium that
      // the step proposes is readable whole in its box.
      qvtest::SettleEvents();
      unloadedWidth = dlg->width();
      QLineEdit* target = dlg->TargetEdit();
      wholeTarget = target->fontMetrics().horizontalAdvance(target->text()) < target->width();
      if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/backup-unloaded.png");
      QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据备份")));
    QVERIFY2(!unloaded.empty(), program.Ui().texts.empty() ? "not unloaded" : program.Ui().texts.front().c_str());
    QCOMPARE(unloadedWidth, shownWidth);
    QVERIFY(wholeTarget);
    QVERIFY(std::filesystem::exists(unloaded));
    CQvDatabase* log = GetSession()->Log().GetDatabase();
    QVERIFY(log->IsOpen());
    QCOMPARE(SqlLong(log, "Select Count(*) From QvLog Where nTaskID=22 And sNote=?", {"成功地进行了数据备份。"}), 1L);
    program.Stop();
  }

  // Another program is in the middle of a change of the year file: 卸出数据 is done at once
  // (no box to wait for it ever shows; were one shown, the person would stop it), and the
  // other program's change is committed afterwards.
  void anUnloadGoesOnBesideAnotherProgramsChange() {
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.StartFirstTime(dir_.File("home") + "/Quvane数据/备份单位", 1100, 700));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    const std::string yearFile = GetSession()->Environment().GetDatabase()->GetName();
    testfaults::OtherProgram other(yearFile);
    // The year file's tables check their texts with the program's own SQL functions.
    QCOMPARE(other.Run("functions"), std::string("ok"));
    QCOMPARE(other.Run("BEGIN IMMEDIATE"), std::string("ok"));
    const std::string inserted = other.Run("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES (7777,1,'','')");
    QVERIFY2(inserted == "ok", inserted.c_str());
    qvtest::CancelWaitWhenShown person;
    int state = -1;
    std::string hint;
    qvtest::WhenShown<CBackupDlg>([&](CBackupDlg* dlg) {
      QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 卸出数据
      state = dlg->State().state;
      hint = dlg->State().hint;
      if (const QByteArray shots = qgetenv("QV_SHOT_DIR"); !shots.isEmpty())
        dlg->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/unload_beside_other_program.png"));
      QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据备份")));
    QVERIFY2(!person.Pressed(), "a box waiting for the other program showed");
    QCOMPARE(state, 1);
    QVERIFY2(hint.find("已成功地卸出数据") != std::string::npos, hint.c_str());
    QCOMPARE(other.Run("COMMIT"), std::string("ok"));
    QCOMPARE(SqlLong(GetSession()->Environment().GetDatabase(), "Select Count(*) From SysCsTab Where Cs=7777"), 1L);
    program.Stop();
  }
};

QTEST_MAIN(BackupInProgramTest)
#include "backup_in_program_test.moc"
