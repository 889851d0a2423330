// The backup settings of the user and the automatic backup after a sign-in, on an
// injected clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backup_fixture.h"
#include "foundation/dates.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/qv_reg_key.h"
#include "scoped_globals.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// Walks the folder with error codes instead of exceptions, so a folder that does not exist yet
// gives an empty list. That lets tests check that nothing was written before the backup folder has
// been made.
std::vector<fs::path> FilesIn(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  return files;
}

}  // namespace

// Points HOME and XDG_CONFIG_HOME into the test's own directory, so the default backup folder lies
// there. Tests then move services.fixedNow and call AutoBackup on an environment opened by
// OpenEnvironment.
class AutoBackupTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    home = std::make_unique<ScopedEnv>("HOME", dir.File("home"));
    config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", dir.File("config"));
    // Must follow the change of HOME: the default folder is derived from it.
    folder = CQvEnvironment::DefaultBackupFolder();
  }
  void TearDown() override {
    // The environment closes while the replaced variables still stand; they are then reset in the
    // reverse order of their setting.
    env.Close();
    config.reset();
    home.reset();
  }
  // Closes the fixture's own connection before the environment opens the same file. From here on
  // tests reach the data through env.GetDatabase(), so changes through db have to come first.
  void OpenEnvironment() {
    db.Close();
    ASSERT_TRUE(env.Open(path, "101", false, "bmd"));
  }
  // Parameter (0, 1) holds the date of the last backup as eight digits, YYYYMMDD.
  std::string LastDate() { return CSysParam(env.GetDatabase()).GetValue(0, 1); }

  std::unique_ptr<ScopedEnv> home, config;
  std::string folder;
  CQvEnvironment env;
};

TEST_F(AutoBackupTest, SettingsKeepOnlyWhatDiffersFromTheDefaults) {
  EXPECT_EQ(folder, dir.File("home") + "/Quvane数据/备份");
  int mode = -1, frequency = -1;
  std::string where;
  CQvEnvironment::ReadBackupSettings(26, "A4.6", mode, frequency, where);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(frequency, 1);
  EXPECT_EQ(where, folder);

  const std::string key = CQvEnvironment::BackupSettingsKey(26, "A4.6");
  EXPECT_EQ(key, "Software\\DoDezi\\26\\A4.6");
  // The blanks around the folder are dropped: it reads back below as "/其它/备份".
  CQvEnvironment::WriteBackupSettings(26, "A4.6", 0, 2, " /其它/备份 ");
  std::string value;
  EXPECT_TRUE(CQvRegKey().ReadString(RegRoot::CurrentUser, key, "BakMode", value));
  EXPECT_EQ(value, "0");
  CQvEnvironment::ReadBackupSettings(26, "A4.6", mode, frequency, where);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(frequency, 2);
  EXPECT_EQ(where, "/其它/备份");

  // The defaults (the folder with a trailing "/" too) leave no value at all.
  CQvEnvironment::WriteBackupSettings(26, "A4.6", 1, 1, folder + "/");
  for (const char* name : {"BakMode", "BakTime", "BakPath"})
    EXPECT_FALSE(CQvRegKey().ReadString(RegRoot::CurrentUser, key, name, value)) << name;
  // A stored number that is no number counts as 0.
  ASSERT_TRUE(CQvRegKey().WriteString(RegRoot::CurrentUser, key, "BakTime", "weekly"));
  // An unreadable number is not the same as a missing one: a missing frequency reads as 1,
  // "weekly" as 0.
  CQvEnvironment::ReadBackupSettings(26, "A4.6", mode, frequency, where);
  EXPECT_EQ(frequency, 0);
}

TEST_F(AutoBackupTest, FirstSignInRecordsTheDateAndAWeekLaterTheArchiveIsMade) {
  OpenEnvironment();
  const std::time_t start = services.fixedNow;
  // True although no archive is made: with no date on record, the call only stores today's.
  EXPECT_TRUE(env.AutoBackup(app));
  EXPECT_EQ(LastDate(), FormatLocalTime("%Y%m%d"));
  EXPECT_TRUE(FilesIn(folder).empty());
  EXPECT_TRUE(services.shown.empty());

  services.fixedNow = start + 6 * kDay;
  EXPECT_FALSE(env.AutoBackup(app));
  EXPECT_TRUE(FilesIn(folder).empty());

  services.fixedNow = start + 7 * kDay;
  int waits = 0;
  // Switching the wait on adds 1 and switching it off adds 10, so 11 means exactly one of each.
  EXPECT_TRUE(env.AutoBackup(app, [&](bool on) { waits += on ? 1 : 10; }));
  EXPECT_EQ(waits, 11);
  const auto files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  const std::string name = "测试单位" + FormatLocalTime("%Y%m%d%H%M%S") + "_2026_bmd.bak";
  EXPECT_EQ(files[0], fs::path(folder) / name);
  EXPECT_EQ(services.OnlyMessage(), "按例执行备份成功，备件：\n" + folder + "/" + name);
  EXPECT_EQ(services.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(LastDate(), FormatLocalTime("%Y%m%d"));
  // Header mode needs no database; it shows that the file is a readable archive of this product
  // and year.
  CQvMDBBak check(nullptr, Identity());
  EXPECT_TRUE(check.RestoreFromFile(files[0].string(), RestoreMode::Header));
}

TEST_F(AutoBackupTest, DueDaysFollowTheFrequency) {
  OpenEnvironment();
  struct Case {
    int frequency;
    int days;
    bool due;
  };
  // Frequency 0 is due after 1 day and 2 after 30 days, not 29; 1 is not yet due after 6. The
  // unknown frequency 5 is due even on the day of the last backup.
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 6, false}, {2, 29, false}, {2, 30, true}, {5, 0, true}};
  const std::time_t start = services.fixedNow;
  for (const Case& c : cases) {
    services.fixedNow = start;
    CSysParam param(env.GetDatabase());
    // A due case stores its own later date, so each case first replaces the row with the start
    // date.
    param.Delete(0, 1);
    CSysParam row;
    row.Set(0, 1, "最近一次数据备份时间", FormatLocalTime("%Y%m%d"));
    param.Insert(row, env.GetDatabase(), dbFailOnError);
    CQvEnvironment::WriteBackupSettings(26, app.GetVersionName(), 1, c.frequency, folder);
    services.fixedNow = start + c.days * kDay;
    services.Clear();
    EXPECT_EQ(env.AutoBackup(app), c.due) << c.frequency << " " << c.days;
    EXPECT_EQ(services.shown.size(), c.due ? 1u : 0u);
  }
  // Hand-made backups only: nothing happens.
  CQvEnvironment::WriteBackupSettings(26, app.GetVersionName(), 0, 0, folder);
  // Frequency 0 would be long due after 100 days, so only mode 0 can hold the backup back.
  services.fixedNow += 100 * kDay;
  EXPECT_FALSE(env.AutoBackup(app));
}

