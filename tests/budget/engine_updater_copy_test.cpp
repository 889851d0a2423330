/*
 * Exercises engine start-up, the launch of the updater and the copying of a year file against real
 * files in temporary folders and the current user's stored settings. Each engine test deletes the
 * DaoJet value before its first SetUpDaoEngine call, because both use the same key and the calls
 * behave differently depending on what the previous one stored. The updater tests write small
 * shell scripts, start them as child processes and wait for them to end. Where messages matter,
 * ScriptedServices collects them, and a test clears it between steps so that later checks see only
 * new ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "budget/budget_app.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/qv_reg_key.h"
#include "scripted_services.h"
#include "shell/app_startup.h"
#include "shell/engine_check.h"
#include "shell/updater_launch.h"
#include "shell/year_file_copy.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The last two parts match the 26 and "A4.6" passed to SetUpDaoEngine below; change them together,
// or Stored() looks under another key.
const char* kKey = "Software\\DoDezi\\26\\A4.6";

std::string Stored() {
  std::string v;
  if (!CQvRegKey().ReadString(RegRoot::CurrentUser, kKey, "DaoJet", v)) return "<none>";
  return v;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(EngineCheck, FirstStartMakesTheTestDatabaseAndLaterStartsOnlyReadIt) {
  ScriptedServices ui;
  TempDir folder;
  const std::string test = EngineTestDatabasePath(folder.Path().string());
  CQvRegKey().DeleteValue(RegRoot::CurrentUser, kKey, "DaoJet");
  EXPECT_TRUE(SetUpDaoEngine(26, "A4.6", folder.Path().string()));
  EXPECT_EQ(Stored(), "1");
  ASSERT_TRUE(fs::exists(test));
  // A later start opens it and writes nothing.
  const auto written = fs::last_write_time(test);
  const auto size = fs::file_size(test);
  // The pause lets a rewrite show up as a later modification time; without it, a quick second
  // write could carry the same stamp and pass unnoticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(SetUpDaoEngine(26, "A4.6", folder.Path().string()));
  EXPECT_EQ(Stored(), "1");
  EXPECT_EQ(fs::last_write_time(test), written);
  EXPECT_EQ(fs::file_size(test), size);
  EXPECT_TRUE(ui.shown.empty());
}

TEST(EngineCheck, FailureStoresZeroAndTheNextStartGoesOnAndTheOneAfterTestsAnew) {
  ScriptedServices ui;
  TempDir folder;
  const std::string test = EngineTestDatabasePath(folder.Path().string());
  CQvRegKey().DeleteValue(RegRoot::CurrentUser, kKey, "DaoJet");
  // Garbage at the test database's path makes the engine check fail without touching the engine
  // itself.
  std::ofstream(test) << "not a database";
  EXPECT_FALSE(SetUpDaoEngine(26, "A4.6", folder.Path().string()));
  EXPECT_EQ(ui.OnlyMessage(), "Access数据库引擎无法正常工作，请重新启动软件，系统会为您自动配置！");
  EXPECT_EQ(ui.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(Stored(), "0");
  EXPECT_FALSE(fs::exists(test));  // the next test makes a new one
  ui.Clear();
  // Nothing to reinstall here: the stored failure is cleared without a test.
  EXPECT_TRUE(SetUpDaoEngine(26, "A4.6", folder.Path().string()));
  EXPECT_EQ(Stored(), "1");
  // The missing file proves that this start ran no test. The next start finds "1" stored and no
  // database, so it makes one.
  EXPECT_FALSE(fs::exists(test));
  EXPECT_TRUE(SetUpDaoEngine(26, "A4.6", folder.Path().string()));
  EXPECT_TRUE(fs::exists(test));
  EXPECT_TRUE(ui.shown.empty());
}

// The path line is the program's folder without its file name, and no line feed follows the last
// line.
TEST(Updater, ParameterTextHasEightLinesAfterALeadingLineFeed) {
  CBudgetApp app;
  app.TakeIdentity();
  CQvAppStartup startup(app, "/opt/quvane/bin/qvbm");
  EXPECT_EQ(startup.UpdaterParameterText(), "\n/opt/quvane/bin\nQvbm\nQuvane部门预算软件\nA\n4.6\nA4.6\n48\n26");
}

TEST(Updater, StartedOnlyWhenInstalledAndExecutable) {
  TempDir dir;
  fs::create_directories(dir.File("bin"));
  CBudgetApp app;
  app.TakeIdentity();
  CQvAppStartup startup(app, dir.File("bin/qvbm"));
  EXPECT_EQ(startup.StartUpdater(), -1);  // not there

  std::string updater = dir.File("QvnUp");
  std::string out = dir.File("args.txt");
  // The script writes its working directory and first argument to a .tmp file and renames it at
  // the end, so args.txt only ever appears complete. The temporary stream closes at the end of the
  // statement, which matters because Linux refuses to execute a file still open for writing.
  std::ofstream(updater) << "#!/bin/sh\npwd > '" << out << ".tmp'\nprintf '%s' \"$1\" >> '" << out << ".tmp'\nmv '" << out
                         << ".tmp' '" << out << "'\n";
  EXPECT_EQ(startup.StartUpdater(), -1);  // not executable
  // This replaces the whole mode with 0700; the execute bit is what turns the refusal above into a
  // start.
  fs::permissions(updater, fs::perms::owner_all);
  pid_t pid = startup.StartUpdater();
  ASSERT_GT(pid, 0);
  int status = 0;
  // Waiting comes before reading, since the script runs alongside the test and args.txt may not
  // exist until it ends.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Expects the updater to run in its own folder, one level above bin, and to get the whole
  // parameter text as a single argument. The text's leading line feed leaves an empty line after
  // the pwd output.
  EXPECT_EQ(ReadFile(out), dir.Path().string() + "\n" + startup.UpdaterParameterText());
}

// The updater runs on the user's behalf at every start: a file that anybody but its owner
// (the super-user or this user) could have changed is never started.
TEST(Updater, NotStartedWhenSomeoneElseCouldChangeIt) {
  TempDir dir;
  fs::create_directories(dir.File("bin"));
  fs::create_directories(dir.File("elsewhere"));
  CBudgetApp app;
  app.TakeIdentity();
  CQvAppStartup startup(app, dir.File("bin/qvbm"));
  const std::string updater = dir.File("QvnUp");
  const std::string real = dir.File("elsewhere/QvnUp");
  for (const std::string& f : {updater, real}) {
    std::ofstream(f) << "#!/bin/sh\nexit 0\n";
    ::chmod(f.c_str(), 0755);
  }
  ::chmod(dir.File("elsewhere").c_str(), 0755);
  // Each case changes one condition and then restores it, so a refusal has a single cause and the
  // next case starts from the accepted state.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"its group may write it", [&] { ::chmod(updater.c_str(), 0775); }, [&] { ::chmod(updater.c_str(), 0755); }},
      {"everybody may write it", [&] { ::chmod(updater.c_str(), 0757); }, [&] { ::chmod(updater.c_str(), 0755); }},
      {"everybody may write its folder", [&] { ::chmod(dir.Path().c_str(), 0777); },
       [&] { ::chmod(dir.Path().c_str(), 0700); }},
      {"a link to a file in a folder everybody may write",
       [&] {
         fs::rename(updater, updater + ".kept");
         // The linked file itself keeps mode 0755; only its folder is opened up, so the check has
         // to follow the link and look at where the target lives.
         fs::create_symlink(real, updater);
         ::chmod(dir.File("elsewhere").c_str(), 0777);
       },
       [&] {
         ::chmod(dir.File("elsewhere").c_str(), 0755);
         fs::remove(updater);
         fs::rename(updater + ".kept", updater);
       }},
      {"another user's file",
       [&] {
         // 65534 serves here simply as an id that is neither the super-user's nor this user's.
         if (::geteuid() == 0) EXPECT_EQ(::chown(updater.c_str(), 65534, 65534), 0);
       },
       [&] {
         if (::geteuid() == 0) EXPECT_EQ(::chown(updater.c_str(), 0, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "another user's file" && ::geteuid() != 0) continue;  // only the super-user can give it away
    c.make();
    EXPECT_EQ(startup.StartUpdater(), -1) << c.what;
    c.undo();
  }
  // A link to a file nobody else may change, from a folder nobody else may change, starts.
  fs::rename(updater, updater + ".kept");
  // With the target's folder back at 0755, this start shows that the link alone was not the reason
  // for the refusal in the loop.
  fs::create_symlink(real, updater);
  const pid_t pid = startup.StartUpdater();
  ASSERT_GT(pid, 0);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
}

TEST(YearFileCopy, OnlineCopyOfAnOpenFileAndTheRememberedFolder) {
  ScriptedServices ui;
  TempDir dir;
  CQvDatabase db;
  ASSERT_TRUE(CreateDatabase(&db, dir.File("2006.bmd")));
  db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(1,1,'甲','乙')");
  // No copy has been made yet, so the proposal is a bare file name without a folder.
  EXPECT_EQ(ProposedCopyPath(db, "单位", "bmd"), "单位.bmd");

  fs::create_directories(dir.File("out"));
  std::string target = dir.File("out/单位.bmd");
  // An existing file at the target checks that a copy replaces it; opening the result as a
  // database further down would fail on the old text.
  std::ofstream(target) << "old";
  ASSERT_TRUE(CopyYearFile(db, target));
  EXPECT_EQ(ui.OnlyMessage(), "数据文件已拷贝到：\n" + target);
  // The folder of the last successful copy is kept while the name follows the new unit.
  EXPECT_EQ(ProposedCopyPath(db, "另一单位", "bmd"), dir.File("out") + "/另一单位.bmd");

  CQvDatabase copy;
  ASSERT_TRUE(OpenDatabase(&copy, target));
  EXPECT_EQ(SqlString(&copy, "SELECT Max(CSVAL) FROM SYSCSTAB WHERE CS=1"), "乙");
  // The copy was taken after the target row was written.
  EXPECT_EQ(SqlLong(&copy, "SELECT Count(*) FROM SYSCSTAB WHERE CS=9006 AND CSN=60"), 1);

  ui.Clear();
  // The folder "missing" is never created, so the copy cannot be written there.
  std::string nowhere = dir.File("missing/单位.bmd");
  EXPECT_FALSE(CopyYearFile(db, nowhere));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(ui.shown[0].text, "拷贝数据文件失败：\n" + nowhere + "\n原因：文件不存在或不能访问！");
  // A failed copy must not leave its partial file behind.
  EXPECT_FALSE(fs::exists(nowhere + ".qvpart"));
  std::string reason;
  // Copying an open database onto its own path is refused, with the cause handed back in reason.
  EXPECT_FALSE(CopyOpenDatabase(db, db.GetName(), reason));
  EXPECT_EQ(reason, "目标就是正在使用的数据文件");
}
