// The program signs in over and over, alternately on two year files, and is killed at a
// random moment: after every kill each file keeps its version stamp whole (a fresh
// sign-in asks no upgrade question), every work task of the log has its first row,
// and the remembered file, operator and data root belong together.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "budget/budget_app.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "kill_at_random.h"
#include "scripted_services.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "shell/sign_in_rules.h"
#include "shell/sign_in_sequence.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Account {
  std::string root;  // the data root the sign-in remembers
  std::string file;
  std::string operatorNo;
};

// Signs in as the program does after its dialog, then signs out again. False when the
// sign-in was refused.
bool SignInAndOut(CQvApp& app, const Account& a) {
  CQvEnvironment env;
  CQvOperationLog log(&env, "bmd");
  SignInSteps steps;
  steps.rememberedChoice = [](SignInChoice&) { return false; };
  steps.runDialog = [&a](SignInChoice& c) {
    c = {a.file, a.operatorNo, a.root};
    return true;
  };
  UseEnvironment(steps, app, env, &log);
  if (LoginAndOpen(app, "", steps) != SignInResult::Done) return false;
  log.EndWork("");
  env.Close();
  app.SetYearDatabase(nullptr);
  return true;
}

// Signs in on the accounts in turn for ever, from the first one given; says so on
// `ready` after the first sign-in. Never returns.
[[noreturn]] void SignInForEver(CQvApp& app, const Account (&accounts)[2], int first, int ready) {
  HeadlessServices quiet;  // nobody answers: the sign-ins must ask nothing
  InstallServices(&quiet);
  for (int n = first;; ++n) {
    if (!SignInAndOut(app, accounts[n % 2])) ::_exit(2);
    if (n == first) {
      const char byte = 1;
      (void)!::write(ready, &byte, 1);
      ::close(ready);
    }
  }
}

// What is wrong with the stamp of a year file ("" when it is whole).
std::string StampFault(const std::string& file, const CQvApp& app) {
  CQvDatabase db;
  if (!OpenDatabase(&db, file)) return "cannot open";
  if (SqlLong(&db, "Select Count(*) From SysCsTab Where Cs=9133 And CsN=1") != 1) return "row 1 not once";
  if (SqlLong(&db, "Select Count(*) From SysCsTab Where Cs=9133 And CsN=2") != 1) return "row 2 not once";
  const FileVersionStamp stamp = ReadVersionStamp(db);
  if (stamp.formatMark != 0 || CompareFileVersion(stamp, app.GetMajorVersion(), app.GetMinorVersion()) !=
                                   VersionVerdict::Same)
    return "another version";
  if (stamp.productText != ProductVersionText(app)) return "another product text";
  return {};
}

// Work tasks of the log without their "开始工作" row.
long TasksWithoutBeginning(const std::string& log) {
  CQvDatabase db;
  if (!fs::exists(log) || !OpenDatabase(&db, log)) return 0;
  return SqlLong(&db,
                 "Select Count(*) From QvTask Where nTask Not In "
                 "(Select nTask From QvLog Where sNote Like '*开始工作')");
}

}  // namespace

TEST(SignInKill, EveryWriteOfTheSignInIsWholeAfterAKill) {
  TempDir dir;
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();
  Account accounts[2] = {{dir.File("甲"), dir.File("甲/2026.bmd"), "101"},
                         {dir.File("乙"), dir.File("乙/2026.bmd"), "102"}};
  ScriptedServices services;
  for (const Account& a : accounts) {
    fs::create_directories(a.root);
    {
      CQvDatabase db;
      ASSERT_TRUE(CreateDatabase(&db, a.file));
      app.CreateNewYearFile(db, 2026);
    }
    ASSERT_TRUE(SignInAndOut(app, a));  // a year file in use, with its log
  }
  ASSERT_TRUE(services.shown.empty());

  std::mt19937 random(20260115);
  int runs = 0, broken = 0, asked = 0, headless = 0, mixed = 0, failedFirst = 0;
  // 15 kills always, however slow the machine; more, up to 100, while 8 seconds last.
  constexpr int kAlways = 15;
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (runs < kAlways || (runs < 100 && std::chrono::steady_clock::now() < stop)) {
    ++runs;
    const bool signedIn = testfaults::KillAtRandom(
        [&](int ready) { SignInForEver(app, accounts, runs % 2, ready); }, 60000, random);
    if (!signedIn) {
      ++failedFirst;  // the first sign-in failed: nothing below would mean anything
      break;
    }

    for (const Account& a : accounts) {
      const std::string fault = StampFault(a.file, app);
      if (!fault.empty()) {
        ++broken;
        ADD_FAILURE() << a.file << ": " << fault << " after kill " << runs;
      }
      // The check of the sign-in dialog: the file's version is this program's.
      CQvEnvironment env;
      services.Clear();
      if (CheckSignIn(env, app, a.file, a.operatorNo, "", {}) != SignInFocus::None || !services.shown.empty()) ++asked;
      headless += TasksWithoutBeginning(fs::path(a.file).parent_path() / "2026_bmd.slg") > 0 ? 1 : 0;
    }
    std::string file, operatorNo, root;
    int mode = 0, style = 0;
    if (CQvEnvironment::LoadSessionSettings(file, operatorNo, app.GetInternalName(), app.GetVersionName(), root, mode,
                                            style)) {
      bool belongs = false;
      for (const Account& a : accounts)
        belongs = belongs || (file == a.file && operatorNo == a.operatorNo && root == a.root);
      mixed += belongs ? 0 : 1;
    }
  }
  EXPECT_EQ(failedFirst, 0);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(headless, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_GE(runs, kAlways);  // not cut short by a failed first sign-in
  std::cout << runs << " kills during sign-ins\n";
}
