// A sign-in whose log or year file turns out unusable is refused with a message naming
// the file and the cause, and the dialog comes back; a damaged log is set aside, a
// locked one never.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "file_faults.h"
#include "foundation/db/sql_value.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "shell/sign_in_sequence.h"
#include "sign_in_fixture.h"
#include "sign_in_app.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;

namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SignInRefusalTest : public SignInFileTest {
 protected:
  // A year file 2026 in its own account folder.
  std::string YearFile(const std::string& folder) {
    fs::create_directories(dir_.File(folder));
    const std::string path = dir_.File(folder + "/2026.bmd");
    app_.MakeYearFile(path, 2026);
    return path;
  }
  static std::string LogOf(const std::string& year) { return fs::path(year).parent_path().string() + "/2026_bmd.slg"; }

  // Signs in on the file as the administrator; the dialog is cancelled when it comes
  // back. dialogs counts how often it was shown.
  SignInResult SignIn(const std::string& year, int& dialogs) {
    env_ = std::make_unique<CQvEnvironment>();
    log_ = std::make_unique<CQvOperationLog>(env_.get(), "bmd");
    dialogs = 0;
    SignInSteps steps;
    steps.rememberedChoice = [](SignInChoice&) { return false; };
    steps.saveSettings = [](const SignInChoice&) {};
    steps.runDialog = [&](SignInChoice& c) {
      if (++dialogs > 1) return false;
      c = {year, "101", ""};
      return true;
    };
    UseEnvironment(steps, app_, *env_, log_.get());
    return LoginAndOpen(app_, "", steps);
  }
  void SignOut() {
    log_->EndWork("");
    env_->Close();
    app_.SetYearDatabase(nullptr);
  }
  static std::vector<std::string> Leftovers(const std::string& folder, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path().string());
    return found;
  }

  SignInTestApp app_;
  std::unique_ptr<CQvEnvironment> env_;
  std::unique_ptr<CQvOperationLog> log_;
};

