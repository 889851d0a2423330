#include "foundation/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace {

mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

TEST(SettingsStoreTest, FileAndFoldersArePrivateToTheUser) {
  TempDir dir;
  SettingsStore store(dir.File("a/b/settings.db"));
  std::string value;
  EXPECT_EQ(store.ReadValue("K", "v", value), regerr::kNotFound);  // reads make nothing
  EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
  ASSERT_EQ(store.WriteValue("K", "v", "1", true), regerr::kOk);
  EXPECT_EQ(Mode(dir.File("a")), 0700u);
  EXPECT_EQ(Mode(dir.File("a/b")), 0700u);
  EXPECT_EQ(Mode(store.File()), 0600u);
}

// Names match without regard to ASCII case only; everything else about them counts,
// and values come back exactly.
TEST(SettingsStoreTest, NamesMatchExactlyApartFromAsciiCase) {
  TempDir dir;
  SettingsStore store(dir.File("settings.db"));
  const std::vector<std::pair<std::string, std::string>> written = {
      {"Name", "plain"}, {"Name ", "trailing blank in the name"}, {"1", "one"},
      {"1.0", "one point zero"}, {"Ä", "upper umlaut"}, {"ä", "lower umlaut "},
      {"", "unnamed  "}, {"x", "'; Drop Table SettingValue --"}};
  for (const auto& [name, value] : written) ASSERT_EQ(store.WriteValue("A\\B", name, value, true), regerr::kOk);
  ASSERT_EQ(store.WriteValue("a\\\\b\\", "NAME", "plain again"), regerr::kOk);

  std::vector<std::pair<std::string, std::string>> listed;
  ASSERT_EQ(store.ListValues("A\\B", listed), regerr::kOk);
  auto expected = written;
  expected[0].second = "plain again";  // the first spelling of the name is kept
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(store.KeyExists("a"), regerr::kOk);
  EXPECT_EQ(store.KeyExists("A\\B "), regerr::kNotFound);
  EXPECT_EQ(store.WriteValue("A\\C", "v", "1"), regerr::kNotFound);  // the key must exist
  EXPECT_EQ(store.DeleteValue("A\\B", "name "), regerr::kOk);
  EXPECT_EQ(store.DeleteValue("A\\B", "name "), regerr::kNotFound);
  std::string value;
  EXPECT_EQ(store.ReadValue("A\\B", "name", value), regerr::kOk);
  EXPECT_EQ(value, "plain again");
}

// Reads keep their connection while the file is unchanged; a change by another store
// object, or the file replaced by another one, is read at once.
TEST(SettingsStoreTest, ReadsSeeEveryChangeOfTheFile) {
  TempDir dir;
  const std::string file = dir.File("settings.db");
  SettingsStore reader(file), writer(file);
  std::string value;
  ASSERT_EQ(writer.WriteValue("K", "v", "1", true), regerr::kOk);
  ASSERT_EQ(reader.ReadValue("K", "v", value), regerr::kOk);
  EXPECT_EQ(value, "1");
  ASSERT_EQ(writer.WriteValue("K", "v", "2"), regerr::kOk);
  ASSERT_EQ(reader.ReadValue("K", "v", value), regerr::kOk);
  EXPECT_EQ(value, "2");
  // Another file in its place.
  std::filesystem::remove(file);
  EXPECT_EQ(reader.ReadValue("K", "v", value), regerr::kNotFound);
  ASSERT_EQ(writer.WriteValue("K", "w", "3", true), regerr::kOk);
  EXPECT_EQ(reader.ReadValue("K", "v", value), regerr::kNotFound);
  ASSERT_EQ(reader.ReadValue("K", "w", value), regerr::kOk);
  EXPECT_EQ(value, "3");
  // A file without the store's tables in its place holds nothing.
  std::filesystem::remove(file);
  { std::ofstream empty(file); }
  EXPECT_EQ(reader.ReadValue("K", "w", value), regerr::kNotFound);
}

}  // namespace
