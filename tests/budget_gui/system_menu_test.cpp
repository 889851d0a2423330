// The administrator's first day: operator 101 signs in on a new account set, names the
// unit in the year-file information, adds operator 103 in "操作员及操作权限"; 103 signs
// in, gives himself a password, and later signs in again with it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sodium.h>

#include "budget/gui/budget_app_gui.h"
#include "program_fixture.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/lists/list_commands.h"
#include "scratch_home_test_case.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/edit_operator_dlg.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/operator_list.h"
#include "shell/gui/operator_rights_dlg.h"
#include "shell/gui/password_dlg.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/sql_maintenance_dlg.h"
#include "shell/gui/year_file_info_dlg.h"
#include "shell/export_file_choice.h"
#include "foundation/qv_reg_key.h"
#include "shell/operator_password.h"
#include "shell/system_commands.h"
#include "first_start_script.h"
#include "temp_dir.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"
#include "menu_input.h"
#include "wait_for.h"
#include "when_shown.h"

namespace {

using qvtest::WhenShown;

// Signs in through the sign-in dialog as the operator with the password; a wrong
// password first, when given, must keep the dialog open.
void SignInAs(CBudgetAppGui& app, const QString& number, const QString& password, const QString& wrong = {}) {
  bool refused = wrong.isEmpty();
  WhenShown<COpenYearFileDlg>(
      [&](COpenYearFileDlg* dlg) {
        const int index = dlg->Operators()->findText(number, Qt::MatchStartsWith);
        QVERIFY(index >= 0);
        dlg->Operators()->setCurrentIndex(index);
        if (!wrong.isEmpty()) {
          dlg->Password()->setText(wrong);
          dlg->accept();
          refused = dlg->isVisible();
        }
        dlg->Password()->setText(password);
        dlg->accept();
      },
      [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
  QVERIFY(app.LoginAndOpen(std::string()));
  QVERIFY(refused);
}

QStringList MenuEntries(QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  return texts;
}

}  // namespace

class SystemMenuTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

 private slots:
  void administratorAddsAnOperatorWhoSignsInWithHisPassword() {
    const std::string folder = dir_.File("home") + "/Quvane数据/××单位";
    const std::string path = folder + "/2026.bmd";
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.StartFirstTime(folder));  // 2026 made in the folder, 101 signed in
    CBudgetAppGui& app = program.App();
    CQvMainFrm* frame = program.Frame();
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));

    // The menus come from the command tables; the administrator's commands are on,
    // those whose functions are not built yet are off.
    QCOMPARE(MenuEntries(frame->FileMenu()).first(), QStringLiteral("操作环境注册 ...\tAlt+1"));
    QCOMPARE(frame->FileMenu()->actions().first()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
    for (int id : {qvcmd::kOperators, qvcmd::kYearFileInfo, qvcmd::kBusinessMonths, qvcmd::kPassword, qvcmd::kBackup,
                   qvcmd::kRestore, qvcmd::kCompactDataFile, qvcmd::kYearEndTransfer, qvcmd::kViewLog})
      QVERIFY2(frame->IsCommandEnabled(id), qPrintable(QString::number(id)));
    for (int id : {qvcmd::kSpecialPrint})
      QVERIFY2(!frame->IsCommandEnabled(id), qPrintable(QString::number(id)));

    // Alt+1 on the main window signs in again, as its menu entry says (cancelled here:
    // the same file and operator stay).
    bool signInShown = false;
    WhenShown<COpenYearFileDlg>([&](COpenYearFileDlg* dlg) {
      signInShown = true;
      dlg->reject();
    });
    frame->activateWindow();
    QVERIFY(qvtest::WaitActive(frame));
    QTest::keyClick(frame, Qt::Key_1, Qt::AltModifier);
    QVERIFY(qvtest::WaitFor([&] { return signInShown; }));
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));

    // The unit's name, and the title follows.
    WhenShown<CYearFileInfoDlg>([](CYearFileInfoDlg* dlg) {
      dlg->UnitEdit()->setText("第一中学");
      dlg->accept();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kYearFileInfo));
    QCOMPARE(frame->windowTitle(), QString::fromStdString("Quvane部门预算软件(A4.6)：第一中学(" + path + ")"));

    // SQL maintenance on the year file, committed; the standard-interface files into a folder.
    ui.QueueAnswer(Answer::Yes);
    WhenShown<CSqlMaintenanceDlg>([](CSqlMaintenanceDlg* dlg) {
      dlg->StatementEdit()->setPlainText("Update SYSTAB Set T13='维护'");
      dlg->RunButton()->click();
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kSqlMaintenance));
    QCOMPARE(SqlString(app.GetYearDatabase(), "Select RTrim(T13) From SYSTAB"), std::string("维护"));
    const std::string out = dir_.File("home/接口");
    std::filesystem::create_directories(out);
    WhenShown<CFolderDlg>([out](CFolderDlg* dlg) {
      dlg->FolderEdit()->setText(QString::fromStdString(out));
      dlg->accept();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kExportInterface));
    QVERIFY(std::filesystem::exists(out + "/GSSM.TXT"));

    // Operator 103 is added in the operators dialog.
    WhenShown<COperatorRightsDlg>([](COperatorRightsDlg* dlg) {
      WhenShown<CEditOperatorDlg>([](CEditOperatorDlg* edit) {
        QCOMPARE(edit->NumberEdit()->text(), QStringLiteral("103"));
        edit->NameEdit()->setText("李四");
        edit->accept();
        WhenShown<CEditOperatorDlg>([](CEditOperatorDlg* again) { again->reject(); });
      });
      QVERIFY(qvtest::ClickContextCommandOnSelection(dlg->OperatorList(), qvlist::kCmdNew));
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kOperators));
    CQvDatabase* db = app.GetYearDatabase();
    QCOMPARE(SqlLong(db, "Select Count(*) From OPR Where OPNO='103' And NA='李四'"), 1L);

    // 103 signs in without a password and gives himself one.
    SignInAs(app, "103", "");
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：103,李四"));
    QVERIFY(!frame->IsCommandEnabled(qvcmd::kOperators));
    WhenShown<CPasswordDlg>([](CPasswordDlg* dlg) {
      dlg->accept();  // no old password
      dlg->FirstEdit()->setText("pw103");
      dlg->SecondEdit()->setText("pw103");
      dlg->accept();
    });
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), qvcmd::kPassword));
    QCOMPARE(ui.LastMessage(), std::string("您的口令设置成功，请牢记之！"));
    db = app.GetYearDatabase();
    QVERIFY(IsHashedPassword(SqlString(db, "Select RTrim(PSD) From OPR Where OPNO='103'")));

    // Later: the administrator, then 103 again, whose password is now asked.
    SignInAs(app, "101", "");
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：101,管理员"));
    SignInAs(app, "103", "pw103", "pw104");
    QCOMPARE(frame->OperatorPane()->text(), QStringLiteral("操作：103,李四"));

    program.Stop();
  }

  // 系统 → 整理当前年度数据文件 / 整理当前年度日志文件: a compaction that went through says
  // so with the information icon, not a warning's.
  void aFinishedCompactionIsReportedAsInformation() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/整理单位");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.Start(file, progtest::kAdministrator));
    const struct {
      int command;
      const char* head;
    } cases[] = {{qvcmd::kCompactDataFile, "当前年度文件：“"}, {qvcmd::kCompactLogFile, "当前日志文件：“"}};
    for (const auto& c : cases) {
      ui.Clear();
      QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), c.command));
      QCOMPARE(ui.shown.size(), std::size_t{1});
      QVERIFY2(ui.shown[0].text.rfind(c.head, 0) == 0, ui.shown[0].text.c_str());
      QCOMPARE(ui.shown[0].icon, MessageIcon::Information);
    }
  }

  // 系统 → 导出标准接口数据 ...: the folder box starts at the account set's folder (not at
  // the root); a folder typed there and taken with Enter gets the files, and the next
  // export starts there, also after the program was started again.
  void theInterfaceExportStartsAtTheAccountSetThenAtTheFolderChosen() {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File("home/Quvane数据/接口单位");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    const std::string out = dir_.File("home/接口文件");
    std::filesystem::create_directories(out);
    QStringList offered;
    const progtest::DialogPolicy export_ = [&](QWidget* w) {
      auto* dlg = qobject_cast<CFolderDlg*>(w);
      if (dlg == nullptr) return false;
      offered << dlg->FolderEdit()->text();
      QLineEdit* edit = dlg->FolderEdit();
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      progtest::TypeText(edit, QString::fromStdString(out));
      QTest::keyClick(edit, Qt::Key_Return);
      return true;
    };
    for (int run = 0; run < 2; ++run) {
      progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
      QVERIFY(program.Start(file, progtest::kAdministrator));
      // The home is the class's: the first test's export is forgotten.
      if (run == 0)
        (void)CQvRegKey().DeleteValue(
            RegRoot::CurrentUser,
            qvexport::ExportSettingsKey(program.App().GetProductNumber(), program.App().GetVersionName()),
            "InterfaceDir");
      QVERIFY(program.ClickMenuEntry(QStringLiteral("系统(&X)"), qvcmd::kExportInterface, export_));
      program.Stop();
    }
    QCOMPARE(offered, (QStringList{QString::fromStdString(spec.folder), QString::fromStdString(out)}));
    QVERIFY(std::filesystem::exists(out + "/GSSM.TXT"));
  }
};

QTEST_MAIN(SystemMenuTest)
#include "system_menu_test.moc"
