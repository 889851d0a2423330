/*
 * Tests how a path text is split and judged, and how folders are created from it. A CQvPath takes
 * its text in the constructor, derives root, rest, volume, title and extension, and keeps a result
 * code that later calls such as CheckExists and CreateFolders replace. GetErrorText turns the
 * current code into a message, so it reports on the latest operation.
 */
#include "foundation/qv_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// In an absolute path the first folder plays the part of a drive: /tmp/data/2024.bmd has root
// /tmp/ and volume tmp, and code 4 means that this folder does not exist. A dot counts for the
// extension just in the last component, so my.dir/readme has none. Codes 0 and -1 leave all parts
// empty.
TEST(QvPath, SetPathSplitsAndChecks) {
  struct Case {
    std::string path;
    int code;
    std::string root, rest, volume, title, extension;
  } cases[] = {
      {"/tmp/data/2024.bmd", 1, "/tmp/", "data/2024.bmd", "tmp", "2024", "bmd"},
      {"\\tmp\\data\\2024.bmd", 1, "/tmp/", "data/2024.bmd", "tmp", "2024", "bmd"},
      {"/tmp/my.dir/readme", 1, "/tmp/", "my.dir/readme", "tmp", "readme", ""},
      {"/2024.bmd", 1, "/", "2024.bmd", "", "2024", "bmd"},
      {"/no-such-top-folder-qv/x", 4, "/no-such-top-folder-qv/", "x", "no-such-top-folder-qv", "x", ""},
      {"sub/f.txt", 1, "./", "sub/f.txt", "", "f", "txt"},
      {"./f", 1, "./", "f", "", "f", ""},
      {"../up/f.txt", 1, "../", "up/f.txt", "", "f", "txt"},
      {"..", 1, "..", "", "", "", ""},
      {".", 1, "./", "", "", "", ""},
      {"", 0, "", "", "", "", ""},
      {"a*b", -1, "", "", "", "", ""},
      {"/tmp/a:b", -1, "", "", "", "", ""},
      {"x\"y", -1, "", "", "", "", ""},
      {".hidden", -1, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    CQvPath p(c.path);
    EXPECT_EQ(p.Code(), c.code) << c.path;
    EXPECT_EQ(p.Root(), c.root) << c.path;
    EXPECT_EQ(p.Rest(), c.rest) << c.path;
    EXPECT_EQ(p.Volume(), c.volume) << c.path;
    EXPECT_EQ(p.Title(), c.title) << c.path;
    EXPECT_EQ(p.Extension(), c.extension) << c.path;
    // The text comes back as given, backslashes included, although root and rest use forward
    // slashes.
    EXPECT_EQ(p.Path(), c.path);
  }
}

TEST(QvPath, Messages) {
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {"", "文件名为空！"},
      {"ok.txt", "文件名正确！"},
      {"/no-such-top-folder-qv/x", "文件名中含有无效驱动器名！"},
      {"a?b", "文件名不能包含以下字母！\n\n\t/?*|<>\""},
  };
  for (const Case& c : cases) {
    std::string text = "?";
    CQvPath p(c.path);
    // The return value is the code itself; the text is delivered through the argument.
    EXPECT_EQ(p.GetErrorText(text), p.Code());
    EXPECT_EQ(text, c.message) << c.path;
  }
  std::string text = "?";
  CQvPath empty;
  EXPECT_EQ(empty.GetErrorText(text), 0);
}

TEST(QvPath, CheckExists) {
  TempDir dir;
  std::ofstream(dir.File("2024.bmd")) << "x";
  CQvPath file(dir.File("2024.bmd"));
  file.CheckExists();
  EXPECT_EQ(file.Code(), CQvPath::kExists);
  std::string text;
  file.GetErrorText(text);
  EXPECT_EQ(text, "文件名已存在！");
  CQvPath folder(dir.Path().string());
  // An existing folder does not count as a name already taken, so the code stays correct.
  folder.CheckExists();
  EXPECT_EQ(folder.Code(), CQvPath::kCorrect);
}

TEST(QvPath, CreateFolders) {
  TempDir dir;
  const std::string chain = dir.File("a") + "/b/数据/c";
  CQvPath p(chain);
  // All four missing levels are made by one call. The call below repeats it with a trailing slash
  // and succeeds, as existing folders are no error.
  EXPECT_EQ(p.CreateFolders(chain), CQvPath::kCorrect);
  EXPECT_TRUE(fs::is_directory(chain));
  EXPECT_EQ(p.CreateFolders(chain + "/"), CQvPath::kCorrect);  // all there already

  // The stored path is an existing file: nothing is created.
  std::ofstream(dir.File("f")) << "x";
  CQvPath file(dir.File("f"));
  // The check on the stored path comes first: the same kind of chain gives kCreateFailed below,
  // where the object holds no path.
  EXPECT_EQ(file.CreateFolders(dir.File("f") + "/g"), CQvPath::kExists);
  // A file in the middle of the chain (the stored path says nothing here).
  CQvPath fresh;
  EXPECT_EQ(fresh.CreateFolders(dir.File("f") + "/g/h"), CQvPath::kCreateFailed);
  EXPECT_EQ(fresh.CreateFolders(dir.File("f")), CQvPath::kCreateFailed);
  std::string text;
  fresh.GetErrorText(text);
  EXPECT_EQ(text, "创建文件夹失败！");
  EXPECT_EQ(fresh.CreateFolders("/no-such-top-folder-qv/x"), CQvPath::kBadRoot);
  // A missing top folder is refused like a missing drive and is not created.
  EXPECT_FALSE(fs::exists("/no-such-top-folder-qv"));
}

using DefaultDataFolder = FreshUserFolders;

TEST_F(DefaultDataFolder, InTheHomeFolder) {
  // The final 1 makes setenv replace a HOME that is already set.
  setenv("HOME", "/home/会计", 1);
  EXPECT_EQ(GetDefaultDataFolder(), "/home/会计/Quvane数据");
}

}  // namespace
