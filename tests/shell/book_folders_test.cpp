/*
 * Checks the folder tree of account sets, the path built from a tree selection, the search for
 * account sets and the list of places searched on the whole machine. The tests lay out real
 * folders in a temporary directory. The tree goes by file names, so one-byte files made by Touch
 * are enough for it, while the search also looks at what a file is and needs year files made
 * through SignInTestApp. Describe flattens a filled tree into indented lines, so that one
 * comparison covers names, years, nesting and order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/book_folders.h"
#include "shell/text_case.h"
#include "sign_in_app.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// The tree as lines "name: years" with two blanks per level.
void Describe(const BookFolder& node, int depth, std::vector<std::string>& out) {
  std::string line(depth * 2, ' ');
  line += node.name + ":";
  for (const std::string& y : node.years) line += " " + YearLabel(y);
  out.push_back(line);
  for (const BookFolder& f : node.folders) Describe(f, depth + 1, out);
}

TEST(BookFolders, TreeShowsOnlyFoldersWithYearFiles) {
  TempDir dir;
  const fs::path root = dir.Path() / "数据";
  // The content "x" is no database, yet the year is listed. The extension counts in any letter
  // case.
  Touch(root / "乙单位" / "2026.bmd");
  Touch(root / "乙单位" / "2025.BMD");
  // Left out of the expected years: the name has two digits instead of four. The next file has the
  // year but another extension.
  Touch(root / "乙单位" / "26.bmd");
  Touch(root / "乙单位" / "2026.txt");
  // 甲单位 and 旧 hold no year file themselves; they stay in the tree as the way down to 深.
  Touch(root / "甲单位" / "旧" / "深" / "2020.bmd");
  Touch(root / "甲单位" / "空的" / "readme.txt");
  Touch(root / "Alpha" / "2024.bmd");
  fs::create_directories(root / "空");
  BookFolder tree;
  ASSERT_TRUE(FillBookFolder(root.string(), "bmd", tree));
  std::vector<std::string> lines;
  Describe(tree, 0, lines);
  // Folders in GBK byte order: ASCII first, common characters by pinyin (jia before yi).
  EXPECT_EQ(lines, (std::vector<std::string>{"数据:", "  Alpha: 2024 年", "  甲单位:", "    旧:", "      深: 2020 年",
                                             "  乙单位: 2025 年 2026 年"}));
  // Without a year file at any depth the fill returns false.
  BookFolder empty;
  EXPECT_FALSE(FillBookFolder((root / "空").string(), "bmd", empty));
}

TEST(BookFolders, SelectionPathFromLabels) {
  using V = std::vector<std::string>;
  // The last label counts as a year when it has the form YearLabel gives, and then becomes
  // "2026.bmd"; otherwise it is one more folder.
  EXPECT_EQ(PathOfTreeLabels(V{"/d/数据", "甲单位", "2026 年"}, "bmd"), "/d/数据/甲单位/2026.bmd");
  EXPECT_EQ(PathOfTreeLabels(V{"/d/数据", "甲单位"}, "bmd"), "/d/数据/甲单位");
  EXPECT_EQ(PathOfTreeLabels(V{"/d/数据"}, "bmd"), "/d/数据");
  // A root that already ends in a slash gets no second one: "/x", not "//x".
  EXPECT_EQ(PathOfTreeLabels(V{"/", "x"}, "bmd"), "/x");
  EXPECT_EQ(YearOfLabel("2026 年"), "2026");
  // The blank before 年 is required, so a folder named "2026年" is not mistaken for a year.
  EXPECT_EQ(YearOfLabel("2026年"), "");
}

TEST(BookFolders, SearchFindsEachAccountSetOnce) {
  TempDir dir;
  SignInTestApp app;
  const fs::path root = dir.Path();
  fs::create_directories(root / "甲" / "子");
  fs::create_directories(root / "乙");
  app.MakeYearFile((root / "甲" / "2025.bmd").string(), 2025);
  app.MakeYearFile((root / "甲" / "2026.bmd").string(), 2026);
  app.MakeYearFile((root / "甲" / "子" / "2026.bmd").string(), 2026);
  Touch(root / "乙" / "2026.bmd");  // not a year file
  // The link leads back to 甲; following it would report the same account sets again under a second
  // path.
  fs::create_directory_symlink(root / "甲", root / "乙" / "link");

  std::vector<std::string> entered;
  AccountSetSearch search;
  search.extension = "bmd";
  search.progress = [&](const std::string& f) { return entered.push_back(f), true; };
  std::vector<std::string> found;
  // The second root lies inside the first, so 甲 is reached from both and must still be reported
  // once. Its two year files also make one account set.
  EXPECT_TRUE(SearchAccountSets({root.string(), (root / "甲").string()}, search, found));
  EXPECT_EQ(found, (std::vector<std::string>{(root / "甲").string(), (root / "甲" / "子").string()}));
  EXPECT_EQ(std::count(entered.begin(), entered.end(), (root / "乙" / "link").string()), 0);

  // Left at the second folder: what was found so far stays.
  found.clear();
  int calls = 0;
  // The third call returns false and ends the search: by then 甲 has been found, but 甲/子 has not.
  search.progress = [&](const std::string&) { return ++calls < 3; };
  EXPECT_FALSE(SearchAccountSets({root.string()}, search, found));
  EXPECT_EQ(found, (std::vector<std::string>{(root / "甲").string()}));
}

TEST(BookFolders, AllDrivesAndSkippedFileSystems) {
  TempDir dir;
  const std::string home = dir.Path().string();
  fs::create_directories(home + "/Quvane数据");
  std::vector<std::string> roots = AllDrivesRoots(home + "/Quvane数据", home);
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.front(), home);  // the data root lies inside home
  // Which mount folders exist differs between machines, so the test limits what may appear instead
  // of expecting a fixed list.
  for (const std::string& r : roots) EXPECT_TRUE(r == home || r == "/media" || r == "/mnt" || r == "/run/media") << r;
  EXPECT_TRUE(IsSkippedFileSystem("/proc"));
  EXPECT_TRUE(IsSkippedFileSystem("/sys/kernel"));
  EXPECT_FALSE(IsSkippedFileSystem(home));
}

}  // namespace
