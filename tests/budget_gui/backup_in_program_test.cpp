// A backup in the program: "数据备份 ..." chosen from the system menu, the data unloaded
// beside the year file (the dialog keeping its width, the proposed target readable whole)
// and the dialog closed, as its hint allows; the operation log then holds code 22
// "成功地进行了数据备份。". The unload only reads: it goes on beside another program's open
// change, with no wait box; beside another program that holds the year file alone it
// waits under the box, which says so, until the other program lets go or 取消. A restore ("数据恢复 ...") ends only in signing in again,
// whichever way the person leaves the dialog; an archive of another kind of year file is
// refused naming both files.

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <mutex>

#include "foundation/db/db_files.h"
#include "foundation/db/file_snapshot.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "large_year_file.h"
#include "other_program.h"
#include "program_fixture.h"
#include "scripted_services.h"
#include "scratch_home_test_case.h"
#include "shell/app_session.h"
#include "shell/gui/backup_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/qv_environment.h"
#include "shell/qv_mdb_bak.h"
#include "ui/valid_edit.h"
#include "shell/operation_log.h"
#include "shell/operator_password.h"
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

// The dialog's hint as it shows.
std::string HintShown(CBackupDlg* dlg) { return dlg->Hint()->toPlainText().toStdString(); }

// The texts of a box's labels, joined.
QString BoxTexts(QWidget* box) {
  QStringList texts;
  for (QLabel* label : box->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
  return texts.join('|');
}

// The wait box on the screen, null when none shows.
QWidget* ShownWaitBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("CWaitBox") && w->isVisible()) return w;
  return nullptr;
}

// A year file the backup copies before it reads it.
void FillLarge(CQvDatabase& db) { progtest::AddLargeSettings(db); }

// 数据备份 chosen from the menu bar, 卸出数据 clicked and the dialog left: whether the
// archive was unloaded.
bool Unloaded(QMenuBar* bar) {
  bool unloaded = false;
  qvtest::WhenShown<CBackupDlg>([&](CBackupDlg* dlg) {
    QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 卸出数据
    unloaded = dlg->State().state == 1;
    QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
  });
  return ChooseFromMenuBar(bar, QStringLiteral("数据备份")) && unloaded;
}

