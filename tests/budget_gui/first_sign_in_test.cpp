// A first start with an empty home folder: the sign-in dialog appears, a new account
// set with the year 2026 is made from it, operator 101 signs in without a password,
// the main window shows the unit, the file and the operator; after closing, the
// parameter database and the log hold the rows of the run.
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "budget/gui/budget_app_gui.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "menu_input.h"
#include "scoped_globals.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/special_print_dlg.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "first_start_script.h"
#include "when_shown.h"

using qvtest::WhenShown;

class FirstSignInTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void newAccountSetAndSignIn() {
    ScriptedServices ui;
    const std::string folder = dir_.File("home") + "/Quvane数据/××单位";
    const std::string path = folder + "/2026.bmd";
    auto guard = StartDialogGuard();
    ui.QueueAnswer(Answer::Yes);  // make 2026 in the folder
    ScriptNewYearFileAndSignIn(folder, "2026");

    CBudgetAppGui app;
    CQvAppRunner runner(app, app, dir_.File("bin/qvbm"));
    QVERIFY(runner.InitInstance({}));
    CQvMainFrm* frame = runner.MainFrame();
    QCOMPARE(frame->windowTitle(), QString::fromStdString("Quvane部门预算软件(A4.6)：××单位(" + path + ")"));
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));

    // The special print settings need right 0005, which the administrator is not given.
    QVERIFY(!frame->IsCommandEnabled(CSpecialPrintDlg::kCommand));
    app.SetRightsText("0001 0005 ");
    bool opened = false;
    WhenShown<CSpecialPrintDlg>([&](CSpecialPrintDlg* dlg) {
      opened = dlg->FormCode() == 9601;  // the treasury module's slip forms, the first chosen
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), CSpecialPrintDlg::kCommand));
    QVERIFY(opened);

    // Signing in again and cancelling keeps the same file and operator in service.
    WhenShown<COpenYearFileDlg>([](COpenYearFileDlg* dlg) { dlg->reject(); });
    QVERIFY(app.LoginAndOpen(std::string()));
    QCOMPARE(GetSession()->Environment().GetDataFilePath(), path);
    QCOMPARE(app.GetYearDatabase(), GetSession()->Environment().GetDatabase());
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));
    frame->close();
    runner.ExitInstance();

    CQvDatabase param;
    // The settings of the run are the user's own: nothing is written beside the program.
    QVERIFY(std::filesystem::is_empty(dir_.File("bin")));
    QVERIFY(OpenDatabase(&param, dir_.File("home/.config/Quvane/qvbm.PST")));
    QCOMPARE(SqlLong(&param, "Select Count(*) From SysCsTab Where CS=1201 And CSN=-1"), 1L);
    QCOMPARE(SqlLong(&param, "Select Count(*) From SysCsTab Where CS=1201 And CSN=-2"), 1L);
    CQvDatabase log;
    QVERIFY(OpenDatabase(&log, folder + "/2026_bmd.slg"));
    QCOMPARE(SqlLong(&log, "Select Count(*) From QvTask"), 1L);
    QCOMPARE(SqlString(&log, "Select RTrim(sOp) From QvLogOp"), std::string("管理员(101)"));
    QCOMPARE(SqlLong(&log, "Select Count(*) From QvLog Where sNote='操作员：管理员(101) 开始工作'"), 1L);
    QCOMPARE(SqlLong(&log, "Select Count(*) From QvLog Where sNote Like '*结束工作*'"), 1L);
    std::string file, op, root;
    int mode = 0, style = 0;
    QVERIFY(CQvEnvironment::LoadSessionSettings(file, op, "Qvbm", "A4.6", root, mode, style, "bmd"));
    QCOMPARE(file, path);

    // The new file holds the accounting tables of the live accounting module.
    CQvDatabase year;
    QVERIFY(OpenDatabase(&year, path));
    for (const char* table : {"SUBT", "P0", "PRG", "PM", "CERCLS", "AUTDIR", "AUTCER", "CERDIR", "WBT", "WBR", "AST"})
      QVERIFY2(TableExists(&year, table), table);
    QCOMPARE(SqlLong(&year, "Select Count(*) From QVVAR Where nSoft=1"), 3L);
  }
};

QTEST_MAIN(FirstSignInTest)
#include "first_sign_in_test.moc"
