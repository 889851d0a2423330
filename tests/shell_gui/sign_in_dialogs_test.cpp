#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "dialog_guard.h"
#include "file_faults.h"
#include "foundation/db/db_files.h"
#include "identity_app.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/app_session.h"
#include "shell/gui/book_dir_tree.h"
#include "shell/gui/new_account_set_dlg.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/progress_box_hook.h"
#include "shell/gui/sign_in_dialog_run.h"
#include "shell/operation_log.h"
#include "shell/operator_password.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"
#include "ui/database_event_pump.h"
#include "ui/progress_dlg.h"
#include "ui/folder_dlg.h"
#include "ui/valid_edit.h"
#include "wait_for.h"
#include "when_shown.h"

namespace fs = std::filesystem;
using qvtest::WhenShown;

namespace {

QPushButton* Button(QWidget& dlg, const QString& text) {
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Tells each paint of a widget while it lives.
class PaintCount : public QObject {
 public:
  PaintCount(QWidget& widget, std::function<void()> painted) : widget_(widget), painted_(std::move(painted)) {
    widget_.installEventFilter(this);
  }
  ~PaintCount() override { widget_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::Paint) painted_();
    return false;
  }

 private:
  QWidget& widget_;
  std::function<void()> painted_;
};

QStringList TreeLines(QTreeWidget* tree) {
  QStringList lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    lines << QString(depth * 2, ' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return lines;
}

// The item with the text among the children of the folder's item (searched depth first).
QTreeWidgetItem* ItemIn(QTreeWidget* tree, const QString& folder, const QString& text) {
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    if (item->text(0) == folder) {
      for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text) return item->child(i);
    }
    for (int i = 0; i < item->childCount(); ++i)
      if (QTreeWidgetItem* found = find(item->child(i))) return found;
    return nullptr;
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* found = find(tree->topLevelItem(i))) return found;
  return nullptr;
}

// A click on the item, where a person clicks it; whether it became the current one.
bool ClickItem(QTreeWidget* tree, const QString& folder, const QString& text) {
  QTreeWidgetItem* item = ItemIn(tree, folder, text);
  if (item == nullptr) return false;
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  return tree->currentItem() == item;
}

}  // namespace

class SignInDialogsTest : public QObject {
  Q_OBJECT

 private:
  TempDir home;
  std::string root;
  BudgetIdentityApp app;
  // Nothing of the tests reaches the real user's folders.
  std::vector<std::unique_ptr<ScopedEnv>> folders;

 private slots:
  void initTestCase() {
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      folders.push_back(
          std::make_unique<ScopedEnv>(var, (home.Path() / (std::string(var) == "HOME" ? "" : var)).string()));
    root = home.File("Quvane数据");
    SetPasswordHashCost(1, 8192);
  }