// The rows of a test of work that goes on or that the person stops.
void GoesOnOrStopped() {
  QTest::addColumn<bool>("stop");
  QTest::newRow("goes on") << false;
  QTest::newRow("取消") << true;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A window that counts its paints.
class PaintCounter : public QWidget {
 public:
  std::atomic<int> paints{0};

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Holds the work on its thread (Hold, called by a hook of the work) until `goOn`, asked
// at the interface's turns (Look), says so, for at most ten seconds.
class HeldWork {
 public:
  explicit HeldWork(std::function<bool()> goOn) : goOn_(std::move(goOn)) {}
  void Hold() {
    std::unique_lock lock(m_);
    (void)released_.wait_for(lock, std::chrono::seconds(10), [this] { return go_; });
    held_ = true;
  }
  void Look() {
    if (Released() || !goOn_()) return;
    {
      const std::lock_guard lock(m_);
      go_ = true;
    }
    released_.notify_all();
  }
  [[nodiscard]] bool Held() {
    const std::lock_guard lock(m_);
    return held_;
  }

 private:
  bool Released() {
    const std::lock_guard lock(m_);
    return go_;
  }
  std::function<bool()> goOn_;
  std::mutex m_;
  std::condition_variable released_;
  bool go_ = false;
  bool held_ = false;
};

// While it lives, a hook of the work is set to `hook` and taken back afterwards.
template <typename Hook>
class ScopedHook {
 public:
  ScopedHook(Hook& slot, Hook hook) : slot_(slot) { slot_ = std::move(hook); }
  ~ScopedHook() { slot_ = nullptr; }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  Hook& slot_;
};

// What a person sees of a wait box while the work runs: its first texts, whether it
// offers 取消, and the paints of a window beside it; 取消 is clicked once the window has
// painted twice, when the person stops.
class BoxWatcher {
 public:
  // stop: 取消 is clicked; expected: how the text of the box looked for begins.
  BoxWatcher(bool stop, QString expected) : stop_(stop), expected_(std::move(expected)) {
    probe.resize(80, 40);
    probe.show();
    QObject::connect(&look_, &QTimer::timeout, [this] {
      if (QWidget* box = ShownWaitBox(); box != nullptr && BoxTexts(box).startsWith(expected_)) {
        if (paintsAtBox < 0) {
          paintsAtBox = probe.paints;
          boxText = BoxTexts(box);
          // A picture of the box, for a person to look at.
          if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && !shot.isEmpty())
            box->grab().save(QString(shots) + "/" + shot);
        }
        // And of the screen, once the windows have painted beside the box a while.
        if (const char* shots = std::getenv("QV_SHOT_DIR");
            shots != nullptr && !shot.isEmpty() && !screenTaken_ && probe.paints >= paintsAtBox + 10) {
          screenTaken_ = true;
          if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QString(shots) + "/screen-" + shot);
        }
        QPushButton* cancel = qvtest::ShownWaitCancel();
        cancelOffered = cancelOffered || (cancel != nullptr && cancel->window() == box);
        if (stop_ && !stopped && cancel != nullptr && PaintedBeside()) {
          QTest::mouseClick(cancel, Qt::LeftButton);
          stopped = true;
        }
      }
      probe.update();
      held.Look();
    });
    look_.start(5);
  }
  [[nodiscard]] bool PaintedBeside() const { return paintsAtBox >= 0 && probe.paints >= paintsAtBox + 2; }

  PaintCounter probe;
  QString shot;  // the picture's file name
  QString boxText;
  int paintsAtBox = -1;
  bool cancelOffered = false;
  bool stopped = false;
  // The work goes on once the window painted twice beside the box (and 取消 was clicked,
  // and the screen's picture was taken, when one is asked for).
  HeldWork held{[this] {
    const bool pictured = screenTaken_ || shot.isEmpty() || std::getenv("QV_SHOT_DIR") == nullptr;
    return PaintedBeside() && (!stop_ || stopped) && pictured;
  }};

 private:
  bool stop_;
  QString expected_;
  bool screenTaken_ = false;
  QTimer look_;
};
// The program whose end a test sees: under the test it goes on, signed out.
class EndSeenApp : public CBudgetAppGui {
 public:
  using CBudgetAppGui::CBudgetAppGui;
  void EndProgram(int code) override { endedWith = code; }
  int endedWith = -1;
};

}  // namespace

class BackupInProgramTest : public progtest::ScratchHomeTestCase {
  Q_OBJECT