TEST_F(SignInRefusalTest, AnUnusableLogRefusesTheSignInAndTheDialogComesBack) {
  struct Case {
    const char* folder;
    // Prepares the fault after the year file (and, when logged is set, its log) exists;
    // returns what must live while the sign-in runs.
    bool logged;
    std::function<std::shared_ptr<void>(const std::string& year)> fault;
    std::function<std::string(const std::string& log)> message;
    MessageIcon icon = MessageIcon::Error;
    // Refused by the open of the year file itself (the dialog's own check refuses it
    // alike and stays open): the sign-in ends there.
    bool refusedByOpen = false;
  };
  const Case cases[] = {
      {"readonly-log", true,
       [](const std::string& year) {
         fs::permissions(LogOf(year), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return std::make_shared<testfaults::ScopedFileModes>();
       },
       [](const std::string& log) { return "无法使用操作日志文件“" + log + "”（文件是只读的）！"; }},
      // A folder that takes no new files is told before the log is looked at: the year
      // file itself could not be written (the engine writes its journal beside it).
      {"readonly-folder", false,
       [](const std::string& year) {
         fs::permissions(fs::path(year).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         return std::make_shared<testfaults::ScopedFileModes>();
       },
       [](const std::string& log) {
         return "Quvane账务数据文件不能是只读文件！\n年度数据文件所在的文件夹“" +
                fs::path(log).parent_path().string() + "”的属性是只读的！";
       },
       MessageIcon::Warning, true},
      {"damaged-year-file", true,
       [](const std::string& year) {
         testfaults::DamagePage(year, testfaults::RootPage(year, "SysCsTab"));
         return std::shared_ptr<void>();
       },
       [](const std::string& log) {
         const std::string year = fs::path(log).parent_path().string() + "/2026.bmd";
         return "年度数据文件“" + year + "”已损坏，不能使用（文件内部结构有错）！";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string year = YearFile(c.folder);
    int dialogs = 0;
    if (c.logged) {
      ASSERT_EQ(SignIn(year, dialogs), SignInResult::Done);
      SignOut();
    }
    services_.Clear();
    {
      std::shared_ptr<void> fault = c.fault(year);
      EXPECT_EQ(SignIn(year, dialogs), c.refusedByOpen ? SignInResult::Failed : SignInResult::Cancelled);
    }
    EXPECT_EQ(dialogs, c.refusedByOpen ? 1 : 2) << "back to the dialog after the refusal";
    EXPECT_EQ(services_.OnlyMessage(), c.message(LogOf(year)));
    EXPECT_EQ(services_.shown[0].icon, c.icon);
    EXPECT_FALSE(env_->GetDatabase()->IsOpen());
    EXPECT_EQ(app_.GetYearDatabase(), nullptr);
    EXPECT_FALSE(log_->GetDatabase()->IsOpen());
    EXPECT_TRUE(Leftovers(dir_.File(c.folder), ".new").empty());
    EXPECT_TRUE(Leftovers(dir_.File(c.folder), ".damaged").empty()) << "nothing set aside";
    fs::permissions(dir_.File(c.folder), fs::perms::owner_all);
  }
}

// Another holder has a lease on the year file (a file server's oplock): the sign-in waits
// until it is given back and opens the file to write, as a plain open would, instead of
// refusing it as read-only.
TEST_F(SignInRefusalTest, AYearFileUnderALeaseSignsInToWrite) {
  const std::string year = YearFile("leased");
  testfaults::LeaseHolder lease(year);
  if (!lease.Held()) GTEST_SKIP() << "no lease can be taken here (errno " << lease.Refusal() << ")";
  int dialogs = 0;
  EXPECT_EQ(SignIn(year, dialogs), SignInResult::Done);
  EXPECT_TRUE(services_.shown.empty()) << services_.OnlyMessage();
  ASSERT_TRUE(env_->GetDatabase()->IsOpen());
  EXPECT_EQ(sqlite3_db_readonly(env_->GetDatabase()->Handle(), "main"), 0);
  EXPECT_TRUE(lease.GaveBack());
  SignOut();
}

TEST_F(SignInRefusalTest, AFullDiskRefusesTheSignInWithoutLeavingAHalfMadeLog) {
  for (bool logged : {true, false}) {
    SCOPED_TRACE(logged ? "log exists" : "no log yet");
    const std::string folder = dir_.File(logged ? "full1" : "full2");
    fs::create_directories(folder);
    testfaults::FullDisk disk(folder);
    const std::string year = folder + "/2026.bmd";
    app_.MakeYearFile(year, 2026);
    int dialogs = 0;
    if (logged) {
      ASSERT_EQ(SignIn(year, dialogs), SignInResult::Done);
      SignOut();
    }
    disk.Fill();
    services_.Clear();
    EXPECT_EQ(SignIn(year, dialogs), SignInResult::Cancelled);
    EXPECT_EQ(dialogs, 2);
    const std::string expected = logged ? "无法使用操作日志文件“" + LogOf(year) + "”（磁盘已满）！"
                                        : "无法建立操作日志文件“" + LogOf(year) + "”（磁盘已满）！";
    EXPECT_EQ(services_.OnlyMessage(), expected);
    EXPECT_TRUE(Leftovers(folder, ".new").empty());
    EXPECT_EQ(fs::exists(LogOf(year)), logged);
  }
}

// A damaged log, or a sound database of another program in its place, is set aside,
// said for what it is, and the sign-in goes on with a new log.
TEST_F(SignInRefusalTest, ADamagedLogIsSetAsideAndTheSignInGoesOn) {
  const struct {
    const char* folder;
    std::function<void(const std::string& log)> spoil;
    const char* what;  // after the log's name
  } cases[] = {
      {"damaged-log",
       [](const std::string& log) { testfaults::DamagePage(log, testfaults::RootPage(log, "QvTask")); },
       "已损坏（文件内部结构有错）"},
      {"long-statement",
       [](const std::string& log) {
         sqlite3* db = nullptr;
         sqlite3_open(log.c_str(), &db);
         const std::string sql = "CREATE TABLE notes(x /*" + std::string(1 << 20, 'x') + "*/)";
         EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       },
       "不是本软件的日志文件（“notes”的结构语句太长，超过了32KB）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string year = YearFile(c.folder);
    int dialogs = 0;
    ASSERT_EQ(SignIn(year, dialogs), SignInResult::Done);
    SignOut();
    const std::string log = LogOf(year);
    c.spoil(log);
    services_.Clear();
    ASSERT_EQ(SignIn(year, dialogs), SignInResult::Done);
    EXPECT_EQ(dialogs, 1);
    const std::vector<std::string> aside = Leftovers(dir_.File(c.folder), ".damaged");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(services_.OnlyMessage(), "操作日志文件“" + log + "”" + c.what + "，已改名为“" + aside[0] +
                                           "”保存，并建立了新的日志文件！");
    EXPECT_EQ(SqlLong(log_->GetDatabase(), "Select Count(*) From QvLog"), 1);
    SignOut();
  }
}

// Another program holds the log locked: the sign-in waits, tries again, and reports;
// the log is never taken for a damaged one.
TEST_F(SignInRefusalTest, ALockedLogIsWaitedForAndReportedButNeverSetAside) {
  const std::string year = YearFile("busy");
  const std::string log = LogOf(year);
  int dialogs = 0;
  ASSERT_EQ(SignIn(year, dialogs), SignInResult::Done);
  SignOut();
  auto holdLog = [&] {
    static CQvDatabase held;  // open until the process ends
    try {
      held.Open(log, /*exclusive=*/true);
      return true;
    } catch (const CQvDbException&) {
      return false;
    }
  };
  {
    testfaults::LockHolder other(holdLog);
    ASSERT_TRUE(other.Holding());
    services_.Clear();
    EXPECT_EQ(SignIn(year, dialogs), SignInResult::Cancelled);
    EXPECT_EQ(services_.OnlyMessage(), "操作日志文件“" + log + "”正被别的程序锁定，暂时不能使用，请稍后再试！");
  }
  {
    testfaults::LockHolder briefly(holdLog, 2);
    ASSERT_TRUE(briefly.Holding());
    services_.Clear();
    EXPECT_EQ(SignIn(year, dialogs), SignInResult::Done);
    EXPECT_TRUE(services_.shown.empty());
    SignOut();
  }
  EXPECT_TRUE(Leftovers(dir_.File("busy"), ".damaged").empty());
}

// What killed programs left beside the year file goes at the next sign-in: work files
// of the program whose writer has ended. Files a person named like the work files of
// every earlier form stay, as do a work file whose writer in another process still works
// and the compaction's copies (a stale one is the compaction's own business).
TEST_F(SignInRefusalTest, TheSignInRemovesOnlyWhatKilledProgramsLeftBeside) {
  const std::string year = YearFile("leftovers");
  const std::string folder = fs::path(year).parent_path().string();
  const std::vector<std::string> left = {testwork::LeftOver(year, "restore"), testwork::LeftOver(year, "new"),
                                         testwork::LeftOver(LogOf(year), "new"),
                                         testwork::LeftOver(folder + "/单位20261216_2026_bmd.bak", "part")};
  testwork::LiveWriter writing(year, "new");
  ASSERT_FALSE(writing.Path().empty());
  std::vector<std::string> kept = {"2026.bmd_qvCopy", "2026_bmd.slg_qvCopy", "2025.bmd_qvCopy", "readme.new1"};
  for (const std::string& name : {"2026.bmd", "2026_bmd.slg", "单位20261216_2026_bmd.bak"})
    for (const std::string& shape : testwork::OldWorkFileShapes(name)) kept.push_back(shape);
  for (std::string& f : kept) {
    f = folder + "/" + f;
    std::ofstream(f) << "mine";
  }
  int dialogs = 0;
  ASSERT_EQ(SignIn(year, dialogs), SignInResult::Done);
  for (const std::string& f : left) EXPECT_FALSE(fs::exists(f)) << f;
  for (const std::string& f : kept) EXPECT_EQ(Contents(f), "mine") << f;
  EXPECT_TRUE(fs::exists(writing.Path()));
  SignOut();
}

}  // namespace
