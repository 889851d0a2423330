// Commands of the main window on a signed-in year file, and the one exception boundary:
// a command or a dialog whose database fails under it ends with a message, and the
// program goes on.
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>
#include <filesystem>

#include "accounting/gui/month_close_dlg.h"
#include "budget/gui/budget_app_gui.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "identity_app.h"
#include "indicators/gui/zb_data_type_gui.h"
#include "menu_input.h"
#include "program_fixture.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/command_action.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/right_codes.h"
#include "app_on_year_file.h"
#include "temp_dir.h"
#include "ui/qv_application.h"
#include "ui/qv_dlg.h"
#include "when_shown.h"

using qvtest::WhenShown;

namespace {

// Signed in on a given year file without the dialog. Its 系统 → 43130 reads the year
// file: a command whose database can fail under it, chosen from the menu as a person does.
struct ReadingApp : AppOnYearFile {
  explicit ReadingApp(const std::string& file) : AppOnYearFile(file, ModuleRightCode(12, "71") + " ") {}
  static constexpr int kReadCommand = 43130;
  int CommandState(int id) override { return id == kReadCommand ? 1 : AppOnYearFile::CommandState(id); }
  bool OnCommand(int id) override {
    if (id != kReadCommand) return AppOnYearFile::OnCommand(id);
    units = SqlLong(GetYearDatabase(), "Select Count(*) From SYSTAB");
    return true;
  }
  long units = -1;
};

// A dialog whose OK reads a database that is not open.
struct ReadingDlg : CQvDlg {
  ReadingDlg() : CQvDlg(900) {}
  bool SaveData() override { return SqlLong(&db, "Select Count(*) From SYSTAB") >= 0; }
  CQvDatabase db;
};

// A window whose mouse handler fails with a database error.
struct FailingWidget : QWidget {
  void mousePressEvent(QMouseEvent*) override { throw CQvDbException("磁盘已满"); }
};

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private:
  using ReadingProgram = progtest::BasicProgramFixture<ScriptedServices, ReadingApp>;
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;
  std::string year_;

 private slots:
  void initTestCase() {
    home_ = std::make_unique<ScratchHome>(dir_);
    year_ = dir_.File("home/账套/2026.bmd");
    BudgetIdentityApp maker;
    QVERIFY(maker.MakeYearFile(year_, 2026));
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, year_));
    db.Execute("Update SYSTAB Set NA='一号单位'");
  }
  void cleanupTestCase() { home_.reset(); }

  void copyOfTheYearFileIsNamedAfterTheUnit() {
    ReadingProgram program(*home_, "bmd", [this] { return std::make_unique<ReadingApp>(year_); });
    QVERIFY(program.StartSignedIn());
    QString proposed;
    WhenShown<QFileDialog>([&](QFileDialog* dlg) {
      proposed = QFileInfo(dlg->selectedFiles().value(0)).fileName();
      dlg->reject();
    });
    // 预算 → 设置 → 拷贝当前数据文件.
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), kCopyYearFileCommand));
    QCOMPARE(proposed, QStringLiteral("一号单位.bmd"));
    program.Stop();
  }

  // 结账 stands on the 国库 tab's 设置 menu of the treasury variant (the department-budget
  // program shows no treasury menu): greyed without right 0119, and with it the dialog
  // offers the first open month.
  void monthClosingRunsFromItsMenuWithItsRight() {
    TempDir dir;
    ScratchHome home(dir);
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir.File("home/账套");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    {
      progtest::ProgramFixture program(home, "xyz");
      QVERIFY(program.Start(file, progtest::kNoRightOperator));
      QVERIFY(program.SelectTab(QStringLiteral("国库")));
      bool enabled = true;
      bool checked = false;
      QVERIFY(qvtest::PeekMenuCommand(program.Frame()->menuBar(), CMonthCloseDlg::kCommand, enabled, checked));
      QVERIFY(!enabled);
      program.Stop();
    }
    progtest::ProgramFixture program(home, "xyz");
    QVERIFY(program.Start(file, progtest::kEveryRightOperator));
    QVERIFY(program.SelectTab(QStringLiteral("国库")));
    QString offered;
    WhenShown<CMonthCloseDlg>([&](CMonthCloseDlg* dlg) {
      offered = dlg->MonthText()->text();
      dlg->reject();
    });
    QVERIFY(qvtest::ClickMenuCommand(program.Frame()->menuBar(), CMonthCloseDlg::kCommand));
    QCOMPARE(offered, QStringLiteral("2026 年 01 月"));
    program.Stop();
  }

  void aFailingCommandShowsItsMessageAndTheProgramGoesOn() {
    ReadingProgram program(*home_, "bmd", [this] { return std::make_unique<ReadingApp>(year_); });
    QVERIFY(program.StartSignedIn());
    ScriptedServices& ui = program.Ui();
    ReadingApp& app = program.App();
    CQvMainFrm* frame = program.Frame();
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), ReadingApp::kReadCommand));
    QCOMPARE(app.units, 1L);
    QVERIFY(ui.shown.empty());

    // The year file is closed under the command.
    GetSession()->Environment().GetDatabase()->Close();
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), ReadingApp::kReadCommand));
    QCOMPARE(ui.shown.size(), std::size_t(1));
    QVERIFY2(ui.shown[0].text.rfind("数据库错误，操作未完成：\n", 0) == 0, ui.shown[0].text.c_str());
    QCOMPARE(ui.shown[0].icon, MessageIcon::Error);
    // The program goes on: the window is there and the next command runs.
    QVERIFY(frame->isVisible());
    ShowTemplateBox(false);
    QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), kFileNewCommand));
    QVERIFY(IsTemplateBoxVisible());

    // OK of a dialog that fails keeps the dialog open with the message.
    ReadingDlg dlg;
    dlg.show();
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.shown.size(), std::size_t(2));
    QCOMPARE(ui.shown[1].icon, MessageIcon::Error);
    dlg.reject();

    // An event handler that fails: the application object ends the event with the message.
    FailingWidget failing;
    failing.show();
    QTest::mouseClick(&failing, Qt::LeftButton);
    QCOMPARE(ui.LastMessage(), std::string("数据库错误，操作未完成：\n磁盘已满"));
    QVERIFY(frame->isVisible());
    program.Stop();
  }

  void iconsComeFromTheThemeAndNoLockIsClaimed() {
    ReadingProgram program(*home_, "bmd", [this] { return std::make_unique<ReadingApp>(year_); });
    QVERIFY(program.StartSignedIn());
    CQvMainFrm* frame = program.Frame();
    QTabBar* tabs = frame->TemplateBox()->TabBar();
    QCOMPARE(tabs->tabIcon(0).name(), QStringLiteral("office-chart-bar"));
    QCOMPARE(tabs->tabIcon(1).name(), QStringLiteral("x-office-spreadsheet"));
    for (int i = 0; i < tabs->count(); ++i) QVERIFY(!tabs->tabIcon(i).pixmap(16, 16).isNull());
    for (QAction* a : frame->ToolBar()->actions()) QVERIFY(!a->icon().pixmap(16, 16).isNull());
    QVERIFY(!QApplication::windowIcon().pixmap(32, 32).isNull());
    // Offscreen the platform cannot tell the lock keys: the panes stay empty.
    QCOMPARE(frame->CapsPane()->text(), QString());
    QCOMPARE(frame->NumPane()->text(), QString());
    program.Stop();
  }
};

int main(int argc, char** argv) {
  qvui::CQvApplication app(argc, argv);
  CommandsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "commands_test.moc"