  void treeShowsYearsAndPrunesEmptyFolders() {
    const std::string base = home.File("tree");
    fs::create_directories(base + "/空的/更空");
    fs::create_directories(base + "/乙");
    fs::create_directories(base + "/甲/子");
    std::ofstream(base + "/甲/子/2025.BMD") << "x";
    std::ofstream(base + "/乙/2026.bmd") << "x";
    std::ofstream(base + "/乙/readme.txt") << "x";
    CBookDirTree tree;
    tree.SetRootFolder(base);
    tree.SetExtension("bmd");
    tree.SetSelectionLabels({base, "甲", "子", "2025 年"});
    tree.Refresh();
    QCOMPARE(TreeLines(&tree), (QStringList{QString::fromStdString(base), "  甲", "    子", "      2025 年", "  乙",
                                            "    2026 年"}));
    std::string file;
    QVERIFY(tree.GetSelectedFile(file));
    QCOMPARE(file, base + "/甲/子/2025.BMD");

    // Its menu: refresh and search in place of cut, copy, paste and modify.
    std::unique_ptr<QMenu> menu(tree.CreateContextMenu());
    QList<int> ids;
    for (QAction* a : menu->actions()) ids << a->data().toInt();
    for (int id : {43112, 57636, 43004, 43007}) QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));
    for (int id : {57635, 57634, 57637, 43006}) QVERIFY2(!ids.contains(id), qPrintable(QString::number(id)));
  }

  void wrongPasswordKeepsTheDialogOpen() {
    const std::string path = root + "/甲单位/2026.bmd";
    QVERIFY(app.MakeYearFile(path, 2026, "abc"));
    ScriptedServices ui;
    COpenYearFileDlg dlg(app, "", path, root);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    std::string selected;
    QVERIFY(dlg.Tree()->GetSelectedFile(selected));
    QCOMPARE(selected, path);
    QCOMPARE(dlg.Operators()->currentText(), QStringLiteral("101 管理员"));  // the first when none is proposed
    dlg.Password()->setText("xyz");
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.LastMessage(), std::string("操作员口令不正确！"));
    dlg.Password()->setText("abc");
    dlg.accept();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.GetDataFilePath(), path);
    QCOMPARE(dlg.GetOperatorNo(), std::string("101"));
  }

  void newYearDialogChecksYearAndFolder() {
    const std::string folder = home.File("账套乙");
    QVERIFY(app.MakeYearFile(folder + "/2025.bmd", 2025));
    ScriptedServices ui;
    CNewYearFileDlg dlg(app);
    dlg.SetFolder(folder);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.YearList()->count(), 1);
    struct Case {
      const char* year;
      bool enabled;
    } cases[] = {{"1989", false}, {"2025", false}, {"202", false}, {"2026", true}, {"1990", true}};
    for (const Case& c : cases) {
      dlg.YearEdit()->setText(c.year);
      QVERIFY2(dlg.NewButton()->isEnabled() == c.enabled, c.year);
    }
    dlg.FolderEdit()->setText("//server/账套");
    dlg.YearEdit()->setText("2026");
    ui.QueueAnswer(Answer::Yes);
    dlg.accept();
    QCOMPARE(ui.LastMessage(), std::string("账套文件夹名无效！"));
    QVERIFY(dlg.isVisible());
  }

  // An empty year file stands in the tree beside a sound one: chosen, it is refused at
  // once with why; OK is refused the same way; the new-year dialog lists the folder
  // without it.
  void badYearFilesAreListedButRefusedWhenChosen() {
    const std::string folder = root + "/丙单位";
    QVERIFY(app.MakeYearFile(folder + "/2025.bmd", 2025));
    std::ofstream(folder + "/2026.bmd");
    ScriptedServices ui;
    const std::string empty = folder + "/2026.bmd";
    COpenYearFileDlg dlg(app, "", empty, root);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    const std::string refused = "“" + empty + "”不是本软件的年度数据文件（文件是空的）！";
    QCOMPARE(ui.Texts(), std::vector<std::string>{refused});
    QCOMPARE(dlg.Operators()->count(), 0);
    ui.Clear();
    dlg.accept();
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.Texts(), std::vector<std::string>{refused});

    CNewYearFileDlg years(app);
    years.SetFolder(folder);
    years.show();
    QVERIFY(qvtest::WaitExposed(&years));
    QCOMPARE(years.YearList()->count(), 1);
    QCOMPARE(years.YearList()->item(0)->text(), QStringLiteral("2025"));
  }

  // A year file that cannot be written is refused the moment it is chosen, with its name
  // and why; 打开 tells it again rather than that no operator is chosen.
  void aReadOnlyYearFileIsToldWhenChosen() {
    const std::string path = root + "/丁单位/2026.bmd";
    QVERIFY(app.MakeYearFile(path, 2026));
    ::chmod(path.c_str(), 0444);
    ScriptedServices ui;
    COpenYearFileDlg dlg(app, "", path, root);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    const std::string refused = "Quvane账务数据文件不能是只读文件！\n文件“" + path + "”的属性是只读的！";
    QCOMPARE(ui.Texts(), std::vector<std::string>{refused});
    QCOMPARE(dlg.Operators()->count(), 0);
    ui.Clear();
    QTest::mouseClick(Button(dlg, "&O.打开"), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(ui.Texts(), std::vector<std::string>{refused});
    ::chmod(path.c_str(), 0644);
  }

  // Year files whose contents are not those of their year stand in the tree: a 2026 file
  // copied as 2003.bmd, one without its entity row, one without operators. Clicked, each
  // is refused at once with the message an open by name gives it (for the copy, the name
  // the file should have), and 打开 tells it again rather than that no operator is chosen.
  void aYearFileOfOtherContentsIsToldWhenClicked() {
    const std::string folder = root + "/辛单位";
    QVERIFY(app.MakeYearFile(folder + "/2026.bmd", 2026));
    fs::copy_file(folder + "/2026.bmd", folder + "/2003.bmd");
    QVERIFY(app.MakeYearFile(folder + "/2024.bmd", 2024));
    QVERIFY(app.MakeYearFile(folder + "/2025.bmd", 2025));
    {
      CQvDatabase noEntity, noOperators;
      QVERIFY(OpenDatabase(&noEntity, folder + "/2024.bmd"));
      noEntity.Execute("Delete From SYSTAB");
      QVERIFY(OpenDatabase(&noOperators, folder + "/2025.bmd"));
      noOperators.Execute("Delete From OPR");
      QCOMPARE(SqlLong(&noOperators, "Select Count(*) From OPR"), 0L);
    }
    struct Case {
      QString year;
      std::string message;
    } cases[] = {
        {"2003 年", "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2026.bmd”"},
        {"2024 年", "年度数据文件“" + folder + "/2024.bmd”：无环境信息！"},
        {"2025 年", "年度数据文件“" + folder + "/2025.bmd”：本账套无操作员！"},
    };
    ScriptedServices ui;
    COpenYearFileDlg dlg(app, "", folder + "/2026.bmd", root);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QVERIFY(ui.Texts().empty());
    for (const Case& c : cases) {
      ui.Clear();
      QVERIFY2(ClickItem(dlg.Tree(), QStringLiteral("辛单位"), c.year), qPrintable(c.year));
      QCOMPARE(ui.Texts(), std::vector<std::string>{c.message});
      QCOMPARE(ui.shown.back().icon, MessageIcon::Warning);
      QCOMPARE(dlg.Operators()->count(), 0);
      if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && c.year == QStringLiteral("2003 年"))
        dlg.grab().save(QString(shots) + "/year-of-another-file.png");
      ui.Clear();
      QTest::mouseClick(Button(dlg, "&O.打开"), Qt::LeftButton);
      QVERIFY(dlg.isVisible());
      QCOMPARE(ui.Texts(), std::vector<std::string>{c.message});
    }
    // The sound year beside them still opens.
    ui.Clear();
    QVERIFY(ClickItem(dlg.Tree(), QStringLiteral("辛单位"), QStringLiteral("2026 年")));
    QVERIFY(ui.Texts().empty());
    QVERIFY(dlg.Operators()->count() > 0);
  }

  // A named pipe under a year file's name stands in the tree as its year; 打开 on it says
  // which file it is and what it is, without ever waiting for the pipe.
  void aPipeNamedLikeAYearFileIsNamedWhenOpened() {
    fs::create_directories(root + "/庚单位");
    testfaults::LonelyFifo fifo(root + "/庚单位/2026.bmd");
    QVERIFY(fifo.Made());
    testfaults::FifoWatch watch(fifo);
    ScriptedServices ui;
    COpenYearFileDlg dlg(app, "", fifo.Path(), root);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(QString::fromStdString(dlg.Tree()->SelectionLabels().back()), QStringLiteral("2026 年"));
    QVERIFY(ui.Texts().empty());
    QTest::mouseClick(Button(dlg, "&O.打开"), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    watch.Stop();
    QVERIFY2(!watch.Answered(), "the dialog waited for the pipe");
    QCOMPARE(ui.Texts(), std::vector<std::string>{"不是有效的年度数据文件！\n文件“" + fifo.Path() +
                                                  "”是一个命名管道（FIFO），不是普通文件！"});
  }

  // A year file another program holds locked: the dialog shows without waiting for it and
  // waits once shown; the busy cursor shows the moment the wait begins and is gone before
  // the refusal is told.
  void aLockedYearFileShowsTheBusyCursorWhileWaitedFor() {
    const std::string path = root + "/戊单位/2026.bmd";
    QVERIFY(app.MakeYearFile(path, 2026));
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int timeout = CQvDatabase::DefaultBusyTimeout();
    CQvDatabase::DefaultBusyTimeout() = 200;
    std::vector<std::pair<bool, bool>> told;  // (waiting, the busy cursor showing)
    CQvDatabase::LockWaitHook() = [&told](bool waiting) {
      const QCursor* cursor = QGuiApplication::overrideCursor();
      told.emplace_back(waiting, cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    };
    ScriptedServices ui;
    {
      COpenYearFileDlg dlg(app, "", path, root);
      dlg.show();
      QVERIFY(told.empty());
      QVERIFY(qvtest::WaitExposed(&dlg));
      QVERIFY(qvtest::WaitFor([&ui] { return !ui.Texts().empty(); }));
    }
    CQvDatabase::LockWaitHook() = nullptr;
    CQvDatabase::DefaultBusyTimeout() = timeout;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Every wait (the tree's look at the file, then the choice's) under the busy cursor;
    // the last one ended without it.
    QVERIFY(told.size() >= 2);
    for (const auto& [waiting, busy] : told)
      if (waiting) QVERIFY(busy);
    QCOMPARE(told.back(), std::make_pair(false, false));
    QCOMPARE(ui.Texts(), std::vector<std::string>{"年度数据文件“" + path + "”正被别的程序锁定，暂时不能打开，请稍后再试！"});
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  // A year file another program locks while the dialog shows: 打开 waits for it as the
  // program does (its event pump in place), and meanwhile the windows go on: timers fire
  // and the dialog repaints, but the window manager's close does not take the dialog
  // away from under the wait. The wait ends with the lock message; the dialog stays.
  void aLockedYearFileKeepsTheDialogPaintingWhileWaitedFor() {
    const std::string path = root + "/己单位/2026.bmd";
    QVERIFY(app.MakeYearFile(path, 2026));
    const int timeout = CQvDatabase::DefaultBusyTimeout();
    CQvDatabase::DefaultBusyTimeout() = CQvDatabase::kLongLockWaitMs - 200;  // ends before a long wait's box
    qvui::DatabaseEventPump pump;
    bool waiting = false;
    CQvDatabase::LockWaitHook() = [&waiting](bool now) { waiting = now; };
    ScriptedServices ui;
    int ticks = 0;   // timer ticks while the program waited
    int paints = 0;  // paints of the dialog while the program waited
    {
      COpenYearFileDlg dlg(app, "", path, root);
      dlg.show();
      QVERIFY(qvtest::WaitExposed(&dlg));
      QVERIFY(dlg.Operators()->count() > 0);
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!waiting) return;
        if (++ticks == 1) {
          QCloseEvent close;  // as the window system sends it
          QSpontaneKeyEvent::setSpontaneous(&close);
          QCoreApplication::sendEvent(dlg.windowHandle(), &close);
        }
        dlg.update();
      });
      tick.start(50);
      PaintCount painted(dlg, [&] { paints += waiting ? 1 : 0; });
      sqlite3* other = nullptr;
      QCOMPARE(sqlite3_open(path.c_str(), &other), SQLITE_OK);
      QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
      QTest::mouseClick(Button(dlg, "&O.打开"), Qt::LeftButton);
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
      QVERIFY(dlg.isVisible());
    }
    CQvDatabase::LockWaitHook() = nullptr;
    CQvDatabase::DefaultBusyTimeout() = timeout;
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    QVERIFY2(paints >= 1, qPrintable(QString::number(paints)));
    QCOMPARE(ui.Texts(), std::vector<std::string>{"年度数据文件“" + path + "”正被别的程序锁定，暂时不能打开，请稍后再试！"});
  }

  void manyClearPasswordsAreConvertedUnderTheProgressBox() {
    const std::string path = home.File("pw/2026.bmd");
    QVERIFY(app.MakeYearFile(path, 2026));
    CQvDatabase db;
    QVERIFY(OpenDatabase(&db, path));
    for (int n = 103; n < 123; ++n)
      db.Execute("Insert Into OPR(OPNO,NA,PSD) Values ('" + std::to_string(n) + "','op','pw')");
    CProgressDlg box;
    ProgressCallback progress = qvshell::ProgressBoxCallback(box);
    int shownSteps = 0;
    progress.step = [&, step = progress.step] {
      step();
      if (box.isVisible()) ++shownSteps;
    };
    QCOMPARE(ConvertStoredPasswords(&db, &progress), 20);
    QCOMPARE(shownSteps, 20);
    QCOMPARE(box.LastDrawnText(), std::string("100％"));
    QVERIFY(!box.isVisible());
  }

  void accountSetSearchTakesAPathTypedOrBrowsed() {
    const std::string sets = home.File("账套");
    const std::string other = root + "/别处单位";
    QVERIFY(app.MakeYearFile(sets + "/甲单位/2025.bmd", 2025));
    QVERIFY(app.MakeYearFile(other + "/2024.bmd", 2024));
    ScriptedServices ui;
    CNewAccountSetDlg dlg(app, root);
    dlg.show();
    QVERIFY(qvtest::WaitExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("搜索账套"));  // it searches; it makes no account set
    auto folders = [&dlg] {
      QStringList list;
      for (int i = 0; i < dlg.Folders()->count(); ++i) list << dlg.Folders()->item(i)->text();
      return list;
    };

    // A path is typed key by key, "/" included; the search stays inside it.
    dlg.LocationEdit()->setFocus();
    for (QChar c : QString::fromStdString(sets))
      QTest::sendKeyEvent(QTest::Click, dlg.LocationEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(dlg.LocationEdit()->text(), QString::fromStdString(sets));
    dlg.OnSearch();
    QCOMPARE(folders(), QStringList{QString::fromStdString(sets + "/甲单位")});
    QCOMPARE(dlg.LocationEdit()->text(), QString::fromStdString(sets));

    // The folder chosen with "浏览..." becomes the location and is searched.
    WhenShown<CFolderDlg>([&](CFolderDlg* browse) {
      browse->FolderEdit()->setText(QString::fromStdString(other));
      browse->accept();
    });
    dlg.OnBrowse();
    QCOMPARE(dlg.LocationEdit()->text(), QString::fromStdString(other));
    dlg.OnSearch();
    QCOMPARE(folders(), QStringList{QString::fromStdString(other)});

    // Control characters never get in; a location that is no full path is not searched.
    dlg.LocationEdit()->setText(QString::fromStdString(sets + "\t"));
    QCOMPARE(dlg.LocationEdit()->text(), QString::fromStdString(other));
    dlg.LocationEdit()->setText("账套");
    dlg.OnSearch();
    QCOMPARE(ui.OnlyMessage(), std::string("搜索位置必须是以“/”开头的完整路径：\n账套"));
    QCOMPARE(folders(), QStringList{QString::fromStdString(other)});
  }

  void newAccountSetThenSignInAsAdministrator() {
    const std::string fresh = home.File("新根");
    fs::create_directories(fresh);
    ScriptedServices ui;
    CQvSession session(app, true);
    CQvEnvironment& env = session.Environment();
    std::vector<std::string> order;
    SignInSteps steps;
    steps.rememberedChoice = [&](SignInChoice& c) { return c.dataRoot = fresh, false; };
    steps.updateTitle = [&] { order.push_back("title"); };
    steps.showTemplateBox = [&] { order.push_back("show"); };

    // Whatever goes wrong, no dialog waits for ever.
    const auto guard = qvtest::StartDialogGuard();
    ui.QueueAnswer(Answer::Yes);  // create 2026 in the folder?
    WhenShown<COpenYearFileDlg>([&](COpenYearFileDlg* dlg) {
      QCOMPARE(dlg->Tree()->topLevelItem(0)->childCount(), 0);
      WhenShown<CNewYearFileDlg>([&](CNewYearFileDlg* ny) {
        ny->FolderEdit()->setText(QString::fromStdString(fresh + "/××单位"));
        ny->YearEdit()->setText("2026");
        ny->accept();
        QCOMPARE(ny->YearList()->count(), 1);
        ny->reject();
      });
      WhenShown<COpenYearFileDlg>(
          [](COpenYearFileDlg* again) {
            QCOMPARE(again->Operators()->currentText(), QStringLiteral("101 管理员"));
            again->Password()->clear();
            again->accept();
          },
          [](COpenYearFileDlg* again) { return again->Operators()->count() > 0; });
      dlg->NewButton()->click();
    });
    QCOMPARE(SignInWithDialog(app, env, &session.Log(), "", steps), SignInResult::Done);
    const std::string path = fresh + "/××单位/2026.bmd";
    QCOMPARE(env.GetDataFilePath(), path);
    QCOMPARE(env.GetOperatorNo(), std::string("101"));
    QCOMPARE(env.GetUnitName(), std::string("××单位"));
    QCOMPARE(order, (std::vector<std::string>{"title", "show"}));
    QCOMPARE(ui.Texts().front(), "真的要在：\n" + fresh + "/××单位\n位置下建立2026年的数据文件吗？");
    QCOMPARE(SqlString(env.GetDatabase(), "Select RTrim(CsVal) From SysCsTab Where CS=9133 And CSN=2"),
             std::string("Quvane部门预算软件（A4.6.48版）"));
    QCOMPARE(session.OperatorText(), std::string("101,管理员"));
    QCOMPARE(app.GetYearDatabase(), env.GetDatabase());
    // Remembered for the next start.
    std::string file, op, dataRoot;
    int mode = 0, style = 0;
    QVERIFY(CQvEnvironment::LoadSessionSettings(file, op, "Qvbm", "A4.6", dataRoot, mode, style, "bmd"));
    QCOMPARE(file, path);
    QCOMPARE(op, std::string("101"));

    session.End();
    QVERIFY(!env.GetDatabase()->IsOpen());
    CQvDatabase logDb;
    QVERIFY(OpenDatabase(&logDb, fresh + "/××单位/2026_bmd.slg"));
    QCOMPARE(SqlString(&logDb, "Select RTrim(sNote) From QvLog Where sNote Like '*开始工作*'"),
             std::string("操作员：管理员(101) 开始工作"));
    QCOMPARE(SqlLong(&logDb, "Select Count(*) From QvLog Where sNote Like '*结束工作*'"), 1L);
  }
};

QTEST_MAIN(SignInDialogsTest)
#include "sign_in_dialogs_test.moc"
