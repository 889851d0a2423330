/*
 * Checks the making, listing and deleting of year data files in an account folder. The rule tests
 * call the small functions for years, folders and dates directly. The others run CreateYearFileIn
 * with queued answers: the first agrees to the creation and, where an earlier year exists, the
 * second decides on the carry-over. Several tests disturb the work with a lock held by another
 * program, a full disk, or a child process killed on the way, and expect that no half-made file is
 * left under the year's name.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "file_faults.h"
#include "other_program.h"
#include "foundation/db/sql_value.h"
#include "race_rounds.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/book_folders.h"
#include "shell/new_year_file.h"
#include "sign_in_app.h"
#include "stopping_person.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class NewYearTest : public ::testing::Test {
 protected:
  // Sets the path but does not create the folder. Tests that put files there first make it
  // themselves, and the others show that the creation makes it once the person agrees.
  void SetUp() override {
    app.AddStubs(&calls);
    folder = dir.Path().string() + "/账套/";
  }
  std::vector<std::string> Listed() {
    return ListYearFiles(folder, "bmd", [](const std::string& p) { return IsYearDataFile(p, "bmd"); });
  }
  // Takes the list of years afresh at each call. Tests that need a list differing from the folder
  // call CreateYearFileIn themselves.
  NewYearResult Create(const std::string& year) {
    return CreateYearFileIn(app, folder, year, Listed(), hooks);
  }
  std::vector<std::string> calls;
  SignInTestApp app;
  TempDir dir;
  std::string folder;
  NewYearHooks hooks;
  ScriptedServices ui;
};

TEST(NewYearRules, YearAllowed) {
  const std::vector<std::string> listed = {"2025", "2026"};
  struct Case {
    // 1990 is the earliest year allowed. A year already listed is refused, and so is text that is
    // not exactly four digits.
    const char* year;
    bool ok;
  } cases[] = {{"2027", true}, {"1990", true}, {"1989", false}, {"2026", false},
               {"202", false}, {"20271", false}, {"20a7", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsNewYearAllowed(c.year, listed), c.ok) << c.year;
}

TEST(NewYearRules, SourceYearIsTheNearestEarlierOne) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ChooseSourceYear(V{"2025", "2026"}, "2027"), "2026");
  // With no earlier year in the list a later one serves, here 2025 rather than 2026. The order of
  // the list does not matter.
  EXPECT_EQ(ChooseSourceYear(V{"2026", "2025"}, "2024"), "2025");
  EXPECT_EQ(ChooseSourceYear(V{"2020", "2025", "2030"}, "2027"), "2025");
  EXPECT_EQ(ChooseSourceYear(V{}, "2027"), "");
}

TEST(NewYearRules, FolderNormalised) {
  TempDir dir;
  const std::string base = dir.Path().string();
  // "~" is the home folder, as the README's example types it.
  fs::create_directories(base + "/家");
  // Puts the home folder inside the temporary one, so the cases with "~" have a known result and
  // touch no real home.
  const ScopedEnv home("HOME", base + "/家");
  struct Case {
    std::string typed;
    bool ok;
    std::string folder;
  } cases[] = {
      {base + "/data/2027", true, base + "/data/2027/"},
      {base + "/data/", true, base + "/data/"},
      {"//server/share/账套", false, ""},
      {"data/2027", false, ""},
      {base + "/a//b", false, ""},
      {base + "/a*b", false, ""},
      {base + "/a:b", false, ""},
      {base + "/a\\b", false, ""},
      {"/无此根/账套", false, ""},
      {"", false, ""},
      {"~/Quvane数据/××单位", true, base + "/家/Quvane数据/××单位/"},
      {"~", true, base + "/家/"},
      {"~other/账套", false, ""},
      {base + "/~/账套", true, base + "/~/账套/"},
  };
  for (const Case& c : cases) {
    // Starts empty for each case, so a refused path must also leave the output empty. An accepted
    // one ends in exactly one slash, whether or not one was typed.
    std::string folder;
    EXPECT_EQ(NormaliseAccountFolder(c.typed, folder), c.ok) << c.typed;
    EXPECT_EQ(folder, c.folder) << c.typed;
  }
  // Creates all the missing levels in one call, not just the last.
  EXPECT_TRUE(CreateAccountFolders(base + "/x/y/z/"));
  EXPECT_TRUE(fs::is_directory(base + "/x/y/z"));
}

TEST(NewYearRules, DatesMoveByWholeYears) {
  EXPECT_EQ(ShiftDateYears("20260126", 1), "20270126");
  EXPECT_EQ(ShiftDateYears("20261226", -2), "20241226");
  // A text that is not eight characters long is no date and comes back unchanged.
  EXPECT_EQ(ShiftDateYears("2026012", 1), "2026012");
}

TEST_F(NewYearTest, FirstYearGetsDefaultRows) {
  // One answer is enough: with no earlier year there is no source, so the carry-over is not
  // offered.
  ui.QueueAnswer(Answer::Yes);
  NewYearResult r = Create("2026");
  ASSERT_TRUE(r.created);
  EXPECT_EQ(r.folder, folder);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"真的要在：\n" + folder + "\n位置下建立2026年的数据文件吗？",
                                                  "年度文件“" + folder + "2026.bmd” 创建成功！"}));
  EXPECT_EQ(Listed(), std::vector<std::string>{"2026"});
  // Without a source year the modules are asked to write their default rows for the new year.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "12 defaults 2026"), calls.end());
}

TEST_F(NewYearTest, NoAnswerCreatesNothing) {
  ui.QueueAnswer(Answer::No);
  EXPECT_FALSE(Create("2026").created);
  // Not even the account folder may be made before the person has agreed.
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(NewYearTest, LaterYearTakesOverTheNearestEarlierOne) {
  fs::create_directories(folder);
  // Two earlier years are present, so the result also shows that 2026 was chosen as the source and
  // not 2025.
  app.MakeYearFile(folder + "2025.bmd", 2025);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  {
    // The source's months start on the 26th; its unit has a quote in its name.
    CQvDatabase src;
    ASSERT_TRUE(OpenDatabase(&src, folder + "2026.bmd"));
    // Keeps each month and sets the day to 26, so 20260301 becomes 20260326. The limit on CSN
    // confines this to the twelve months.
    src.Execute("Update SysCsTab Set CsVal='2026' & Mid(CsVal,5,2) & '26' Where CS=4 And CSN<13");
    src.Execute("Update SYSTAB Set NA='甲''单位'");
    src.Execute("Insert Into OPR(OPNO,NA,PSD) Values('103','李四','')");
    // This row and the next are the counterexample: settings of groups 9000 and 6 must not reach
    // the new year.
    src.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(9000,1,'form','x')");
    src.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(6,1,'six','x')");
  }
  calls.clear();
  std::vector<std::string> notes;
  hooks.log = [&](const std::string& note) { notes.push_back(note); };
  ui.QueueAnswer(Answer::Yes);
  // Declines the carry-over. What the new file holds afterwards was therefore taken over by the
  // creation itself.
  ui.QueueAnswer(Answer::No);
  NewYearResult r = Create("2027");
  ASSERT_TRUE(r.created) << ui.LastMessage();
  EXPECT_EQ(ui.LastMessage(), "年度文件“" + folder + "2027.bmd” 创建成功！\n\n要执行2026─→2027年数据结转吗？");
  EXPECT_EQ(notes, std::vector<std::string>{"建立年数据文件：2027"});

  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, folder + "2027.bmd"));
  // The name keeps its quote, the year is the new one, and the month is back at 0.
  EXPECT_EQ(SqlString(&db, "Select RTrim(NA) & '/' & PY & '/' & MM From SYSTAB"), "甲'单位/2027/0");
  // The date moves by the one year between source and target, from 20260326 to 20270326, and keeps
  // the 26th as its start.
  EXPECT_EQ(SqlString(&db, "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=3"), "20270326");
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=4 And CsVal Like '2027??26'"), 12);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From OPR Where OPNO='103'"), 1);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=9000 Or CS=6"), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"2025", "2026", "2027"}));
}

TEST_F(NewYearTest, CarryOverCopiesEveryModulesItems) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  // Gives the first stub one item to carry over, without which the walk would have nothing to
  // copy.
  app.modules[0]->items = {{101, "凭证", "PZ"}};
  calls.clear();
  std::vector<std::string> transfers;
  hooks.transferLog = [&](const std::string& note) { transfers.push_back(note); };
  ui.QueueAnswer(Answer::Yes);
  ui.QueueAnswer(Answer::Yes);
  ASSERT_TRUE(Create("2027").created);
  EXPECT_EQ(ui.LastMessage(), "结转完毕！");
  // The stub with id 12 notes item 101 as 1 1, which shows that the copy reached the module and
  // not just the closing message.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "12 copy 1 1"), calls.end());
  // Logged as a year-end transfer is.
  EXPECT_EQ(transfers, std::vector<std::string>{"转账：2026到2027"});
}

// Another program holds the source year whole while the next year is made: 取消 at the
// wait for it is the person's choice, told once as the other waits tell it, and nothing
// is made.
TEST_F(NewYearTest, AStoppedWaitForTheSourceSaysSoOnceAndMakesNothing) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  // The list is read before the lock is taken. Telling a year file from others means reading it,
  // which the other program would prevent afterwards.
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed, std::vector<std::string>{"2026"});
  testfaults::OtherProgram other(folder + "2026.bmd");
  // An exclusive SQLite transaction keeps other connections from reading as well as from writing,
  // so opening the source has to wait.
  ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
  testfaults::StoppingPerson person;
  ui.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(CreateYearFileIn(app, folder, "2027", listed, hooks).created);
  EXPECT_EQ(person.Stops(), 1);
  // Two messages in all: the question whether to create, and the word that it was cancelled. A
  // further one would tell the person twice.
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].text, "操作已取消，数据没有读取。");  // the source was not read
  EXPECT_EQ(ui.shown[1].icon, MessageIcon::Information);
  EXPECT_EQ(other.Run("ROLLBACK"), "ok");
  // Looks at the beginning of each name, so a temporary file of the new year counts as a left-over
  // too.
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_NE(e.path().filename().string().rfind("2027", 0), 0u) << e.path();
}

TEST_F(NewYearTest, FileThatCannotBeFinishedIsRemoved) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  {
    CQvDatabase src;
    ASSERT_TRUE(OpenDatabase(&src, folder + "2026.bmd"));
    src.Execute("Delete From SYSTAB");  // no entity row to take over
  }
  ui.QueueAnswer(Answer::Yes);
  // The list is given by hand, so the test does not depend on whether the listing accepts a file
  // with no entity row.
  EXPECT_FALSE(CreateYearFileIn(app, folder, "2027", {"2026"}, hooks).created);
  EXPECT_EQ(ui.LastMessage(), "从年度文件“" + folder + "2026.bmd”拷贝信息失败！");
  EXPECT_FALSE(fs::exists(folder + "2027.bmd"));

  ui.QueueAnswer(Answer::Yes);
  // 2025 is named as a listed year but has no file, so this run fails at opening the source rather
  // than at copying from it.
  EXPECT_FALSE(CreateYearFileIn(app, folder, "2027", {"2025"}, hooks).created);
  EXPECT_EQ(ui.LastMessage(), "打开年度文件“" + folder + "2025.bmd” 失败！");
  EXPECT_FALSE(fs::exists(folder + "2027.bmd"));
}

TEST_F(NewYearTest, ExistingFileAndBadFolderRefused) {
  fs::create_directories(folder);
  // Not a database, so it is not listed and the year looks free. The creation must notice the file
  // itself and leave its 15 bytes untouched.
  std::ofstream(folder + "2026.bmd") << "not a year file";
  EXPECT_TRUE(Listed().empty());
  ui.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(Create("2026").created);
  EXPECT_EQ(ui.LastMessage(), "创建年度文件“" + folder + "2026.bmd” 失败！\n原因：该文件已存在！");
  EXPECT_EQ(fs::file_size(folder + "2026.bmd"), 15u);

  ui.QueueAnswer(Answer::Yes);
  // The folder is checked after the person has answered, so the queued Yes is needed even for a
  // name that is refused.
  EXPECT_FALSE(CreateYearFileIn(app, "//server/账套", "2026", {}, hooks).created);
  EXPECT_EQ(ui.LastMessage(), "账套文件夹名无效！");
}

TEST_F(NewYearTest, ListSkipsHiddenReadOnlyAndForeignFiles) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2024.bmd", 2024);
  // The extension is matched without regard to case.
  app.MakeYearFile(folder + "2025.BMD", 2025);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  fs::copy_file(folder + "2024.bmd", folder + "2023.bmd");  // its entity row says 2024
  app.MakeYearFile(folder + ".2027.bmd", 2027);
  // A sound data file, but its name is not a four-digit year. The one above it is left out for its
  // leading dot, which hides it.
  app.MakeYearFile(folder + "26.bmd", 2026);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"2024", "2025", "2026"}));
  ::chmod((folder + "2026.bmd").c_str(), 0444);
  // File modes do not hold root back, so the rest would fail there for reasons outside the
  // program.
  if (::access((folder + "2026.bmd").c_str(), W_OK) == 0) GTEST_SKIP() << "a read-only file stays writable to root";
  EXPECT_EQ(Listed(), (std::vector<std::string>{"2024", "2025"}));
}

TEST_F(NewYearTest, DeletingNeedsTheAdministrator) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  const std::string path = folder + "2026.bmd";
  // The caller's function decides whether the person may delete. On false the file stays and
  // neither a question nor a message appears.
  EXPECT_FALSE(DeleteYearFile(path, [](const std::string&) { return false; }));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(ui.Texts().empty());

  ui.QueueAnswer(Answer::No);
  // Permission alone is not enough: the person is asked as well, and No keeps the file.
  EXPECT_FALSE(DeleteListedYearFile(folder, "2026", "bmd", [](const std::string&) { return true; }));
  EXPECT_TRUE(fs::exists(path));
  ui.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(DeleteYearFile(path, [](const std::string&) { return true; }));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ui.LastMessage(), "下列数据文件已被删除！\n\t" + path);
}

// What a year file holds, to tell a whole one from a half-made one.
std::string Contents(const std::string& path) {
  CQvDatabase db;
  if (!OpenDatabase(&db, path)) return "<does not open>";
  std::string text;
  // Table names with their row counts are enough to compare two files, because a creation cut
  // short would lack tables or rows.
  for (const std::string& table : db.TableNames()) text += table + ":" + std::to_string(SqlLong(&db, "Select Count(*) From " + table)) + " ";
  return text;
}

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".new") != std::string::npos) found.push_back(e.path().string());
  return found;
}

// The creation is killed at random moments: each time the folder holds either no file
// of the year or a whole one, never a half-made one under the year's name.
TEST_F(NewYearTest, CreationKilledAtAnyMomentLeavesNoFileOrAWholeOne) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2025.bmd", 2025);
  const std::string path = folder + "2026.bmd";
  const std::vector<std::string> listed = Listed();
  // One creation run to its end in a child, as the killed ones will run, is the
  // measure of the moments to kill at.
  auto startChild = [&] {
    // The child works on its own copy of the queue, so the parent's answers are not used up.
    // Without the clearing they would pile up from round to round.
    ui.answers.clear();
    ui.QueueAnswer(Answer::Yes);  // make it
    ui.QueueAnswer(Answer::No);   // no carry-over
    pid_t child = fork();
    // Leaves by _exit so that the child does not run the fixture's clean-up, which would remove
    // the temporary folder under the parent.
    if (child == 0) _exit(CreateYearFileIn(app, folder, "2026", listed, hooks).created ? 0 : 1);
    return child;
  };
  const auto started = std::chrono::steady_clock::now();
  pid_t whole_run = startChild();
  ASSERT_NE(whole_run, -1);
  int status = -1;
  ::waitpid(whole_run, &status, 0);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Taken from the undisturbed run, this is what each surviving file is compared with. The file is
  // then removed so that the next creation finds the year free.
  const std::string whole = Contents(path);
  fs::remove(path);

  // A fixed seed repeats the same sequence of random draws, though the span and the machine's load
  // still move the real moments.
  std::mt19937 random(20260101);
  const long long span = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  // Most kills fall inside the creation; the last ones late enough for it to end.
  std::uniform_int_distribution<long long> early(0, span * 3 / 2);
  // If the measured run took 10 ms, early kills fall between 0 and 15 ms and late ones between 10
  // and 40 ms.
  std::uniform_int_distribution<long long> late(span, span * 4);
  int none = 0, complete = 0;
  // 40 kills always; then, on a machine whose load moved the moments, more until a kill
  // has found no file and one a whole one, within a minute.
  const auto deadline = std::chrono::steady_clock::now() + qvtest::kRaceDeadline;
  for (int kill = 0; kill < 40 || ((none == 0 || complete == 0) && std::chrono::steady_clock::now() < deadline);
       ++kill) {
    pid_t child = startChild();
    ASSERT_NE(child, -1);
    // Of the first 40 kills, 32 are early and 8 late. After that the choice goes for the outcome
    // still missing: early while no kill has found the folder without the file, late otherwise.
    const bool soon = kill < 40 ? kill < 32 : none == 0;
    std::this_thread::sleep_for(std::chrono::microseconds(soon ? early(random) : late(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so the folder no longer changes while it is examined.
    if (fs::exists(path)) {
      ++complete;
      EXPECT_EQ(Contents(path), whole) << "kill " << kill;
      EXPECT_EQ(Listed(), (std::vector<std::string>{"2025", "2026"}));
      fs::remove(path);
    } else {
      ++none;
      EXPECT_EQ(Listed(), std::vector<std::string>{"2025"}) << "a left-over temporary file is no year file";
    }
    // A killed child cannot tidy up after itself, so its temporary files are removed here before
    // the next round.
    for (const std::string& t : Temporaries(folder)) fs::remove(t);
  }
  ui.answers.clear();
  EXPECT_GT(none, 0);
  EXPECT_GT(complete, 0);
}

// The person asked for the carry-over and the program was killed in the middle of it: the
// folder then holds no year file, never a whole one without the data he asked to carry
// over; made again, the year holds it.
TEST_F(NewYearTest, ACarryOverKilledHalfwayLeavesNoYearFileWithoutItsData) {
  fs::create_directories(folder);
  app.MakeYearFile(folder + "2026.bmd", 2026);
  app.modules[0]->items = {{101, "凭证", "PZ"}};
  const std::string path = folder + "2027.bmd";
  // The child uses this pipe to report that it is inside the carry-over, so the kill needs no
  // guess about time.
  int underWay[2];
  ASSERT_EQ(::pipe(underWay), 0);
  app.modules[0]->onCopy = [&](CQvDatabase&, CQvDatabase& target) {
    target.Execute("Insert Into OPR(OPNO,NA,PSD) Values('109','结转来的','')");
    // The lambda sees the variable by reference. The parent sets it to -1 after the fork, so in
    // the second run, made in the parent, the copy returns normally instead of stopping.
    if (underWay[1] < 0) return;
    (void)!::write(underWay[1], "c", 1);  // in the middle of the carry-over
    // Holds the child in the middle of the copy, with a row already inserted, until it is killed.
    for (;;) ::pause();
  };
  ui.QueueAnswer(Answer::Yes);  // make it
  ui.QueueAnswer(Answer::Yes);  // carry over
  const std::vector<std::string> listed = Listed();
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) ::_exit(CreateYearFileIn(app, folder, "2027", listed, hooks).created ? 0 : 1);
  ::close(underWay[1]);
  underWay[1] = -1;
  char byte = 0;
  // The parent has closed its own writing end. If the child ended before the carry-over, the read
  // would therefore return 0 instead of waiting for ever.
  const bool reached = ::read(underWay[0], &byte, 1) == 1;
  ::close(underWay[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Checked after the kill and the wait, so a failure here leaves no child behind.
  ASSERT_TRUE(reached) << "the carry-over was not reached";
  EXPECT_FALSE(fs::exists(path)) << "a year file without the data asked for";
  EXPECT_EQ(Listed(), std::vector<std::string>{"2026"});

  // The fork gave the child a copy of the queue, so both answers are still waiting in the parent.
  ui.answers.clear();  // the killed run's
  ui.QueueAnswer(Answer::Yes);
  ui.QueueAnswer(Answer::Yes);
  ASSERT_TRUE(Create("2027").created);
  EXPECT_EQ(ui.LastMessage(), "结转完毕！");
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  // Exactly one row: the retry wrote its own, and nothing of the killed run was added to it.
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From OPR Where OPNO='109'"), 1);
}

TEST_F(NewYearTest, LeftOverTemporaryFilesAreNoYearFiles) {
  fs::create_directories(folder);
  // The content is that of a proper year file, so its name alone must keep it out of the listing,
  // the folder tree and the search.
  app.MakeYearFile(folder + "2026.bmd.new4711", 2026);
  EXPECT_TRUE(Listed().empty());
  BookFolder node;
  EXPECT_FALSE(FillBookFolder(dir.Path().string(), "bmd", node));
  std::vector<std::string> found;
  AccountSetSearch search;
  search.extension = "bmd";
  // The search returns true even when it finds nothing, so the list has to be looked at as well.
  EXPECT_TRUE(SearchAccountSets({dir.Path().string()}, search, found));
  EXPECT_TRUE(found.empty());
  // Creating the year is not kept from by another program's left-over.
  ui.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(Create("2026").created);
  // The left-over belongs to someone else as far as this creation knows, so it is neither reused
  // nor removed.
  EXPECT_TRUE(fs::exists(folder + "2026.bmd.new4711"));
}

TEST_F(NewYearTest, AFullDiskLeavesNoFileBehind) {
  fs::create_directories(folder);
  testfaults::FullDisk disk(folder);
  // The space is used up before the creation starts, and the failure must be told as a full disk
  // rather than as some general error.
  disk.Fill();
  ui.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(Create("2026").created);
  EXPECT_EQ(ui.LastMessage(), "创建年度文件“" + folder + "2026.bmd” 失败！\n原因：磁盘已满！");
  EXPECT_FALSE(fs::exists(folder + "2026.bmd"));
  // The temporary file must go as well, or each failed attempt would take up more of a disk that
  // is already full.
  EXPECT_TRUE(Temporaries(folder).empty());
}

}  // namespace