  // A large year file in the account-set folder below the home.
  std::string LargeYearFile(const std::string& folder) {
    progtest::YearFileSpec spec;
    spec.folder = dir_.File(folder);
    spec.fill = FillLarge;
    return progtest::MakeYearFile(spec);
  }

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
    // The person stops a box that waits for the other program; the unload's own box,
    // which offers 取消 too, is left alone.
    qvtest::AtTurns person([] {
      QPushButton* cancel = qvtest::ShownWaitCancel();
      if (cancel == nullptr || BoxTexts(cancel->window()).startsWith(QStringLiteral("正在卸出数据"))) return false;
      QTest::mouseClick(cancel, Qt::LeftButton);
      return true;
    });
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
    QVERIFY2(!person.Done(), "a box waiting for the other program showed");
    QCOMPARE(state, 1);
    QVERIFY2(hint.find("已成功地卸出数据") != std::string::npos, hint.c_str());
    QCOMPARE(other.Run("COMMIT"), std::string("ok"));
    QCOMPARE(SqlLong(GetSession()->Environment().GetDatabase(), "Select Count(*) From SysCsTab Where Cs=7777"), 1L);
    program.Stop();
  }

  // 卸出数据 of a large year file runs off the window's thread under the program's wait
  // box, which says what it does and offers 取消, while the windows go on painting; the
  // archive is written. 取消 leaves no archive (the one there before stays as it was) and
  // says it was the person's choice.
  void anUnloadPaintsAndMayBeStopped_data() { GoesOnOrStopped(); }
  void anUnloadPaintsAndMayBeStopped() {
    QFETCH(bool, stop);
    const std::string file = LargeYearFile(stop ? "home/Quvane数据/卸出取消" : "home/Quvane数据/卸出大文件");
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.Start(file, progtest::kAdministrator));

    BoxWatcher person(stop, QStringLiteral("正在卸出数据"));
    if (!stop) person.shot = QStringLiteral("unload-wait-box.png");
    QVERIFY(qvtest::WaitExposed(&person.probe));
    bool copied = false;
    const ScopedHook<std::function<void(bool)>> hold(qvdb::FileSnapshot::AfterLock(), [&](bool complete) {
      copied = copied || complete;
      person.held.Hold();
    });
    std::string unloadPath;
    int state = -1;
    qvtest::WhenShown<CBackupDlg>([&](CBackupDlg* dlg) {
      unloadPath = dlg->State().unloadPath;
      std::ofstream(unloadPath, std::ios::binary) << "an archive of before";
      QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 卸出数据
      state = dlg->State().state;
      QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据备份")));

    // Stopped, the copy may end before it lets go of its first lock: 取消 was clicked on
    // the box.
    QVERIFY(stop ? person.stopped : person.held.Held());
    QVERIFY2(person.boxText.startsWith(QStringLiteral("正在卸出数据，请稍候……")), qPrintable(person.boxText));
    QVERIFY(person.cancelOffered);
    QVERIFY(person.PaintedBeside());
    QVERIFY(!unloadPath.empty());
    if (stop) {
      QCOMPARE(state, 0);
      // 取消 ends the copy of the year file before its next lock.
      QVERIFY(!copied);
      QCOMPARE(ui.shown.size(), std::size_t{1});
      QCOMPARE(ui.shown[0].text, "备份件“" + unloadPath + "”没有写成：操作已取消。");
      QCOMPARE(ui.shown[0].icon, MessageIcon::Information);
      QCOMPARE(Bytes(unloadPath), std::string("an archive of before"));
    } else {
      QCOMPARE(state, 1);
      QVERIFY2(ui.shown.empty(), ui.shown.empty() ? "" : ui.shown[0].text.c_str());
      QVERIFY(Bytes(unloadPath).size() > 20'000'000u);
    }
    // Nothing of the work is left beside the year file or the archive.
    const std::string left = progtest::WorkFileLeftIn(std::filesystem::path(file).parent_path().string());
    QVERIFY2(left.empty(), left.c_str());
    program.Stop();
  }

  // Another program takes the year file alone while 卸出数据 copies it, and keeps it for
  // longer than the program waits for a lock: the box says "数据文件正被别的程序使用，正在
  // 等待……" and offers 取消; the unload goes on once the other program lets go, and the
  // archive is written, or ends at 取消, which is told as the person's own choice.
  void anUnloadWaitsForAnotherProgramThatHoldsTheFileAlone_data() { GoesOnOrStopped(); }
  void anUnloadWaitsForAnotherProgramThatHoldsTheFileAlone() {
    QFETCH(bool, stop);
    const std::string file = LargeYearFile(stop ? "home/Quvane数据/等待取消" : "home/Quvane数据/等待放开");
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.Start(file, progtest::kAdministrator));
    testfaults::OtherProgram other(file);
    // The other program takes the file alone once the copy has let go of its first lock.
    std::atomic<bool> alone{false};
    const ScopedHook<std::function<void(bool)>> take(qvdb::FileSnapshot::AfterLock(), [&](bool complete) {
      if (!complete && !alone) alone = other.Run("BEGIN EXCLUSIVE") == "ok";
    });
    // The person at the box: once it says that the unload waits for another program, the
    // other program lets go, or the person presses 取消.
    std::string letGo;
    qvtest::AtTurns person([&] {
      QWidget* box = ShownWaitBox();
      QPushButton* cancel = qvtest::ShownWaitCancel();
      if (box == nullptr || cancel == nullptr || cancel->window() != box ||
          !BoxTexts(box).startsWith(QStringLiteral("数据文件正被别的程序使用，正在等待……")))
        return false;
      if (const char* shots = std::getenv("QV_SHOT_DIR"); shots != nullptr && !stop)
        box->grab().save(QString(shots) + "/unload-waits-for-other-program.png");
      if (stop) QTest::mouseClick(cancel, Qt::LeftButton);
      else letGo = other.Run("COMMIT");
      return true;
    });
    // The unload's own connection waits for a lock as briefly as a statement may.
    const int timeout = CQvDatabase::DefaultBusyTimeout();
    CQvDatabase::DefaultBusyTimeout() = CQvDatabase::kLongLockWaitMs;
    std::string unloadPath;
    int state = -1;
    qvtest::WhenShown<CBackupDlg>([&](CBackupDlg* dlg) {
      unloadPath = dlg->State().unloadPath;
      QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 卸出数据
      state = dlg->State().state;
      QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    });
    const bool chosen = ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据备份"));
    CQvDatabase::DefaultBusyTimeout() = timeout;
    QVERIFY(chosen);
    QVERIFY(alone);
    QVERIFY2(person.Done(), ui.shown.empty() ? "no box said that the unload waits" : ui.shown[0].text.c_str());
    if (stop) {
      QCOMPARE(state, 0);
      QCOMPARE(ui.shown.size(), std::size_t{1});
      QCOMPARE(ui.shown[0].text, "备份件“" + unloadPath + "”没有写成：操作已取消。");
      QCOMPARE(ui.shown[0].icon, MessageIcon::Information);
      QCOMPARE(other.Run("COMMIT"), std::string("ok"));
    } else {
      QCOMPARE(letGo, std::string("ok"));
      QCOMPARE(state, 1);
      QVERIFY2(ui.shown.empty(), ui.shown.empty() ? "" : ui.shown[0].text.c_str());
      QVERIFY(Bytes(unloadPath).size() > 20'000'000u);
    }
    program.Stop();
  }

  // 恢复数据 of a large archive reads its rows, makes the indexes and rewrites the year
  // file off the window's thread under the program's wait box, which says what it does and
  // offers 取消, while the windows go on painting; the file then holds the archive's
  // content. 取消 leaves the year file as it was, byte for byte, and says so.
  void aRestorePaintsAndMayBeStopped_data() { GoesOnOrStopped(); }
  void aRestorePaintsAndMayBeStopped() {
    QFETCH(bool, stop);
    const std::string file = LargeYearFile(stop ? "home/Quvane数据/恢复取消" : "home/Quvane数据/恢复大文件");
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<ScriptedServices> program(*home_, "bmd");
    ScriptedServices& ui = program.Ui();
    QVERIFY(program.Start(file, progtest::kAdministrator));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    QVERIFY(Unloaded(program.Frame()->menuBar()));
    // A change after the backup, which the restore takes back.
    CQvEnvironment& env = GetSession()->Environment();
    env.GetDatabase()->Execute("Delete From SysCsTab Where Cs=7777 And CsN>=1000");
    const std::string before = Bytes(file);

    BoxWatcher person(stop, QStringLiteral("正在恢复数据"));
    if (!stop) person.shot = QStringLiteral("restore-wait-box.png");
    QVERIFY(qvtest::WaitExposed(&person.probe));
    const ScopedHook<std::function<void()>> hold(CQvMDBBak::RowsRestored(), [&] { person.held.Hold(); });
    if (!stop)
      qvtest::WhenShown<COpenYearFileDlg>(
          [&](COpenYearFileDlg* dlg) { QTest::mouseClick(dlg->OkButton(), Qt::LeftButton); },
          [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
    int state = -1;
    qvtest::WhenShown<CBackupDlg>(
        [&](CBackupDlg* dlg) {
          QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 恢复数据
          state = dlg->State().state;
          if (state == 11) QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 重新注册
          else QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
        },
        [](CBackupDlg* dlg) { return dlg->OkPushButton()->isEnabled(); });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据恢复")));

    // Stopped, the rows may end before they are all in: 取消 was clicked on the box.
    QVERIFY(stop ? person.stopped : person.held.Held());
    QVERIFY2(person.boxText.startsWith(QStringLiteral("正在恢复数据，请稍候……")), qPrintable(person.boxText));
    QVERIFY(person.cancelOffered);
    QVERIFY(person.PaintedBeside());
    if (stop) {
      QCOMPARE(state, 10);
      QVERIFY(!ui.shown.empty());
      QCOMPARE(ui.shown.back().text, std::string("数据恢复已取消，当前数据文件没有改变。"));
      QCOMPARE(ui.shown.back().icon, MessageIcon::Information);
      QVERIFY(Bytes(file) == before);
    } else {
      QCOMPARE(state, 11);
      QVERIFY(qvtest::WaitFor([&] { return env.IsOpen(); }));
      QCOMPARE(SqlLong(env.GetDatabase(), "Select Count(*) From SysCsTab Where Cs=7777"), 150000L);
    }
    const std::string left = progtest::WorkFileLeftIn(std::filesystem::path(file).parent_path().string());
    QVERIFY2(left.empty(), left.c_str());
    program.Stop();
  }

  // After "数据恢复成功！" the session's operator, rights, unit and months belong to the
  // content that is gone: 重新注册 is the only button left, and Escape or the window
  // system's close end the dialog as it does, in the sign-in dialog. Signed in again, the
  // unit is the restored file's.
  void aRestoreEndsInSigningInAgainWhicheverWayItIsLeft_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("window close") << false;
  }
  void aRestoreEndsInSigningInAgainWhicheverWayItIsLeft() {
    QFETCH(bool, escape);
    progtest::YearFileSpec spec;
    spec.folder = dir_.File(escape ? "home/Quvane数据/恢复甲" : "home/Quvane数据/恢复乙");
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kAdministrator));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    QVERIFY(Unloaded(program.Frame()->menuBar()));
    // The unit is renamed after the backup (as 年度文件信息 does): the session knows the new name.
    CQvEnvironment& env = GetSession()->Environment();
    const std::string unit = env.GetUnitName();
    env.GetDatabase()->Execute("Update Systab Set NA='改名以后的单位'");
    env.SetSysTabTexts("改名以后的单位", env.GetSupervisorName(), env.GetLegalRepresentative(), env.GetSysTabT13());

    bool signInShown = false;
    qvtest::WhenShown<COpenYearFileDlg>(
        [&](COpenYearFileDlg* dlg) {
          signInShown = true;
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
    std::string restoredHint;
    bool browse = true, cancel = true;
    QString ok;
    qvtest::WhenShown<CBackupDlg>(
        [&](CBackupDlg* dlg) {
          QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 恢复数据
          if (dlg->State().state != 11) return;
          restoredHint = HintShown(dlg);
          browse = dlg->BrowseButton()->isEnabled();
          cancel = dlg->CancelButton()->isEnabled();
          ok = dlg->OkPushButton()->text();
          if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/restored.png");
          if (escape) {
            QTest::keyClick(dlg, Qt::Key_Escape);
          } else {
            QCloseEvent close;  // as the window system sends it
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::sendEvent(dlg->windowHandle(), &close);
          }
        },
        [](CBackupDlg* dlg) { return dlg->OkPushButton()->isEnabled(); });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据恢复")));
    QVERIFY2(!restoredHint.empty(), program.Ui().texts.empty() ? "not restored" : program.Ui().texts.back().c_str());
    QVERIFY2(qvtest::WaitFor([&] { return signInShown; }), "the dialog ended without the sign-in");
    QVERIFY(!browse);
    QVERIFY(!cancel);
    QCOMPARE(ok, QStringLiteral("&S.重新注册"));
    QVERIFY2(restoredHint.find("恢复数据”按扭") == std::string::npos, restoredHint.c_str());
    QVERIFY2(restoredHint.find("请按“重新注册”按扭重新注册。") != std::string::npos, restoredHint.c_str());
    QVERIFY(qvtest::WaitFor([&] { return env.IsOpen() && env.GetUnitName() == unit; }));
    QCOMPARE(QString::fromStdString(env.GetUnitName()), QString::fromStdString(unit));
    program.Stop();
  }

  // After a restore the file is entered only through a sign-in that checks the restored
  // operators. Operator 101 signed in with "bbb", backed up, and (in the first row) changed
  // his password to "aaa": after the restore and Escape, 取消 in the sign-in ends the
  // program instead of going on as 101 in the restored file unasked. In the second row he
  // kept "bbb": 打开 with the field left empty, as the operator signed in before may do
  // when signing in again, is refused all the same, and "bbb" signs him in.
  void aRestoredFileIsEnteredOnlyByItsOwnOperators_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("取消 ends the program") << true;
    QTest::newRow("the password is asked again") << false;
  }
  void aRestoredFileIsEnteredOnlyByItsOwnOperators() {
    QFETCH(bool, cancel);
    progtest::YearFileSpec spec;
    spec.folder = dir_.File(cancel ? "home/Quvane数据/恢复丙" : "home/Quvane数据/恢复丁");
    spec.fill = [](CQvDatabase& db) {
      db.Execute("Update OPR Set PSD=? Where OPNO='101'", {MakeStoredPassword("bbb")});
    };
    const std::string file = progtest::MakeYearFile(spec);
    QVERIFY(!file.empty());
    progtest::BasicProgramFixture<progtest::FixtureServices, EndSeenApp> program(*home_, "bmd");
    QVERIFY(program.Start(file, progtest::kAdministrator, "bbb"));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    QVERIFY(Unloaded(program.Frame()->menuBar()));
    CQvEnvironment& env = GetSession()->Environment();
    if (cancel) {
      // As 操作员口令设置 writes a new password.
      const std::string stored = MakeStoredPassword("aaa");
      env.GetDatabase()->Execute("Update OPR Set PSD=? Where OPNO='101'", {stored});
      env.SetOperatorPassword(stored);
    }

    bool signInShown = false;
    bool keptOpen = false;
    std::vector<std::string> saidAtOpen;
    qvtest::WhenShown<COpenYearFileDlg>(
        [&](COpenYearFileDlg* dlg) {
          signInShown = true;
          if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/after-restore.png");
          if (cancel) {
            for (QPushButton* b : dlg->findChildren<QPushButton*>())
              if (b->text() == QStringLiteral("&X.取消")) QTest::mouseClick(b, Qt::LeftButton);
            return;
          }
          const std::size_t before = program.Ui().texts.size();
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);  // the field left empty
          keptOpen = dlg->isVisible();
          saidAtOpen.assign(program.Ui().texts.begin() + static_cast<std::ptrdiff_t>(before), program.Ui().texts.end());
          dlg->Password()->setFocus(Qt::TabFocusReason);
          progtest::TypeText(dlg->Password(), QStringLiteral("bbb"));
          QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        },
        [](COpenYearFileDlg* dlg) { return dlg->Operators()->count() > 0; });
    qvtest::WhenShown<CBackupDlg>(
        [&](CBackupDlg* dlg) {
          QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 恢复数据
          if (dlg->State().state == 11) QTest::keyClick(dlg, Qt::Key_Escape);
        },
        [](CBackupDlg* dlg) { return dlg->OkPushButton()->isEnabled(); });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据恢复")));
    QVERIFY2(qvtest::WaitFor([&] { return signInShown; }), "no sign-in after the restore");
    if (cancel) {
      QVERIFY2(qvtest::WaitFor([&] { return program.App().endedWith == 0; }), "the program went on after 取消");
      QVERIFY(!env.GetDatabase()->IsOpen());
    } else {
      QVERIFY(keptOpen);
      QCOMPARE(saidAtOpen, std::vector<std::string>{"操作员口令不正确！"});
      QVERIFY(qvtest::WaitFor([&] { return env.IsOpen(); }));
      QCOMPARE(QString::fromStdString(env.GetOperatorNo()), QStringLiteral("101"));
      QCOMPARE(program.App().endedWith, -1);
    }
    program.Stop();
  }

  // The three programs share one product number: an office's "2026.xyz" backup copied
  // into a unit's folder as "office_bmd.bak" is listed by the unit's program, but said to
  // be of another kind, and 恢复数据 refuses it naming both files; the year file stays.
  void anArchiveOfAnotherKindOfYearFileIsRefusedNamingBoth() {
    progtest::YearFileSpec spec;
    spec.variant = "xyz";
    spec.folder = dir_.File("home/Quvane数据/财政局");
    spec.unitName = "财政局";
    const std::string office = progtest::MakeYearFile(spec);
    QVERIFY(!office.empty());
    spec.variant = "bmd";
    spec.folder = dir_.File("home/Quvane数据/下属单位");
    spec.unitName = "下属单位";
    const std::string yearFile = progtest::MakeYearFile(spec);
    QVERIFY(!yearFile.empty());
    const std::string archive = spec.folder + "/office_bmd.bak";
    {
      CQvDatabase db;
      QVERIFY(OpenDatabase(&db, office));
      CQvMDBBak set(&db, BackupIdentity{26, 2026, "财政局", "管理员(101)", {}});
      QVERIFY(set.BackupToFile(archive));
    }
    progtest::ProgramFixture program(*home_, "bmd");
    QVERIFY(program.Start(yearFile, progtest::kAdministrator));
    program.Frame()->show();
    QVERIFY(qvtest::WaitExposed(program.Frame()));
    QCOMPARE(QString::fromStdString(GetSession()->Environment().GetDatabase()->GetName()), QString::fromStdString(yearFile));
    std::string hint;
    int state = -1;
    std::size_t saidBefore = 0;
    qvtest::WhenShown<CBackupDlg>(
        [&](CBackupDlg* dlg) {
          hint = HintShown(dlg);
          saidBefore = program.Ui().texts.size();
          QTest::mouseClick(dlg->OkPushButton(), Qt::LeftButton);  // 恢复数据
          state = dlg->State().state;
          if (const char* shots = std::getenv("QV_SHOT_DIR")) dlg->grab().save(QString(shots) + "/other-kind.png");
          QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
        },
        [](CBackupDlg* dlg) { return dlg->SourceList()->count() > 0; });
    QVERIFY(ChooseFromMenuBar(program.Frame()->menuBar(), QStringLiteral("数据恢复")));
    QVERIFY2(hint.find("这是一个可用备份件") == std::string::npos, hint.c_str());
    QVERIFY2(hint.find("原始数据文件名：" + office) != std::string::npos, hint.c_str());
    QCOMPARE(state, 10);
    const std::vector<std::string> said(program.Ui().texts.begin() + static_cast<std::ptrdiff_t>(saidBefore),
                                        program.Ui().texts.end());
    QCOMPARE(said, std::vector<std::string>{"备份件“" + archive + "”是从数据文件“" + office +
                                            "”备份的，\n它与当前年度数据文件“" + yearFile +
                                            "”不是同一类数据文件（“.xyz”与“.bmd”），\n不能用它恢复当前年度数据文件！"});
    QVERIFY(!std::filesystem::exists(yearFile + ".prerestore"));
    QCOMPARE(QString::fromStdString(SqlString(GetSession()->Environment().GetDatabase(), "Select RTrim(NA) From Systab")),
             QStringLiteral("下属单位"));
    program.Stop();
  }
};

QTEST_MAIN(BackupInProgramTest)
#include "backup_in_program_test.moc"
