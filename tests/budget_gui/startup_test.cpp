// The program starts to its main window and closes again, with its folders and the
// program's own files in a scratch folder.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "budget/gui/budget_app_gui.h"
#include "file_faults.h"
#include "menu_input.h"
#include "report/gui/bb_data_type_gui.h"
#include "shell/gui/mdi_client.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/gui/qv_app_runner.h"
#include "shell/gui/qv_main_frm.h"
#include "shell/gui/qv_template_box.h"
#include "shell/program_files.h"
#include "temp_dir.h"
#include "ui/splash_box.h"

namespace {

// A report module that cannot make its window.
struct BrokenReport : CBbDataTypeGui {
  bool CreateModuleWindow(QWidget*) override { return false; }
};

struct AppWithBrokenModule : CBudgetAppGui {
  std::unique_ptr<CQvDataType> NewReportModule() override { return std::make_unique<BrokenReport>(); }
};

// Start-up that skips the sign-in dialog: these tests look at the main window only.
struct AppSignedIn : CBudgetAppGui {
  bool LoginAndOpen(const std::string&) override { return true; }
};

// Sign-in that records the file it was given and answers as told.
struct AppWithScriptedSignIn : CBudgetAppGui {
  bool LoginAndOpen(const std::string& fileName) override {
    given.push_back(fileName);
    return answer;
  }
  std::vector<std::string> given;
  bool answer = false;
};

// The start-up picture: the box shown on its own, none, or more than one.
CSplashBox* StartPicture() {
  CSplashBox* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<CSplashBox*>(w)) found = box;
  return found;
}

// Start-up that notes the start-up picture when the modules are made and at sign-in.
struct AppWatchingThePicture : CBudgetAppGui {
  void CreateModules() override {
    CSplashBox* box = StartPicture();
    bool frame = false;
    for (QWidget* w : QApplication::topLevelWidgets()) frame = frame || w->inherits("CQvMainFrm");
    shownAtModules = box != nullptr && box->isVisible() && !frame;
    if (box != nullptr) sizeAtModules = box->size();
    CBudgetAppGui::CreateModules();
  }
  bool LoginAndOpen(const std::string&) override {
    leftAtSignIn = StartPicture() != nullptr;
    return true;
  }
  bool shownAtModules = false;
  QSize sizeAtModules;
  bool leftAtSignIn = true;
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<ScopedDbPasswords> passwords_;
  std::string Program() const { return dir_.File("bin/qvbm"); }

