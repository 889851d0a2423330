// Year data files that are empty, another program's, half-made, damaged or held by
// another program: refused with a message that names the file and the cause, never
// with an exception; and deletion refused while another program has the file open.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "file_faults.h"
#include "foundation/db/db_password.h"
#include "shell/book_folders.h"
#include "shell/new_year_file.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "shell/sign_in_sequence.h"
#include "shell/year_file_lock.h"
#include "sign_in_fixture.h"
#include "sign_in_app.h"

namespace fs = std::filesystem;

namespace {

// Makes year files in a subfolder for each case. The separation matters because ListYearFiles
// later looks through the parent folder of the bad file and must find nothing usable there, which
// a sound file left by another case would spoil.
class YearFileFaultTest : public SignInFileTest {
 protected:
  // A whole year file of the program at dir/sub/2026.bmd.
  std::string WholeFile(const std::string& sub) {
    fs::create_directories(dir_.File(sub));
    return MakeYearFile(sub + "/2026.bmd", 2026);
  }
  // A whole year file to which another tool added what the statement makes.
  std::string WholeFileWith(const std::string& sub, const std::string& sql) {
    const std::string p = WholeFile(sub);
    // Goes through the plain SQLite interface instead of CQvDatabase, as a foreign tool would, so
    // nothing of the program takes part in the change. The connection is closed before the path is
    // returned, leaving no handle on the file when the case opens it.
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    return p;
  }
};

// The three message builders stand for three verdicts: Damaged for content that cannot be read
// properly, Foreign for a file that is not a year file of this program, and Unusable for an
// obstacle beside a sound file.
std::string Damaged(const std::string& path, const std::string& cause) {
  return "年度数据文件“" + path + "”已损坏，不能使用（" + cause + "）！";
}
std::string Foreign(const std::string& path, const std::string& cause) {
  return "“" + path + "”不是本软件的年度数据文件（" + cause + "）！";
}

std::string Unusable(const std::string& path, const std::string& cause) {
  return "无法使用年度数据文件“" + path + "”（" + cause + "）！";
}

// Runs each bad file through the loud Open, the silent Open, the folder listing and the
// single-file test, and expects the same verdict from all of them.
TEST_F(YearFileFaultTest, BadFilesAreRefusedNamingTheFileAndTheCause) {
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the file's path
    // A function and not a fixed text, because the message contains the path, which is known only
    // after make has run.
    std::function<std::string(const std::string&)> message;
  };
  // The makers run one at a time inside the loop, not while this table is built. In the
  // long-statement case the filler alone is 1 << 20 = 1048576 characters, 32 times the 32 KB
  // (32768) named in the message.
  const Case cases[] = {
      {"empty",
       [&] {
         fs::create_directories(dir_.File("empty"));
         // The temporary stream creates the file and closes it at the end of the statement,
         // leaving a length of zero. That counts as foreign, whereas the 2000 letters of the next
         // case count as damaged.
         std::ofstream(dir_.File("empty/2026.bmd"));
         return dir_.File("empty/2026.bmd");
       },
       [](const std::string& p) { return Foreign(p, "文件是空的"); }},
      {"a text, no database",
       [&] {
         fs::create_directories(dir_.File("text"));
         std::ofstream(dir_.File("text/2026.bmd")) << std::string(2000, 'x');
         return dir_.File("text/2026.bmd");
       },
       [](const std::string& p) { return Damaged(p, "文件不是数据库格式"); }},
      {"another program's database",
       [&] {
         fs::create_directories(dir_.File("other"));
         sqlite3* db = nullptr;
         sqlite3_open(dir_.File("other/2026.bmd").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return dir_.File("other/2026.bmd");
       },
       [](const std::string& p) { return Foreign(p, "缺少数据表“SYSTAB”"); }},
      {"half made: the key and nothing else",
       [&] {
         fs::create_directories(dir_.File("half"));
         CQvDatabase db;
         // CreateDatabase alone adds no framework tables, so the file is refused for the missing
         // SYSTAB, just like a database of another program.
         EXPECT_TRUE(CreateDatabase(&db, dir_.File("half/2026.bmd")));
         return dir_.File("half/2026.bmd");
       },
       [](const std::string& p) { return Foreign(p, "缺少数据表“SYSTAB”"); }},
      {"another installation's key",
       [&] {
         // The password list outlives this call, so the usual list must be back before the maker
         // returns. Otherwise the file would open with its own key, and the later cases would run
         // under the wrong list.
         SetDbPasswords(DbPasswordList{"theirs", "", ""});
         std::string p = WholeFile("key");
         SetDbPasswords(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
         return p;
       },
       [](const std::string& p) { return Foreign(p, "数据库口令不符"); }},
      {"a trigger added by another tool",
       [&] { return WholeFileWith("trigger", "CREATE TRIGGER wipe AFTER UPDATE ON SYSTAB BEGIN DELETE FROM OPR; END"); },
       [](const std::string& p) { return Foreign(p, "含有本软件没有建立的触发器“wipe”"); }},
      {"a view added by another tool", [&] { return WholeFileWith("view", "CREATE VIEW who AS SELECT * FROM OPR"); },
       [](const std::string& p) { return Foreign(p, "含有本软件没有建立的视图“who”"); }},
      // Sound, but its statement is over the bound the schema is read with.
      {"a table of a 1 MB statement added by another tool",
       [&] { return WholeFileWith("long", "CREATE TABLE notes(x /*" + std::string(1 << 20, 'x') + "*/)"); },
       [](const std::string& p) { return Foreign(p, "“notes”的结构语句太长，超过了32KB"); }},
      {"damaged entity page",
       [&] {
         std::string p = WholeFile("systab");
         // Only the page found for this table is damaged, so the file still passes as a database
         // and the fault has to be found inside it; hence a different cause from the text file's.
         testfaults::DamagePage(p, testfaults::RootPage(p, "SYSTAB"));
         return p;
       },
       [](const std::string& p) { return Damaged(p, "文件内部结构有错"); }},
      {"damaged operator page",
       [&] {
         std::string p = WholeFile("opr");
         // The same damage in OPR must be found as well, so a check that reads SYSTAB alone is not
         // enough.
         testfaults::DamagePage(p, testfaults::RootPage(p, "OPR"));
         return p;
       },
       [](const std::string& p) { return Damaged(p, "文件内部结构有错"); }},
      // What stands under the name of the engine's journal beside a sound file is named.
      {"a pipe under its journal's name",
       [&] {
         std::string p = WholeFile("journal-pipe");
         // SQLite looks for a rollback journal under the database's name plus "-journal". Opening
         // a pipe for reading can block until a writer appears, so the kind of the entry has to be
         // learned without opening it that way.
         EXPECT_EQ(::mkfifo((p + "-journal").c_str(), 0600), 0);
         return p;
       },
       [](const std::string& p) { return Unusable(p, "回滚日志“" + p + "-journal”是一个命名管道（FIFO），不是普通文件"); }},
      {"a folder under its journal's name",
       [&] {
         std::string p = WholeFile("journal-folder");
         fs::create_directory(p + "-journal");
         return p;
       },
       [](const std::string& p) { return Unusable(p, "回滚日志“" + p + "-journal”是一个文件夹，不是普通文件"); }},
      {"a device under its journal's name",
       [&] {
         std::string p = WholeFile("journal-device");
         // The entry is a symbolic link, yet the expected message speaks of a device: the link is
         // followed and its target judged.
         fs::create_symlink("/dev/null", p + "-journal");
         return p;
       },
       [](const std::string& p) { return Unusable(p, "回滚日志“" + p + "-journal”是一个设备，不是普通文件"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    const std::string expected = c.message(path);
    // Drops what earlier cases showed, so that OnlyMessage answers for the following Open alone.
    services_.Clear();
    CQvEnvironment env;
    EXPECT_FALSE(env.Open(path, "101", true, "bmd"));
    EXPECT_EQ(services_.OnlyMessage(), expected);
    EXPECT_EQ(services_.shown.back().icon, MessageIcon::Error);
    EXPECT_TRUE(IsFileFault(env.LastOpenError()));
    env.Close();

    // Silently everywhere a folder is looked through.
    services_.Clear();
    // With the third argument false nothing is shown, but the text is still kept for
    // LastOpenErrorText. The operator number is empty this time, and the file's fault is reported
    // all the same.
    EXPECT_FALSE(env.Open(path, "", false, "bmd"));
    EXPECT_EQ(env.LastOpenErrorText(), expected);
    const std::string folder = fs::path(path).parent_path().string();
    // The filter opens each candidate silently, as a caller listing usable files would; the bad
    // file must drop out without a message, which the check of shown below confirms.
    EXPECT_TRUE(ListYearFiles(folder, "bmd", [](const std::string& p) {
                  CQvEnvironment probe;
                  return probe.Open(p, "101", false, "bmd");
                }).empty());
    EXPECT_FALSE(IsYearDataFile(path, "bmd"));
    EXPECT_TRUE(services_.shown.empty());
    EXPECT_TRUE(fs::exists(path)) << "a bad file is never touched";
  }
}

TEST_F(YearFileFaultTest, ARememberedBadFileLeadsToTheDialogAndANamedOneIsRefused) {
  const std::string config = dir_.File("config");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards old serves
  // only to tell whether the variable was set.
  const std::string kept = old ? old : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  fs::create_directories(dir_.File("acct"));
  const std::string bad = dir_.File("acct/2026.bmd");
  std::ofstream(bad).flush();
  ASSERT_TRUE(CQvEnvironment::SaveSessionSettings(bad, "101", "Qvbm", "A4.6", dir_.File(""), 1, 0));

  SignInTestApp app;
  CQvEnvironment env;
  // Filled with a marker so that the empty path and operator number checked below prove that the
  // dialog step ran and received a blank proposal.
  SignInChoice proposed{"x", "x", "x"};
  SignInSteps steps;
  // Stores what the dialog was offered, then returns false, which LoginAndOpen reports as
  // Cancelled.
  steps.runDialog = [&](SignInChoice& c) { return proposed = c, false; };
  UseEnvironment(steps, app, env, nullptr);
  // No path is named, so the remembered session is tried. Its file is empty, and the sign-in goes
  // on to the dialog without a message and without proposing that file.
  EXPECT_EQ(LoginAndOpen(app, "", steps), SignInResult::Cancelled);
  EXPECT_EQ(proposed.path, "");
  EXPECT_EQ(proposed.operatorNo, "");
  EXPECT_TRUE(services_.shown.empty());

  // The same file named outright gives Failed and one message.
  EXPECT_EQ(LoginAndOpen(app, bad, steps), SignInResult::Failed);
  EXPECT_EQ(services_.OnlyMessage(), Foreign(bad, "文件是空的"));

  if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

// A second program has the year file open: it cannot be deleted, from the sign-in
// dialog or from the new-year list, until that program has let it go.
TEST_F(YearFileFaultTest, AFileAnotherProgramHasOpenIsNotDeleted) {
  const std::string path = WholeFile("lock");
  // Agrees to every request, so a refused deletion cannot come from the administrator check.
  auto admin = [](const std::string&) { return true; };
  {
    testfaults::LockHolder other([&] {
      static CQvEnvironment held;  // stays open until the process ends
      return held.Open(path, "101", false, "bmd");
    });
    // Fatal, because without the other holder the deletions below would go through and prove
    // nothing.
    ASSERT_TRUE(other.Holding());
    // Each deletion asks for confirmation first, so a Yes is queued before each call and the
    // refusal comes from the file being in use.
    services_.QueueAnswer(Answer::Yes);
    EXPECT_FALSE(DeleteYearFile(path, admin));
    EXPECT_EQ(services_.LastMessage(), "删除数据文件失败，可能是别人正在使用该数据文件！");
    services_.QueueAnswer(Answer::Yes);
    EXPECT_FALSE(DeleteListedYearFile(dir_.File("lock"), "2026", "bmd", admin));
    EXPECT_EQ(services_.LastMessage(),
              "删除年度数据文件：\n" + dir_.File("lock") + "/2026.bmd\n失败，可能是别人正在使用该数据文件！");
    EXPECT_TRUE(fs::exists(path));
    // Several programs may work on it at once.
    CQvEnvironment mine;
    EXPECT_TRUE(mine.Open(path, "101", false, "bmd"));
  }
  // This program's own environment: deleting needs its hold changed, which succeeds
  // only while nobody else has the file.
  CQvEnvironment mine;
  ASSERT_TRUE(mine.Open(path, "101", false, "bmd"));
  {
    // Without the environment's own lock this request is a stranger to it and is refused. The next
    // one passes that lock, so the existing hold itself is changed to exclusive use.
    qvshell::CExclusiveYearFileUse beside(path);
    EXPECT_FALSE(beside.Granted()) << "the own open environment counts as a user";
    qvshell::CExclusiveYearFileUse own(path, &mine.YearFileLock());
    EXPECT_TRUE(own.Granted());
    CQvEnvironment another;
    // While own lives, opening fails with a message that calls the state temporary, not with one
    // of the file-fault texts. The exclusive use has to last until this check is done, hence the
    // enclosing block.
    EXPECT_FALSE(another.Open(path, "101", true, "bmd"));
    EXPECT_EQ(services_.LastMessage(), "年度数据文件“" + path + "”暂时不能打开（别人正在删除、恢复或整理该数据文件）！");
  }
  // DeleteYearFile gets only the path and not this environment's lock, so an open environment
  // would count as a user and the deletion would be refused.
  mine.Close();

  services_.Clear();
  services_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(DeleteYearFile(path, admin));
  EXPECT_EQ(services_.LastMessage(), "下列数据文件已被删除！\n\t" + path);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
