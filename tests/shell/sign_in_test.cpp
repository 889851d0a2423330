/*
 * Checks the shell's sign-in at two levels. The smaller rules (version stamp, calendar, password
 * skipping, paths and tree labels) are called directly, on a scratch year file where they need a
 * database. The sequence is driven through LoginAndOpen with a SignInSteps whose callbacks append
 * short texts to a Recorder, so a test can compare the order of steps as a list and replace single
 * callbacks to make a step fail. Messages are read back from ScriptedServices, which also supplies
 * the queued answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "other_program.h"
#include "scripted_services.h"
#include "shell/qv_environment.h"
#include "shell/period_calendar.h"
#include "shell/sign_in_rules.h"
#include "shell/sign_in_sequence.h"
#include "sign_in_app.h"
#include "stopping_person.h"
#include "temp_dir.h"

namespace {

// calls is declared before app because app is given its address in SetUp and has to be destroyed
// first. In the same way db goes before dir, the folder that holds its file.
class SignInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.AddStubs(&calls);
    path = dir.File("2026.bmd");
    app.MakeYearFile(path, 2026);
    ASSERT_TRUE(OpenDatabase(&db, path));
    calls.clear();
  }
  // Writes the two rows of the version stamp: row 1 has the format mark as its name and the
  // version as its value, row 2 the product text. The old rows are deleted first, so a loop can
  // stamp the same file repeatedly without leaving duplicates.
  void Stamp(const std::string& name, const std::string& value, const std::string& product) {
    CSysParam p(&db);
    p.DeleteCode(kVersionStampCode);
    CSysParam row;
    row.Set(kVersionStampCode, 1, name, value);
    p.Insert(row);
    row.Set(kVersionStampCode, 2, "", product);
    p.Insert(row);
  }

  std::vector<std::string> calls;
  SignInTestApp app;
  TempDir dir;
  std::string path;
  CQvDatabase db;
  ScriptedServices ui;
};

TEST_F(SignInTest, VersionCheckRefusesNewerAndAsksForOlder) {
  struct Case {
    std::string value, product;
    std::vector<Answer> answers;
    bool accepted;
    std::string message;
  };
  // The program is at major 7, minor 48 here. The major number decides first: 8 with minor 0 is
  // newer, and 6 with minor 99 is older although 99 exceeds 48. Blanks and tabs both separate the
  // two numbers. An older file is taken on Yes, while No and Cancel both refuse it.
  const std::vector<Case> cases = {
      {"7   49", "新版", {}, false, "这是高版本软件“新版”创建的数据文件,不能打开！"},
      {"8   0", "新版", {}, false, "这是高版本软件“新版”创建的数据文件,不能打开！"},
      {"7   47", "旧版", {Answer::Yes}, true, "这是低版本软件“旧版”创建的数据文件，要升级数据吗？"},
      {"7   47", "旧版", {Answer::No}, false, "这是低版本软件“旧版”创建的数据文件，要升级数据吗？"},
      {"7   47", "旧版", {Answer::Cancel}, false, "这是低版本软件“旧版”创建的数据文件，要升级数据吗？"},
      {"6\t  99", "旧版", {Answer::Yes}, true, "这是低版本软件“旧版”创建的数据文件，要升级数据吗？"},
      {"7   48", "同版", {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Stamp("0", c.value, c.product);
    ui.Clear();
    for (Answer a : c.answers) ui.QueueAnswer(a);
    EXPECT_EQ(AcceptFileVersion(ReadVersionStamp(db), app.GetMajorVersion(), app.GetMinorVersion()), c.accepted);
    EXPECT_EQ(ui.LastMessage(), c.message);
  }
}

TEST_F(SignInTest, FileWithoutStampAsksWithEmptyProductAndOtherFormatIsNoted) {
  // With both rows gone the reader answers -1 for the mark and the major number. Since -1 is below
  // 7 the file counts as older, and the question is asked with nothing between the quotes.
  CSysParam(&db).DeleteCode(kVersionStampCode);
  FileVersionStamp none = ReadVersionStamp(db);
  EXPECT_EQ(none.formatMark, -1);
  EXPECT_EQ(none.major, -1);
  ui.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(AcceptFileVersion(none, 7, 48));
  EXPECT_EQ(ui.OnlyMessage(), "这是低版本软件“”创建的数据文件，要升级数据吗？");

  // Mark 1 with the current version leads to a note, not a question, so no answer is queued;
  // OnlyMessage also shows that the version question was not asked.
  Stamp("1", "7   48", "x");
  ui.Clear();
  EXPECT_TRUE(AcceptFileVersion(ReadVersionStamp(db), 7, 48));
  EXPECT_EQ(ui.OnlyMessage(), "此文件中的数据原来是SQL Server数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使用！");
}

TEST_F(SignInTest, StampWritesVersionAndProductText) {
  Stamp("1", "7   12", "quvane部门预算软件（a4.6.48版）");
  StampYearFileVersion(db, app);
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=9133 And CSN=1"), "7   48");
  // The mark went in as 1 and comes out as 0, the value that brings up no format note when the
  // stamp is next read.
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsNa) From SysCsTab Where CS=9133 And CSN=1"), "0");
  // A product text that differs only in case is kept as it is.
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=9133 And CSN=2"), "quvane部门预算软件（a4.6.48版）");

  Stamp("0", "7   12", "Quvane财务软件（A4.5.3版）");
  StampYearFileVersion(db, app);
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=9133 And CSN=2"), "Quvane部门预算软件（A4.6.48版）");
  // A missing row 2 is written anew, and the count of 2 below shows that stamping again added no
  // duplicate.
  CSysParam(&db).Delete(kVersionStampCode, 2);
  StampYearFileVersion(db, app);
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=9133 And CSN=2"), "Quvane部门预算软件（A4.6.48版）");
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=9133"), 2);
}

TEST_F(SignInTest, CalendarRebuiltUnlessItHoldsThirteenDates) {
  EXPECT_FALSE(EnsureWholeCalendar(db, 2026));
  // Seven digits are no date. There are still thirteen rows, so the check has to read the values
  // as well as count them.
  db.Execute("Update SysCsTab Set CsVal='2026121' Where CS=4 And CSN=12");
  EXPECT_TRUE(EnsureWholeCalendar(db, 2026));
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=12"), "20261201");
  // Here the thirteen dates are good but a fourteenth row is present, which the rebuild has to
  // remove.
  db.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,14,'x','20270101')");
  EXPECT_TRUE(EnsureWholeCalendar(db, 2026));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=4"), 13);
}

TEST(SignInRules, PasswordSkippedOnlyForTheSameOperatorOnTheSameFile) {
  // The second case writes the same file with a "./" in its path, so paths are compared as files,
  // not as texts. Anything typed, or a non-empty third field in the chosen operator, brings the
  // password check back.
  SignedInOperator before{"102", "张三", "", "/d/账套/2026.bmd"};
  struct Case {
    SignedInOperator chosen;
    std::string typed;
    bool skip;
  } cases[] = {
      {{"102", "张三", "", "/d/账套/2026.bmd"}, "", true},
      {{"102", "张三", "", "/d/账套/./2026.bmd"}, "", true},
      {{"102", "张三", "", "/d/账套/2026.bmd"}, "x", false},
      {{"103", "张三", "", "/d/账套/2026.bmd"}, "", false},  // same name, other operator
      {{"102", "张三", "", "/d/别的/2026.bmd"}, "", false},  // same operator, other file
      {{"102", "张三", "h", "/d/账套/2026.bmd"}, "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MaySkipPassword(before, c.chosen, c.typed), c.skip) << c.chosen.number;
  EXPECT_FALSE(MaySkipPassword({}, {}, ""));  // nobody signed in before
}

TEST(SignInRules, OperatorItemProposed) {
  const std::vector<std::string> three = {"101 管理员", "102 张三", "103 李四"};
  // The answer is an index into the list: 102 is found at 1. An unknown number falls back to the
  // second entry, or to -1 when there is just one; an empty number proposes the first entry, or -1
  // for an empty list.
  EXPECT_EQ(ChooseOperatorItem(three, "102"), 1);
  EXPECT_EQ(ChooseOperatorItem(three, "105"), 1);
  EXPECT_EQ(ChooseOperatorItem(three, ""), 0);
  EXPECT_EQ(ChooseOperatorItem({"101 管理员"}, "105"), -1);
  EXPECT_EQ(ChooseOperatorItem({}, ""), -1);
}

TEST(SignInRules, DataRootAndYearFileParts) {
  EXPECT_EQ(SignInDataRoot("/home/u/Quvane数据/", "/home/u/Quvane数据/甲/2026.bmd"), "/home/u/Quvane数据");
  EXPECT_EQ(SignInDataRoot("/home/u/Quvane数据", "/srv/账套/2026.bmd"), "/srv/账套");
  // Apart from case the root is a text prefix of this path, yet 数据x is another folder, so a match
  // has to end at a separator.
  EXPECT_EQ(SignInDataRoot("/home/u/quvane数据", "/home/u/Quvane数据x/2026.bmd"), "/home/u/Quvane数据x");
  EXPECT_EQ(SignInDataRoot("/home/u/Quvane数据/", ""), "/home/u/Quvane数据");
  EXPECT_EQ(FolderOfYearFile("/srv/账套/2026.bmd", "bmd"), "/srv/账套");
  EXPECT_EQ(YearOfYearFile("/srv/账套/2026.bmd", "bmd"), "2026");
}

TEST(SignInRules, TreeLabelsFollowTheExistingPath) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "甲单位" / "子");
  std::ofstream(dir.Path() / "甲单位" / "2026.BMD") << "x";
  std::ofstream(dir.Path() / "甲单位" / "notes.txt") << "x";
  const std::string root = dir.Path().string();
  using V = std::vector<std::string>;
  EXPECT_EQ(TreeLabelsForPath(root, root + "/甲单位/2026.BMD", "bmd"), (V{root, "甲单位", "2026 年"}));
  // The walk stops at the first missing part: 无 does not exist, so 子 is the last label and the
  // year file named below it gets none.
  EXPECT_EQ(TreeLabelsForPath(root + "/", root + "/甲单位/子/无/2026.bmd", "bmd"), (V{root, "甲单位", "子"}));
  EXPECT_EQ(TreeLabelsForPath(root, root + "/甲单位/notes.txt", "bmd"), (V{root, "甲单位"}));
  EXPECT_EQ(TreeLabelsForPath(root, "/elsewhere/2026.bmd", "bmd"), V{});
}

// ---- the sequence ----

struct Recorder {
  std::vector<std::string> steps;
  // Builds callbacks that record into this Recorder, which therefore has to outlive the returned
  // steps. again is answered unchanged throughout, even after a recorded close. opens lists the
  // results of successive openFile calls; once it is used up, opens succeed, so {false} fails just
  // the first.
  SignInSteps Steps(CQvDatabase* db, bool again, bool dialogOk, std::vector<bool> opens) {
    SignInSteps s;
    auto rec = [this](std::string what) { return [this, what] { steps.push_back(what); }; };
    s.isYearFileOpen = [again] { return again; };
    s.currentChoice = [] { return SignInChoice{"/old/2025.bmd", "102", "/old"}; };
    s.rememberedChoice = [this](SignInChoice& c) {
      steps.push_back("remembered");
      c = {"/r/2026.bmd", "101", "/r"};
      return true;
    };
    s.closeYearFile = rec("close");
    s.runDialog = [this, dialogOk](SignInChoice& c) {
      // The path is recorded before it is replaced, so the log tells which file the dialog
      // proposed. A cancelled dialog leaves the choice as it came.
      steps.push_back("dialog " + c.path);
      if (dialogOk) c = {"/new/2026.bmd", "101", "/new"};
      return dialogOk;
    };
    s.openFile = [this, opens](const SignInChoice& c) mutable {
      steps.push_back("open " + c.path);
      bool ok = opens.empty() ? true : opens.front();
      if (!opens.empty()) opens.erase(opens.begin());
      return ok;
    };
    s.rekey = rec("rekey");
    s.convertPasswords = rec("passwords");
    s.takeSettingsAndRights = [this](const SignInChoice&) { steps.push_back("rights"); };
    s.saveSettings = [this](const SignInChoice& c) { steps.push_back("remember " + c.operatorNo); };
    s.startWork = [this] { return steps.push_back("work"), true; };
    s.updateTitle = rec("title");
    // openFile opens nothing, so the calendar and stamp work is done on the fixture's database
    // whatever path was chosen.
    s.yearDatabase = [db] { return db; };
    s.year = [] { return 2026; };
    s.placeTemplateBox = rec("place");
    s.loadWindowState = [this](CQvDataType& m) { steps.push_back(std::to_string(m.GetModuleId()) + " state"); };
    s.refreshWindow = [this](CQvDataType& m) { steps.push_back(std::to_string(m.GetModuleId()) + " refresh"); };
    s.showTemplateBox = rec("show");
    s.autoBackup = rec("backup");
    s.signedOut = rec("signed out");
    s.endProgram = [this](int code) { steps.push_back("end " + std::to_string(code)); };
    return s;
  }
};

TEST_F(SignInTest, StepsAfterTheDialogRunInTheirOrder) {
  Recorder r;
  std::vector<std::string>& order = r.steps;
  // The stubs record their table opening; it goes into the order before the window steps.
  SignInSteps steps = r.Steps(&db, false, true, {});
  // The original callback is kept and called from its replacement. The module's stub has just
  // recorded its table opening, so calls.back() is for example "12 open" and lands right before
  // "12 state".
  auto state = steps.loadWindowState;
  steps.loadWindowState = [&](CQvDataType& m) {
    order.push_back(calls.back());
    state(m);
  };
  db.Execute("Delete From SysCsTab Where CS=4 And CSN=13");
  // close is recorded although no year file was open at the start. Modules are finished one at a
  // time, 12, then 3, then 1: open, state, refresh.
  EXPECT_EQ(LoginAndOpen(app, "", steps), SignInResult::Done);
  EXPECT_EQ(order, (std::vector<std::string>{"remembered", "close", "dialog /r/2026.bmd", "open /new/2026.bmd",
                                             "rekey", "passwords", "rights", "remember 101", "work", "title",
                                             "place", "12 open", "12 state", "12 refresh", "3 open", "3 state",
                                             "3 refresh", "1 open", "1 state", "1 refresh", "show", "backup"}));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=4"), 13);
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=9133 And CSN=1"), app.GetVersionStamp());
}

TEST_F(SignInTest, CancelAndFailedOpens) {
  // again says whether a file was open before. With one, a failed open ends the program with a
  // message naming the path; without one, the result is Failed and the sequence itself shows
  // nothing. In the third row the dialog is cancelled, and the single open result belongs to going
  // back to /old/2025.bmd.
  struct Case {
    bool again, dialogOk;
    std::vector<bool> opens;
    SignInResult result;
    std::string lastStep;
    std::string message;
    SignInOccasion occasion = SignInOccasion::Ordinary;
  } cases[] = {
      {false, false, {}, SignInResult::Cancelled, "dialog /r/2026.bmd", ""},
      {false, true, {false}, SignInResult::Failed, "open /new/2026.bmd", ""},
      {true, false, {true}, SignInResult::Done, "backup", ""},
      {true, false, {false}, SignInResult::Ended, "end 0", "无法打开年度数据文件“/old/2025.bmd”，程序将退出！"},
      {true, true, {false}, SignInResult::Ended, "end 0", "无法打开年度数据文件“/new/2026.bmd”，程序将退出！"},
      // After a restore the file open before is gone: 取消 takes nothing up again, it ends.
      {true, false, {true}, SignInResult::Ended, "end 0", "", SignInOccasion::AfterRestore},
      {true, true, {true}, SignInResult::Done, "backup", "", SignInOccasion::AfterRestore},
  };
  for (const Case& c : cases) {
    Recorder r;
    ui.Clear();
    SignInSteps steps = r.Steps(&db, c.again, c.dialogOk, c.opens);
    steps.occasion = c.occasion;
    EXPECT_EQ(LoginAndOpen(app, "", steps), c.result);
    EXPECT_EQ(r.steps.back(), c.lastStep);
    EXPECT_EQ(ui.LastMessage(), c.message);
    if (c.again && !c.dialogOk && c.result == SignInResult::Done) {
      EXPECT_NE(std::find(r.steps.begin(), r.steps.end(), "open /old/2025.bmd"), r.steps.end());
    }
    if (c.occasion == SignInOccasion::AfterRestore && !c.dialogOk)
      EXPECT_EQ(std::find(r.steps.begin(), r.steps.end(), "open /old/2025.bmd"), r.steps.end());
  }
}

// The log cannot be had (or the year file fails while it is brought into service): the
// sign-in is refused, the file closed and the dialog comes back on the same choice.
TEST_F(SignInTest, RefusedSignInBringsTheDialogBack) {
  struct Case {
    bool again;
    int refusals;  // how many starts of work fail
    SignInResult result;
    std::string lastStep;
  } cases[] = {
      {false, 1, SignInResult::Cancelled, "dialog /new/2026.bmd"},
      {true, 1, SignInResult::Done, "backup"},  // the previous file comes back into service
      {true, 2, SignInResult::Ended, "end 0"},  // ... or not: the program ends
  };
  for (const Case& c : cases) {
    Recorder r;
    ui.Clear();
    SignInSteps steps = r.Steps(&db, c.again, true, {});
    int dialogs = 0;
    auto dialog = steps.runDialog;
    // The recorder's dialog runs first, so both showings are logged; the counter then accepts the
    // first and cancels the second.
    steps.runDialog = [&](SignInChoice& choice) { return dialog(choice) && ++dialogs == 1; };
    int starts = 0;
    // With refusals 1 the first call compares 1 > 1, which is false, and the second 2 > 1, which
    // is true.
    steps.startWork = [&] { return r.steps.push_back("work"), ++starts > c.refusals; };
    steps.endWork = [&] { r.steps.push_back("end work"); };
    steps.takeSettingsAndRights = [&](const SignInChoice&) { app.SetRightsText("0006 "); };
    std::string rightsWhenSignedOut = "-";
    steps.signedOut = [&] {
      r.steps.push_back("signed out");
      rightsWhenSignedOut = app.GetRightsText();
    };
    EXPECT_EQ(LoginAndOpen(app, "", steps), c.result);
    EXPECT_EQ(r.steps.back(), c.lastStep);
    EXPECT_EQ(dialogs, 2);
    // This finds the first start of work, which is refused in all three cases; the close and the
    // sign-out must follow at once, with no step between.
    const auto refused = std::find(r.steps.begin(), r.steps.end(), "work");
    ASSERT_NE(refused, r.steps.end());
    EXPECT_EQ(*(refused + 1), "close") << "the refused file is closed";
    EXPECT_EQ(*(refused + 2), "signed out") << "the windows say no one is signed in";
    EXPECT_EQ(rightsWhenSignedOut, "") << "the refused operator's rights are dropped";
    EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "end work"), 0) << "no work was started";
  }

  // A database error after the work started: the task ends, the file closes, and why is shown.
  Recorder r;
  ui.Clear();
  SignInSteps steps = r.Steps(&db, false, true, {});
  int dialogs = 0;
  auto dialog = steps.runDialog;
  steps.runDialog = [&](SignInChoice& choice) { return dialog(choice) && ++dialogs == 1; };
  steps.endWork = [&] { r.steps.push_back("end work"); };
  // Placing the template box comes after work in the order, so the failure falls when a started
  // task has to be ended.
  steps.placeTemplateBox = [] { throw CQvDbException("database disk image is malformed", 11); };
  EXPECT_EQ(LoginAndOpen(app, "", steps), SignInResult::Cancelled);
  EXPECT_EQ(ui.OnlyMessage(), "年度数据文件“" + path + "”已损坏，不能使用（database disk image is malformed）！");
  const auto ended = std::find(r.steps.begin(), r.steps.end(), "end work");
  ASSERT_NE(ended, r.steps.end());
  EXPECT_EQ(*(ended + 1), "close");
  EXPECT_EQ(*(ended + 2), "signed out");
}

// A module refuses the file while opening its tables (an old file it cannot convert):
// what the sign-in wrote before (the calendar, the version stamp, the tables of the
// modules before it) goes with the refusal, and the file is as it was, byte for byte.
TEST_F(SignInTest, AFileAModuleRefusesIsLeftAsItWas) {
  CSysParam(&db).Delete(kVersionStampCode, 2);           // as an older program left it
  db.Execute("Delete From SysCsTab Where CS=4 And CSN=13");  // a calendar to make whole
  // The first module succeeds and creates a table; the third writes a row and then throws. Both
  // writes have to go, not just those of the module that failed.
  app.modules[0]->onOpenTables = [](CQvDatabase& year) { year.Execute("Create Table NeuTab(A LONG)"); };
  app.modules[2]->onOpenTables = [](CQvDatabase& year) {
    year.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,55,'','3')");
    throw CQvDbException("4.2数据文件升级失败，数据文件没有改变（表“YsDep”，806）");
  };
  const auto bytes = [this] {
    db.Close();  // the file read whole, then the engine's own descriptor again
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    EXPECT_TRUE(OpenDatabase(&db, path));
    return all;
  };
  // Taken after the two deletions above, which belong to the file's state before the sign-in.
  const std::string before = bytes();
  Recorder r;
  SignInSteps steps = r.Steps(&db, false, true, {});
  int dialogs = 0;
  auto dialog = steps.runDialog;
  steps.runDialog = [&](SignInChoice& choice) { return dialog(choice) && ++dialogs == 1; };
  EXPECT_EQ(LoginAndOpen(app, "", steps), SignInResult::Cancelled);
  EXPECT_NE(ui.OnlyMessage().find("数据文件没有改变"), std::string::npos) << ui.OnlyMessage();
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=9133 And CSN=2"), 0);
  EXPECT_TRUE(bytes() == before) << "the refused file was changed";
}

// 取消 at the wait for another program that holds the year file is the person's choice:
// one message of what did not happen, with the information picture, wherever the sign-in
// waits (the file's look, its final open, bringing it into service); the dialog comes back.
TEST_F(SignInTest, AStoppedWaitIsToldAsThePersonsChoiceAndTheDialogComesBack) {
  {
    testfaults::OtherProgram other(path);
    ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
    testfaults::StoppingPerson person;
    CQvEnvironment env;
    EXPECT_FALSE(env.Open(path, "101", true, "bmd"));
    env.Close();
    EXPECT_EQ(person.Stops(), 1);
    EXPECT_EQ(env.LastOpenError(), openerr::kStopped);
    ASSERT_EQ(ui.shown.size(), 1u);
    // The open only reads: nothing of the file was read, and nothing was to be written.
    EXPECT_EQ(ui.shown[0].text, "操作已取消，数据没有读取。");
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(other.Run("ROLLBACK"), "ok");
  }
  // First round: openFile fails once and openStopped says why. Second round: the open succeeds and
  // the cancellation arrives as an exception from placing the template box. In both, the second
  // dialog leads to Done.
  for (const bool atOpen : {true, false}) {
    Recorder r;
    ui.Clear();
    SignInSteps steps = r.Steps(&db, false, true, atOpen ? std::vector<bool>{false, true} : std::vector<bool>{});
    int dialogs = 0;
    auto dialog = steps.runDialog;
    steps.runDialog = [&](SignInChoice& choice) { return dialog(choice) && ++dialogs <= 2; };
    int stops = atOpen ? 1 : 0;
    // True for the first call when stops is 1, false from then on. Without this answer a failed
    // open with no earlier file would end as Failed, as in CancelAndFailedOpens.
    steps.openStopped = [&] { return stops-- > 0; };
    int places = 0;
    steps.placeTemplateBox = [&] {
      if (!atOpen && places++ == 0) throw CQvDbException("操作已取消，修改没有写入。", CQvDbException::kCancelledCode);
    };
    EXPECT_EQ(LoginAndOpen(app, "", steps), SignInResult::Done) << atOpen;
    EXPECT_EQ(dialogs, 2) << atOpen;
    if (atOpen) {
      EXPECT_TRUE(ui.shown.empty());  // the open said it (above)
    } else {
      ASSERT_EQ(ui.shown.size(), 1u);
      EXPECT_EQ(ui.shown[0].text, "操作已取消，修改没有写入。");
      EXPECT_EQ(ui.shown[0].icon, MessageIcon::Information);
    }
  }
}

TEST_F(SignInTest, NamedFileThatDoesNotOpenEndsBeforeTheDialog) {
  Recorder r;
  SignInSteps steps = r.Steps(&db, false, true, {});
  // A named file that fails is not replaced by the remembered choice or a dialog; the empty log
  // shows that nothing was closed either.
  steps.openNamedFile = [](const std::string&, SignInChoice&) { return false; };
  EXPECT_EQ(LoginAndOpen(app, "/x/2026.bmd", steps), SignInResult::Failed);
  EXPECT_TRUE(r.steps.empty());
}

}  // namespace