  static QStringList MenuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    return titles;
  }

  static std::string Row(int csN, const std::string& path) {
    CQvDatabase db;
    if (!OpenDatabase(&db, path)) return "<no database>";
    CSysParam row;
    if (row.Load(1201, csN, &row, &db) <= 0) return "<no row>";
    return row.m_strCsNa + "|" + row.m_strCsVal;
  }

  // The start with a named pipe under the parameter database's name.
  void Pipe(const std::string& pst) {
    testfaults::LonelyFifo fifo(pst);
    QVERIFY(fifo.Made());
    testfaults::FifoWatch watch(fifo);
    ScriptedServices ui;
    AppSignedIn app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(!runner.InitInstance({}));
    watch.Stop();
    QVERIFY2(!watch.Answered(), "the start waited for the pipe");
    QVERIFY(runner.MainFrame() == nullptr);
    QCOMPARE(ui.OnlyMessage(), "参数数据库“" + pst + "”是一个命名管道（FIFO），不是普通文件，本软件不能使用它！\n"
                               "请把它移走或改名（本软件启动时会在原处新建参数数据库），然后再启动本软件。");
    QCOMPARE(ui.shown[0].icon, MessageIcon::Error);
  }

 private slots:
  void initTestCase() {
    std::filesystem::create_directories(dir_.File("bin"));
    std::filesystem::create_directories(dir_.File("tmp"));
    for (auto [var, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"TMPDIR", "tmp"}})
      env_.push_back(std::make_unique<ScopedEnv>(var, dir_.File(folder)));
    passwords_ = std::make_unique<ScopedDbPasswords>(DbPasswordList{"test-current", "test-older", "test-legacy"});
  }
  void cleanupTestCase() {
    passwords_.reset();
    env_.clear();
  }

  void startsShowsTwoTabsAndStoresTheBoxOnClose() {
    ScriptedServices ui;
    {
      AppSignedIn app;
      CQvAppRunner runner(app, app, Program());
      QVERIFY(runner.InitInstance({}));
      CQvMainFrm* frame = runner.MainFrame();
      QVERIFY(frame->isVisible());
      QCOMPARE(frame->windowTitle(), QStringLiteral("Quvane部门预算软件(A4.6版)"));
      QVERIFY(frame->statusBar()->isVisible());
      QVERIFY(frame->ToolBar()->isVisible());

      CQvTemplateBox* box = frame->TemplateBox();
      QVERIFY(box->isVisible());
      QCOMPARE(box->windowTitle(), QStringLiteral("文档模板目录"));
      QCOMPARE(frame->dockWidgetArea(box), Qt::LeftDockWidgetArea);
      QCOMPARE(box->TabCount(), 2);
      QCOMPARE(box->TabBar()->tabText(0), QStringLiteral("预算"));
      QCOMPARE(box->TabBar()->tabText(1), QStringLiteral("报表"));
      QCOMPARE(box->CurrentTab(), 0);

      // The treasury module keeps its window: hidden, disabled and laid out with the others.
      auto* treasury = box->ModuleArea()->findChild<QWidget*>(QStringLiteral("module1"));
      auto* indicators = box->ModuleArea()->findChild<QWidget*>(QStringLiteral("module12"));
      QVERIFY(treasury && indicators);
      QVERIFY(!treasury->isVisible() && !treasury->isEnabled());
      QVERIFY(indicators->isVisible());
      QCOMPARE(treasury->geometry(), indicators->geometry());

      // The indicator module's menu sits at the second place; the report module has none.
      QCOMPARE(MenuTitles(frame->menuBar()),
               (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("设置(&S)"), QStringLiteral("系统(&X)"),
                            QStringLiteral("查看(&V)"), QStringLiteral("帮助(&H)")}));
      QStringList items;
      for (QAction* a : frame->ModuleMenu()->actions()) items << a->text();
      QCOMPARE(items, (QStringList{QStringLiteral("科目 ..."), QStringLiteral("拷贝当前数据文件 ...")}));
      frame->UpdateCommands(frame->ModuleMenu());
      for (QAction* a : frame->ModuleMenu()->actions()) QVERIFY(!a->isEnabled());  // no year file, later subsystem

      box->TabBar()->setCurrentIndex(1);
      QCOMPARE(MenuTitles(frame->menuBar()).count(QStringLiteral("设置(&S)")), 0);
      QVERIFY(!indicators->isVisible());
      box->SelectModule(0);
      box->SelectModule(0);
      QCOMPARE(MenuTitles(frame->menuBar()).count(QStringLiteral("设置(&S)")), 1);
      box->TabBar()->setCurrentIndex(1);

      // File New with the box hidden only brings the box back; functions of later
      // parts stay off until they are there.
      QCOMPARE(GetMainFrame(), frame);
      ShowTemplateBox(false);
      QVERIFY(!IsTemplateBoxVisible());
      QVERIFY(qvtest::ClickMenuCommand(frame->menuBar(), kFileNewCommand));
      QVERIFY(IsTemplateBoxVisible());
      QVERIFY(frame->IsCommandEnabled(kFileOpenCommand));
      QVERIFY(frame->IsCommandEnabled(kCalculatorCommand));
      QVERIFY(!frame->IsCommandEnabled(43117));

      QVERIFY(frame->close());
      QCOMPARE(runner.ExitInstance(), 0);
    }
    // The rows are the user's: in his configuration folder, never beside the program.
    QVERIFY(!std::filesystem::exists(dir_.File("bin/qvbm.PST")));
    const std::string pst = dir_.File("config/Quvane/qvbm.PST");
    QCOMPARE(QString::fromStdString(Row(-2, pst)), QStringLiteral("初始模块标签索引|1"));
    QString place = QString::fromStdString(Row(-1, pst));
    QVERIFY2(place.startsWith(QStringLiteral("|")) && place.endsWith(QStringLiteral(" 59420")), qPrintable(place));
    QCOMPARE(place.mid(1).split(' ').size(), 3);
    QVERIFY(ui.shown.empty());
  }

  void startUpPictureShowsUntilTheMainWindowDoes() {
    ScriptedServices ui;
    {
      AppWatchingThePicture app;
      CQvAppRunner runner(app, app, Program());
      QVERIFY(runner.InitInstance({}));
      QVERIFY(app.shownAtModules);
      QCOMPARE(app.sizeAtModules, QSize(261, 216));
      QVERIFY(!app.leftAtSignIn);
      QVERIFY(runner.MainFrame()->isVisible());
      runner.MainFrame()->close();
      runner.ExitInstance();
    }
    // A start-up that ends early takes the picture away too.
    AppWatchingThePicture app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(!runner.InitInstance({"-p", "/data/2006.bmd"}));
    QVERIFY(app.shownAtModules);
    QCOMPARE(StartPicture(), nullptr);
    QVERIFY(ui.shown.empty());
  }

  void nextStartsRestoreTheTabAndTheBoxAndAForeignSwitchEndsTheStart() {
    ScriptedServices ui;
    {
      AppSignedIn app;
      CQvAppRunner runner(app, app, Program());
      QVERIFY(runner.InitInstance({}));
      CQvMainFrm* frame = runner.MainFrame();
      QCOMPARE(frame->TemplateBox()->CurrentTab(), 1);
      QCOMPARE(frame->dockWidgetArea(frame->TemplateBox()), Qt::LeftDockWidgetArea);
      frame->addDockWidget(Qt::RightDockWidgetArea, frame->TemplateBox());
      frame->close();
      runner.ExitInstance();
    }
    {
      AppSignedIn app;
      CQvAppRunner runner(app, app, Program());
      QVERIFY(runner.InitInstance({}));
      CQvMainFrm* frame = runner.MainFrame();
      QCOMPARE(frame->dockWidgetArea(frame->TemplateBox()), Qt::RightDockWidgetArea);
      frame->close();
      runner.ExitInstance();
    }
    AppSignedIn app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(!runner.InitInstance({"-p", "/data/2006.bmd"}));
    QVERIFY(ui.shown.empty());
  }

  void backgroundPictureBesideTheProgramIsTiled() {
    QImage tile(7, 5, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    QVERIFY(tile.save(QString::fromStdString(dir_.File("bin/qvbm_MainFrm.bmp")), "BMP"));
    ScriptedServices ui;
    AppSignedIn app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(runner.InitInstance({}));
    CMdiClient* client = runner.MainFrame()->MdiClient();
    QVERIFY(client->HasPicture());
    QCOMPARE(client->background().style(), Qt::TexturePattern);
    QCOMPARE(client->background().texture().size(), QSize(7, 5));
    // A picture that cannot be read brings the default background back.
    QVERIFY(!client->SetPicture(QString::fromStdString(dir_.File("bin/none.bmp"))));
    QVERIFY(!client->HasPicture());
    QVERIFY(client->background().style() != Qt::TexturePattern);
    runner.MainFrame()->close();
    runner.ExitInstance();
    std::filesystem::remove(dir_.File("bin/qvbm_MainFrm.bmp"));
  }

  void aTabRenamedToNothingStaysEmptyAfterARestart() {
    ScriptedServices ui;
    {
      AppSignedIn app;
      CQvAppRunner runner(app, app, Program());
      QVERIFY(runner.InitInstance({}));
      CQvTemplateBox* box = runner.MainFrame()->TemplateBox();
      box->SelectModule(0);
      QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        QVERIFY(dlg != nullptr);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("修改软件模块名称"));
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("1064"));
        QCOMPARE(edit->text(), QStringLiteral("预算"));
        edit->clear();
        static_cast<QDialog*>(dlg)->accept();
      });
      box->OnRenameModule();
      QCOMPARE(box->TabBar()->tabText(0), QString());
      runner.MainFrame()->close();
      runner.ExitInstance();
    }
    AppSignedIn app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(runner.InitInstance({}));
    QCOMPARE(runner.MainFrame()->TemplateBox()->TabBar()->tabText(0), QString());
    QCOMPARE(runner.MainFrame()->TemplateBox()->TabBar()->tabText(1), QStringLiteral("报表"));
    runner.MainFrame()->close();
    runner.ExitInstance();
  }

  void theFileOnTheCommandLineGoesToSignInWhoseRefusalEndsTheStart() {
    ScriptedServices ui;
    AppWithScriptedSignIn app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(!runner.InitInstance({"/data/2006.bmd"}));
    QCOMPARE(app.given, std::vector<std::string>{"/data/2006.bmd"});
    QVERIFY(ui.shown.empty());
  }

  // Started on an empty year file named on the command line: a message names the file
  // and the cause, and the start ends in order.
  void anEmptyYearFileOnTheCommandLineIsReported() {
    const std::string empty = dir_.File("2026.bmd");
    std::ofstream(empty).flush();
    ScriptedServices ui;
    CBudgetAppGui app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(!runner.InitInstance({empty}));
    QCOMPARE(ui.OnlyMessage(), "“" + empty + "”不是本软件的年度数据文件（文件是空的）！");
    QCOMPARE(runner.ExitInstance(), 0);
  }

  // A named pipe where the parameter database belongs: the start ends at once (nothing
  // waits for the pipe) with a message naming the file, what it is and what to do with
  // it, and no main window.
  void aPipeForTheParameterDatabaseIsNamedWithWhatToDo() {
    const std::string pst = ParameterDatabasePath(Program());
    std::filesystem::create_directories(std::filesystem::path(pst).parent_path());
    // The database the starts before made is kept aside meanwhile.
    std::error_code ec;
    std::filesystem::rename(pst, pst + ".kept", ec);
    Pipe(pst);
    if (!ec) std::filesystem::rename(pst + ".kept", pst);
  }
  void aModuleWithoutItsWindowEndsTheStart() {
    ScriptedServices ui;
    AppWithBrokenModule app;
    CQvAppRunner runner(app, app, Program());
    QVERIFY(!runner.InitInstance({}));
    QVERIFY(runner.MainFrame() == nullptr);
    QVERIFY(ui.shown.empty());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
