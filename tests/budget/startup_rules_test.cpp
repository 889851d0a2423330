/*
 * Checks the part of the start that comes before any work on a year file: where the user's
 * parameter database lies, how it is opened, copied, created or refused, which settings are read
 * from it, and how the command line is judged. CQvAppStartup opens the database, hands it to the
 * application and keeps settings in it as SYSCSTAB rows. Several tests write with one startup
 * object and read with a second one on the same file. The fixture moves the configuration and data
 * folders into a temporary folder and records the messages shown.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "budget/budget_app.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "file_faults.h"
#include "foundation/db/sys_param.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "foundation/db/sql_value.h"
#include "shell/app_startup.h"
#include "shell/command_line.h"
#include "shell/program_files.h"
#include "temp_dir.h"
#include "test_env.h"

namespace fs = std::filesystem;

TEST(ProgramFiles, ParameterDatabaseAndPictureNames) {
  // Only the last extension of the file name is cut: q.v.bin gives q.v.PST, and the dots in the
  // folder qv.4.6 stay. A name without a folder still has a database name but no picture path.
  struct Case {
    const char* program;
    const char* database;
    const char* picture;
  } cases[] = {
      {"/opt/quvane/qvbm", "/opt/quvane/qvbm.PST", "/opt/quvane/qvbm_MainFrm.bmp"},
      {"/opt/quvane/Qvbm.exe", "/opt/quvane/Qvbm.PST", "/opt/quvane/Qvbm_MainFrm.bmp"},
      {"/opt/qv.4.6/qvbm", "/opt/qv.4.6/qvbm.PST", "/opt/qv.4.6/qvbm_MainFrm.bmp"},
      {"/opt/qv.4.6/q.v.bin", "/opt/qv.4.6/q.v.PST", "/opt/qv.4.6/q.v_MainFrm.bmp"},
      {"qvbm", "qvbm.PST", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParameterDatabaseName(c.program), c.database) << c.program;
    EXPECT_EQ(BackgroundPicturePath(c.program), c.picture) << c.program;
  }
  EXPECT_EQ(ParameterDatabaseName(""), "");
  // One folder up from the program: bin is left and QvnUp is taken beside it.
  EXPECT_EQ(UpdaterPath("/opt/quvane/bin/qvbm"), "/opt/quvane/QvnUp");
}

// The user's parameter database is in his configuration folder wherever the program is
// and whether or not its folder takes files; the files it may start from are read only.
TEST(ProgramFiles, ParameterDatabaseIsTheUsersOwn) {
  TempDir dir;
  const std::string own = TestUserFolder() + "/config/Quvane/qvbm.PST";
  EXPECT_EQ(ParameterDatabasePath(dir.File("qvbm")), own);
  EXPECT_EQ(ParameterDatabasePath(dir.File("gone") + "/qvbm"), own);
  // Candidates in order of preference, the data folder before the program's own folder.
  EXPECT_EQ(ParameterDatabaseSeeds(dir.File("qvbm")),
            (std::vector<std::string>{TestUserFolder() + "/data/Quvane/qvbm.PST", dir.File("qvbm.PST")}));
  EXPECT_EQ(ParameterDatabasePath(""), "");
}

class ParameterDatabase : public ::testing::Test {
 protected:
  std::string Program() const { return dir_.File("bin/qvbm"); }
  // Where the user's parameter database is.
  std::string Path() const { return dir_.File("config/Quvane/qvbm.PST"); }
  // Must stay the first data member: the two environment settings below take their paths from it
  // while being built, and are destroyed before it.
  TempDir dir_;
  ScopedEnv config_{"XDG_CONFIG_HOME", dir_.File("config")};
  ScopedEnv data_{"XDG_DATA_HOME", dir_.File("data")};
  ScriptedServices ui_;
};

// A file that holds one marked row.
void MakeSettingsFile(const std::string& path, const std::string& mark) {
  fs::create_directories(fs::path(path).parent_path());
  CQvDatabase db;
  ASSERT_TRUE(CreateDatabase(&db, path));
  db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  // The mark tells which file a copy was made from. It goes into the statement as it is, so it
  // must not contain a quote.
  db.Execute("Insert Into SysCsTab Values (77,1,'mark','" + mark + "')");
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A first start of the user: his file starts as a copy of the one an earlier version
// kept in his data folder, else of the one installed beside the program; what he
// changes goes into his own file, and the installed one stays as it was.
TEST_F(ParameterDatabase, AUserStartsFromACopyAndWritesOnlyHisOwn) {
  const std::string installed = dir_.File("bin/qvbm.PST");
  const std::string earlier = dir_.File("data/Quvane/qvbm.PST");
  MakeSettingsFile(installed, "installed");
  const std::string before = FileBytes(installed);
  struct Case {
    bool earlierFile;
    const char* mark;
  } cases[] = {{false, "installed"}, {true, "earlier"}};
  for (const Case& c : cases) {
    // The file of the previous case would be opened as it is and no copy made. On the first round
    // nothing is there, which fs::remove accepts.
    fs::remove(Path());
    // The installed file is there in both cases, so the mark "earlier" shows which of the two goes
    // first.
    if (c.earlierFile) MakeSettingsFile(earlier, "earlier");
    CBudgetApp app;
    CQvAppStartup startup(app, Program());
    ASSERT_TRUE(startup.OpenParameterDatabase());
    EXPECT_EQ(SqlString(&startup.ParameterDatabase(), "Select RTrim(CsVal) From SysCsTab Where Cs=77"), c.mark);
    startup.SaveBoxPlace(300, 200, 59420);
    startup.ExitInstance();
    CQvDatabase own;
    ASSERT_TRUE(OpenDatabase(&own, Path()));
    EXPECT_EQ(SqlLong(&own, "Select Count(*) From SysCsTab Where Cs=1201"), 1L) << c.mark;
    EXPECT_EQ(FileBytes(installed), before) << c.mark;
    // Compares the whole listing, so a side file left in bin would fail it; with one expected name
    // the unspecified order of directory_iterator does not matter.
    EXPECT_EQ(std::vector<std::string>{"qvbm.PST"}, [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(dir_.File("bin"))) names.push_back(e.path().filename().string());
      return names;
    }()) << "nothing else beside the program";
  }
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(ParameterDatabase, ANewOneHoldsOnlyTheSettingsTableWithItsIndex) {
  CBudgetApp app;
  CQvAppStartup startup(app, Program());
  ASSERT_TRUE(startup.OpenParameterDatabase());
  EXPECT_TRUE(fs::exists(Path()));
  EXPECT_EQ(app.GetParameterDatabase(), &startup.ParameterDatabase());
  EXPECT_EQ(startup.ParameterDatabase().TableNames(), std::vector<std::string>{"SYSCSTAB"});
  // Asked of SQLite directly. Indexes that SQLite makes itself for constraints have no sql text
  // and are left out by the last condition.
  sqlite3_stmt* st = startup.ParameterDatabase().PrepareNative(
      "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name LIKE 'SYSCSTAB' AND sql IS NOT NULL");
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The layer names an index after its table and its Jet name.
  std::string index = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  // "__SYSCSTAB" has 10 characters, hence the 10 from the end.
  EXPECT_EQ(index.substr(index.size() - 10), "__SYSCSTAB") << index;
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  std::vector<CSysParam> rows;
  EXPECT_EQ(CSysParam(&startup.ParameterDatabase()).Query("", "", rows), 0);
  EXPECT_TRUE(startup.LogSwitch());
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(ParameterDatabase, LogSwitchIsOffOnlyForExactlyZero) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"0", false}, {"00", true}, {" 0", true}, {"1", true}, {"", true}};
  for (const Case& c : cases) EXPECT_EQ(LogSwitchFromValue(c.value), c.on) << '"' << c.value << '"';

  // The first three values also go through the file, so that neither padding nor trimming on the
  // way turns "00" or " 0" into "0".
  for (const Case& c : {cases[0], cases[1], cases[2]}) {
    CBudgetApp app;
    {
      CQvAppStartup first(app, Program());
      ASSERT_TRUE(first.OpenParameterDatabase());
      CSysParam p(&first.ParameterDatabase());
      p.Delete(0, 0);
      CSysParam row;
      row.Set(0, 0, "", c.value);
      p.Insert(row);
    }
    CQvAppStartup again(app, Program());
    ASSERT_TRUE(again.OpenParameterDatabase());
    EXPECT_EQ(again.LogSwitch(), c.on) << '"' << c.value << '"';
  }
}

TEST_F(ParameterDatabase, AFileWithoutTheSettingsTableGetsItBack) {
  {
    fs::create_directories(fs::path(Path()).parent_path());
    CQvDatabase empty;
    ASSERT_TRUE(CreateDatabase(&empty, Path()));
  }
  CBudgetApp app;
  CQvAppStartup startup(app, Program());
  ASSERT_TRUE(startup.OpenParameterDatabase());
  EXPECT_EQ(startup.ParameterDatabase().TableNames(), std::vector<std::string>{"SYSCSTAB"});
  EXPECT_TRUE(startup.LogSwitch());
  EXPECT_TRUE(ui_.shown.empty());
}

// A folder where the file should be: named with what it is and what to do, not the
// advice to install the program again.
TEST_F(ParameterDatabase, AFolderInItsPlaceEndsTheStartNamingItAndWhatToDo) {
  fs::create_directories(Path());
  CBudgetApp app;
  CQvAppStartup startup(app, Program());
  EXPECT_FALSE(startup.OpenParameterDatabase());
  EXPECT_EQ(ui_.OnlyMessage(), "参数数据库“" + Path() + "”是一个文件夹，不是普通文件，本软件不能使用它！\n"
                               "请把它移走或改名（本软件启动时会在原处新建参数数据库），然后再启动本软件。");
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Error);
}

TEST_F(ParameterDatabase, UnusableFileEndsTheStartWithTheMessage) {
  fs::create_directories(fs::path(Path()).parent_path());
  std::ofstream(Path()) << "";  // a file the user may not read
  ::chmod(Path().c_str(), 0);
  testfaults::ScopedFileModes modes;
  // A user such as root reads the file despite mode 0; the failure cannot be produced then, so the
  // test is skipped.
  if (std::ifstream(Path()).is_open()) GTEST_SKIP() << "file modes do not bind this user";
  CBudgetApp app;
  CQvAppStartup startup(app, Program());
  EXPECT_FALSE(startup.OpenParameterDatabase());
  const std::string message = ui_.OnlyMessage();
  // rfind with position 0 tests for a beginning. The cause that follows is left open, so only the
  // head and the final mark are compared.
  EXPECT_EQ(message.rfind("无法使用数据库，请重新安装软件！\n参数数据库“" + Path() + "”：", 0), 0u) << message;
  // The full-width mark takes 3 bytes in UTF-8.
  EXPECT_EQ(message.substr(message.size() - 3), "！");
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Error);
}

// A damaged page in the parameter database: named with its cause at the start; on the
// person's word kept under another name and replaced, else the start ends untouched.
TEST_F(ParameterDatabase, ADamagedOneIsNamedAndOnlyOnRequestSetAsideAndReplaced) {
  const std::string path = Path();
  {
    CBudgetApp app;
    CQvAppStartup startup(app, Program());
    ASSERT_TRUE(startup.OpenParameterDatabase());
    CQvDatabase& db = startup.ParameterDatabase();
    // 200 rows of 150 characters are about 30,000 bytes of text, enough to spread the table over
    // several pages, so that the page damaged below lies away from its root.
    for (int i = 0; i < 200; ++i) db.Execute("Insert Into SysCsTab Values (7," + std::to_string(i) + ",'row','" + std::string(150, 'v') + "')");
    startup.SaveBoxPlace(300, 200, 59420);
  }
  testfaults::DamagePage(path, testfaults::RootPage(path, "SYSCSTAB") + 3);
  std::ifstream in(path, std::ios::binary);
  const std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // No comes first because it must leave the damaged file in place for the Yes round.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    ui_.Clear();
    ui_.QueueAnswer(answer);
    CBudgetApp app;
    CQvAppStartup startup(app, Program());
    EXPECT_EQ(startup.OpenParameterDatabase(), answer == Answer::Yes);
    ASSERT_EQ(ui_.shown.size(), 1u);
    const std::string& question = ui_.shown[0].text;
    const std::string head = "参数数据库“" + path + "”已损坏（文件内部结构有错）";
    EXPECT_EQ(question.rfind(head, 0), 0u) << question;
    const std::size_t named = question.find("！\n\n要把它改名为“");
    ASSERT_NE(named, std::string::npos) << question;
    EXPECT_EQ(named, head.size()) << "the cause is given, and nothing after it";
    const std::size_t end = question.find("”保存起来", named);
    // Cuts the proposed name out of the question, between the two fixed texts, to look for that
    // file afterwards.
    const std::string aside = question.substr(named + std::string("！\n\n要把它改名为“").size(),
                                              end - named - std::string("！\n\n要把它改名为“").size());
    EXPECT_EQ(aside.rfind(path + ".", 0), 0u);
    if (answer == Answer::No) {
      EXPECT_FALSE(fs::exists(aside));
      continue;
    }
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), damaged);
    // A place was saved before the damage, so its absence shows that the database is new and not
    // repaired.
    EXPECT_EQ(startup.StoredBoxPlace(1000, 800), std::nullopt) << "a new parameter database";
    startup.SaveBoxPlace(300, 200, 59420);
    EXPECT_NE(startup.StoredBoxPlace(1000, 800), std::nullopt);
  }
}

TEST_F(ParameterDatabase, StartTabIsBoundedAndFrameRowsReplaceTheOldOnes) {
  struct Case {
    int stored, tabs, selected;
  } cases[] = {{-1, 2, 0}, {2, 2, 0}, {7, 2, 0}, {0, 2, 0}, {1, 2, 1}};
  // A stored index outside the tabs becomes 0 and not the nearest tab: 7 with 2 tabs gives 0,
  // while 1 with 2 tabs stays 1.
  for (const Case& c : cases) EXPECT_EQ(BoundStartTab(c.stored, c.tabs), c.selected) << c.stored;

  CBudgetApp app;
  CQvAppStartup startup(app, Program());
  ASSERT_TRUE(startup.OpenParameterDatabase());
  EXPECT_EQ(startup.StoredStartTab(2), -1);  // no row yet
  EXPECT_FALSE(startup.StoredBoxPlace(1200, 900).has_value());
  startup.SaveStartTab(1, 2);
  startup.SaveStartTab(1, 2);
  EXPECT_EQ(startup.StoredStartTab(2), 1);
  // The stored 1 is judged against the number of tabs passed now: with a single tab it reads as 0.
  EXPECT_EQ(startup.StoredStartTab(1), 0);
  startup.SaveStartTab(-1, 2);
  EXPECT_EQ(startup.StoredStartTab(2), 0);
  startup.SaveBoxPlace(250, 200, 59420);
  startup.SaveBoxPlace(260, 210, 59420);
  EXPECT_EQ(startup.StoredBoxPlace(1200, 900), (BoxPlace{260, 210, 59420}));
  std::vector<CSysParam> rows;
  // Five saves leave two rows, one for the tab and one for the box, as a save replaces the earlier
  // row of its kind. The tab index -1 was bounded before it was stored, hence the value 0.
  ASSERT_EQ(CSysParam(&startup.ParameterDatabase()).LoadCode(1201, rows), 2);
  EXPECT_EQ(rows[0].m_nCsN, -2);
  EXPECT_EQ(rows[0].m_strCsNa, "初始模块标签索引");
  EXPECT_EQ(rows[0].m_strCsVal, "0");
  EXPECT_EQ(rows[1].m_nCsN, -1);
  EXPECT_EQ(rows[1].m_strCsVal, "260 210 59420");
}

TEST_F(ParameterDatabase, WindowPlacesOfTheRunAreThereAtTheNextStart) {
  struct Fixed : PlacedWindow {
    QvRect ScreenRect() const override { return QvRect{10, 20, 310, 220}; }
    void MoveTo(const QvRect&) override {}
    PlacedWindow* Parent() const override { return nullptr; }
  } window;
  CBudgetApp app;
  {
    CQvAppStartup startup(app, Program());
    ASSERT_TRUE(startup.OpenParameterDatabase());
    startup.WindowPlaces().Remember(815, &window);
    startup.ExitInstance();
  }
  CQvAppStartup again(app, Program());
  ASSERT_TRUE(again.OpenParameterDatabase());
  QvRect rect;
  ASSERT_GE(again.WindowPlaces().Find(815, &rect), 0);
  EXPECT_EQ(rect, (QvRect{10, 20, 310, 220}));
}

TEST(BoxPlace, StoredSizeIsKeptOnlyInsideTheMiddleOfTheWindow) {
  // The window is 1200 by 900. One bad measure drops both: 100 is below 1200 / 6 = 200, and the
  // good height 400 goes with it, giving 250 by 150. The third number is judged apart: when
  // missing it becomes 59420, 65535 comes down to 59423, and 59421 is kept.
  struct Case {
    const char* value;
    BoxPlace expected;
  } cases[] = {
      {"300 400 59421", {300, 400, 59421}},
      {"300 400", {300, 400, 59420}},
      {"", {250, 150, 59420}},
      {"100 400 59420", {250, 150, 59420}},   // narrower than a sixth of 1200
      {"1000 400 59420", {250, 150, 59420}},  // the right edge is outside
      {"300 400 65535", {300, 400, 59423}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBoxPlace(c.value, 1200, 900), c.expected) << c.value;
}

TEST(StartCommand, PlainStartFileOrRefusal) {
  // No argument is a plain start, while an empty one is refused. Exactly one name is taken; a
  // switch or a second name refuses the whole line, even when a proper file name stands beside it.
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    const char* file;
  } cases[] = {
      {{}, true, ""},
      {{"/data/2006.bmd"}, true, "/data/2006.bmd"},
      {{"-p", "/data/2006.bmd"}, false, ""},
      {{"/data/2006.bmd", "/data/2007.bmd"}, false, ""},
      {{"-dde"}, false, ""},
      {{""}, false, ""},
  };
  for (const Case& c : cases) {
    StartCommand cmd = ParseStartCommand(c.args);
    EXPECT_EQ(cmd.accepted, c.accepted);
    if (c.accepted) EXPECT_EQ(cmd.fileName, c.file);
    else EXPECT_FALSE(cmd.reason.empty());
  }
}