TEST_F(AutoBackupTest, ASevenCharacterDateCountsAsNone) {
  OpenEnvironment();
  CSysParam row;
  // Taken as a date, this would be due 400 days on. It is handled as a first sign-in instead:
  // today's date is stored and no archive made.
  row.Set(0, 1, "最近一次数据备份时间", "2026011");
  CSysParam(env.GetDatabase()).Insert(row, env.GetDatabase(), dbFailOnError);
  services.fixedNow += 400 * kDay;
  EXPECT_TRUE(env.AutoBackup(app));
  EXPECT_EQ(LastDate(), FormatLocalTime("%Y%m%d"));
  EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(AutoBackupTest, AUnitNameNeverLeavesTheBackupFolder) {
  // Done through db, before OpenEnvironment closes it.
  db.Execute("Update SYSTAB Set NA='../../外/.单位'");
  OpenEnvironment();
  CSysParam row;
  row.Set(0, 1, "最近一次数据备份时间", "20200101");
  CSysParam(env.GetDatabase()).Insert(row, env.GetDatabase(), dbFailOnError);
  EXPECT_TRUE(env.AutoBackup(app));
  // Searches all of home, not just the backup folder: "../../" from that folder leads to home
  // itself, where an escaped archive would turn up.
  const auto files = FilesIn(dir.File("home"));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].parent_path(), fs::path(folder));
  // The two leading dots and every "/" become "_", while later dots stay: "../../外/.单位" gives
  // "___.._外_.单位". Only the start is compared, as the time follows.
  EXPECT_EQ(files[0].filename().string().rfind("___.._外_.单位", 0), 0u) << files[0];
}

// The archive made after a sign-in is a backup of the log: code 22.
TEST_F(AutoBackupTest, TheArchiveIsLogged) {
  OpenEnvironment();
  CQvOperationLog log(&env, "bmd");
  InstallOperationLog(&log);
  ASSERT_TRUE(log.StartWork(""));
  const std::time_t start = services.fixedNow;
  EXPECT_TRUE(env.AutoBackup(app));  // the first sign-in only records the date
  services.fixedNow = start + 7 * kDay;
  EXPECT_TRUE(env.AutoBackup(app));
  // One row for two calls: the first made no archive and so logged no backup.
  EXPECT_EQ(SqlLong(log.GetDatabase(), "Select Count(*) From QvLog Where nTaskID=22 And sNote=?",
                    {"成功地进行了数据备份。"}),
            1);
  // The log is a local object, so it is uninstalled before it goes out of scope; otherwise the
  // installed pointer would outlive it.
  log.EndWork("");
  InstallOperationLog(nullptr);
}

// Before the archive is made, what killed backups left in the backup folder goes: work
// files of the program whose writer has ended. A person's files named like the work
// files of every earlier form stay, as does an archive another program is writing.
TEST_F(AutoBackupTest, OnlyLeftOversOfKilledBackupsLeaveTheBackupFolder) {
  OpenEnvironment();
  fs::create_directories(folder);
  // Only lends its name to the work files; no archive is created under it here.
  const std::string archive = folder + "/测试单位20261216_2026_bmd.bak";
  const std::string left = testwork::LeftOver(archive, "part");
  testwork::LiveWriter writing(archive, "part");
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(writing.Path().empty());
  std::vector<std::string> kept = testwork::OldWorkFileShapes("测试单位20261216_2026_bmd.bak");
  // Turns the bare names into full paths in place, so the check at the end reads the same files.
  for (std::string& f : kept) {
    f = folder + "/" + f;
    std::ofstream(f) << "mine";
  }
  CSysParam row;
  // A date long past makes the backup due; a first sign-in would make no archive, and the clean-up
  // comes before one is made.
  row.Set(0, 1, "最近一次数据备份时间", "20200101");
  CSysParam(env.GetDatabase()).Insert(row, env.GetDatabase(), dbFailOnError);
  EXPECT_TRUE(env.AutoBackup(app));
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(writing.Path()));
  // Compares the content too, since a file overwritten under the same name would still exist.
  for (const std::string& f : kept) {
    std::ifstream in(f, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine") << f;
  }
}
