/*
 * Tests a registry-like settings store kept in an SQLite file in the user's configuration folder.
 * WriteString, ReadString and DeleteValue each take root, key path and value name and do their
 * work in one call, while Open leaves a key open for QueryString and EnumValues until Close. The
 * fixture provides the user folders, so each test writes to a settings file under its control. The
 * last test runs two processes against one file.
 */
#include "foundation/qv_reg_key.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings_fixture.h"

namespace {

using RegKeyTest = FreshUserFolders;
constexpr auto kUser = RegRoot::CurrentUser;

TEST_F(RegKeyTest, SettingsFileLivesInTheConfigurationFolder) {
  // Asking for the path does not create the file; the first write does.
  EXPECT_EQ(SettingsStore::DefaultFile(), SettingsFile());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  CQvRegKey key;
  ASSERT_TRUE(key.WriteString(kUser, "Software\\RoZuziv\\Qvbm\\4.6", "Opno", "101"));
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));

  // A relative XDG_CONFIG_HOME is ignored: the home folder's .config is used.
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(SettingsStore::DefaultFile(), "/home/someone/.config/Quvane/settings.db");
}

TEST_F(RegKeyTest, MissingKeyOrValueReadsEmpty) {
  CQvRegKey key;
  // The output must be emptied on failure, or a caller would go on with the stale text. This is
  // checked for a missing key and then for an existing key that lacks the value.
  std::string text = "stale";
  EXPECT_FALSE(key.ReadString(kUser, "Software\\DoDezi\\26\\4.6", "BakPath", text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(key.WriteString(kUser, "Software\\DoDezi\\26\\4.6", "BakMode", "1"));
  text = "stale";
  EXPECT_FALSE(key.ReadString(kUser, "Software\\DoDezi\\26\\4.6", "BakPath", text));
  EXPECT_EQ(text, "");
  // ReadString leaves no key open behind it.
  EXPECT_FALSE(key.IsOpen());

  EXPECT_EQ(key.Open(kUser, "Software\\Nowhere"), regerr::kNotFound);
  // After a failed Open there is no key to query, which gives a different error from a missing
  // value.
  EXPECT_EQ(key.QueryString("x", text), regerr::kInvalidHandle);
}

TEST_F(RegKeyTest, WriteCreatesEveryLevelAndReadsBack) {
  CQvRegKey key;
  ASSERT_TRUE(key.WriteString(kUser, "Software\\RoZuziv\\Qvbm\\4.6", "DataDir",
                              "/home/u/Quvane数据/单位/2024.bmd"));
  // The parent levels can be opened although no value was written to them directly.
  EXPECT_EQ(key.Open(kUser, "Software\\RoZuziv"), regerr::kOk);
  EXPECT_EQ(key.Open(kUser, "Software\\RoZuziv\\Qvbm"), regerr::kOk);
  EXPECT_EQ(key.Open(kUser, "software\\rozuziv\\QVBM\\4.6"), regerr::kOk);  // letter case is free
  std::string text;
  // Value names ignore letter case too: the value was written as DataDir.
  EXPECT_EQ(key.QueryString("datadir", text), regerr::kOk);
  EXPECT_EQ(text, "/home/u/Quvane数据/单位/2024.bmd");
  EXPECT_EQ(key.Close(), regerr::kOk);

  // Overwriting, the empty text and texts with quotes and backslashes are kept exactly.
  for (std::string v : {"", "it's \"quoted\"", "a\\b", "二"}) {
    ASSERT_TRUE(key.WriteString(kUser, "Software\\RoZuziv\\Qvbm\\4.6", "Opno", v));
    ASSERT_TRUE(key.ReadString(kUser, "Software\\RoZuziv\\Qvbm\\4.6", "Opno", text));
    EXPECT_EQ(text, v);
  }
}

TEST_F(RegKeyTest, EnumValuesKeepsFirstWriteOrder) {
  const std::string list = "Software\\RoZuziv\\QvListCtrl\\科目";
  CQvRegKey key;
  std::vector<std::string> texts{"x"}, names{"y"};
  // Writing a value and deleting it again leaves an existing key without values, which must
  // enumerate as success with empty lists, unlike a missing key.
  ASSERT_TRUE(key.WriteString(kUser, list, "", ""));
  ASSERT_TRUE(key.DeleteValue(kUser, list, ""));
  ASSERT_EQ(key.Open(kUser, list), regerr::kOk);
  EXPECT_EQ(key.EnumValues(texts, names, ""), regerr::kOk);  // a key without values
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(names.empty());

  for (auto [name, text] : {std::pair{"2", "现金"}, {"1", "银行"}, {"10", "应收"}, {"2", "零用"}})
    ASSERT_TRUE(key.WriteString(kUser, list, name, text));
  // The third argument of EnumValues is a path below the open key; an empty text means the open
  // key itself.
  ASSERT_EQ(key.Open(kUser, "Software\\RoZuziv"), regerr::kOk);
  ASSERT_EQ(key.EnumValues(texts, names, "QvListCtrl\\科目"), regerr::kOk);
  // The order is neither numeric nor alphabetical. Writing "2" a second time replaced its text but
  // kept its first place.
  EXPECT_EQ(names, (std::vector<std::string>{"2", "1", "10"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"零用", "银行", "应收"}));

  EXPECT_EQ(key.EnumValues(texts, names, "Missing"), regerr::kNotFound);
  EXPECT_TRUE(texts.empty());
}

TEST_F(RegKeyTest, DeleteValue) {
  CQvRegKey key;
  std::string text;
  ASSERT_TRUE(key.WriteString(kUser, "Software\\DoDezi\\26\\4.6", "SaveAsDir", "/tmp"));
  EXPECT_TRUE(key.DeleteValue(kUser, "Software\\DoDezi\\26\\4.6", "SaveAsDir"));
  EXPECT_FALSE(key.ReadString(kUser, "Software\\DoDezi\\26\\4.6", "SaveAsDir", text));
  // Deleting succeeds just when the value was there, so the second attempt fails.
  EXPECT_FALSE(key.DeleteValue(kUser, "Software\\DoDezi\\26\\4.6", "SaveAsDir"));
  EXPECT_FALSE(key.DeleteValue(kUser, "Software\\Nowhere", "SaveAsDir"));
}

TEST_F(RegKeyTest, UnwritableStoreFailsQuietly) {
  // The configuration folder is a file: nothing can be written, nothing is shown.
  std::filesystem::create_directories(dir_.File("config"));
  // A plain file where the folder should be blocks its creation even for root, whom permission
  // bits would not stop.
  FILE* f = std::fopen((dir_.File("config") + "/Quvane").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  CQvRegKey key;
  std::string text;
  EXPECT_FALSE(key.WriteString(kUser, "Software\\A", "v", "1"));
  EXPECT_FALSE(key.ReadString(kUser, "Software\\A", "v", text));
}

// Two program instances remembering settings at the same moment: every write of both
// arrives and the file stays sound.
TEST_F(RegKeyTest, TwoInstancesWritingTheSameKey) {
  constexpr int kWrites = 40;
  const std::string sub = "Software\\RoZuziv\\QvListCtrl\\查找";
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    // Each child makes its own CQvRegKey after the fork, because an SQLite connection must not be
    // carried across one.
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      CQvRegKey key;
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        // The write stands before && ok; the other way round, one failure would skip all later
        // writes.
        ok = key.WriteString(kUser, sub, std::to_string(c) + "-" + std::to_string(i), "值") && ok;
        ok = key.WriteString(kUser, sub, "shared", std::to_string(c)) && ok;
      }
      // _exit ends the child without running the destructors and exit handlers copied from the
      // test process, which belong to the parent.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CQvRegKey key;
  std::vector<std::string> texts, names;
  ASSERT_EQ(key.Open(kUser, sub), regerr::kOk);
  ASSERT_EQ(key.EnumValues(texts, names, ""), regerr::kOk);
  // Each child wrote 40 names of its own, and both wrote "shared", so 2 * 40 + 1 = 81 names remain
  // if no write was lost.
  EXPECT_EQ(names.size(), 2u * kWrites + 1);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(SettingsFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  // The statement has to be finalized first, as sqlite3_close refuses a connection that still has
  // one.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace
