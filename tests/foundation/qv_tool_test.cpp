/*
 * Tests helpers for display text with embedded format codes, for document designations, for
 * finding report files and for the default font. Most of these CQvTool methods use their arguments
 * for both input and output, so the tests copy each table entry into a local variable before the
 * call. A designation joins a data file, a number and a name with backslashes; the file searches
 * run on small trees of dummy files made by Touch.
 */
#include "foundation/qv_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// A separate string for the control byte, because in a literal such as "\x1bBab" the hex escape
// would run on into the letters.
const std::string kEsc(1, '\x1b');
const std::string kFs(1, '\x1c');

TEST(StripFormatCodes, CodesAndLimits) {
  // The limit goes in as a maximum of visible width and comes back as the width used, while the
  // return value counts bytes of the original text, codes included. For the three Chinese
  // characters with limit 3, each is 2 wide and 3 bytes long: the second begins within the limit
  // and is kept, giving width 4 and 6 bytes consumed.
  struct Case {
    std::string text;
    int limit;
    std::string visible;
    int visibleLength;
    int consumed;
  } cases[] = {
      {kEsc + "Bab", 10, "ab", 2, 4},
      {"abcdef", 3, "abc", 3, 3},
      {"预算表", 3, "预算", 4, 6},                 // the character cut by the limit stays whole
      {"a" + kEsc + "Ob12" + kFs + "cd", 10, "acd", 3, 9},  // "O" runs to the FS
      {kEsc + "O" + "xy", 10, "Oxy", 3, 4},        // no FS: only the ESC goes
      {kEsc + "Zq", 10, "Zq", 2, 3},               // a code past "I" is text
      {kEsc + "A" + kEsc + "Babc", 0, "", 0, 4},   // limit 0: the leading codes
      {"ab" + kEsc, 10, "ab", 2, 3},               // a lone ESC at the end
      {kEsc + "A", 10, "", 0, 2},
      {"", 5, "", 0, 0},
  };
  CQvTool tool;
  for (const Case& c : cases) {
    std::string text = c.text;
    int limit = c.limit;
    EXPECT_EQ(tool.StripFormatCodes(text, limit), c.consumed) << c.text;
    EXPECT_EQ(text, c.visible) << c.text;
    EXPECT_EQ(limit, c.visibleLength) << c.text;
  }
}

// Result 1 is a designation, 2 a .qvn file, 3 a .bsj file and -2 another extension. Forward
// slashes are accepted, but the name comes back with backslashes. Missing parts become empty or 0.
TEST(DocumentPath, Parse) {
  struct Case {
    std::string path;
    int result;
    std::string dataFile;
    int number;
    std::string name;
  } cases[] = {
      {"/data/2024.bmd\\3\\SUB\\REPORT", 1, "/data/2024.bmd", 3, "SUB\\REPORT"},
      {"/data/2024.bmd/3/SUB/REPORT", 1, "/data/2024.bmd", 3, "SUB\\REPORT"},
      {"/Data/单位/2024.BMD\\12\\表一", 1, "/Data/单位/2024.BMD", 12, "表一"},  // case kept
      {"/data/2024.bmd\\3", 1, "/data/2024.bmd", 3, ""},
      {"7\\X", 1, "", 7, "X"},
      {"OTHER", 1, "", 0, ""},
      {"/data\\3\\X", 1, "/data", 3, "X"},  // an absolute designation stays absolute
      {"x.qvn", 2, "x.qvn", 0, ""},
      {"/r/X.BSJ", 3, "/r/X.BSJ", 0, ""},
      {"x.txt", -2, "x.txt", 0, ""},
  };
  CQvTool tool;
  for (const Case& c : cases) {
    std::string dataFile = "?", name = "?";
    int number = -1;
    EXPECT_EQ(tool.ParseDocumentPath(c.path, dataFile, number, name), c.result) << c.path;
    EXPECT_EQ(dataFile, c.dataFile) << c.path;
    EXPECT_EQ(number, c.number) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

// The given path replaces as many trailing components of the base as it has itself: one for OTHER,
// two for SUB2\X. The base has three after its data file, so a path of four replaces them all and
// the data file stays.
TEST(DocumentPath, Make) {
  const std::string base = "/data/2024.bmd\\3\\SUB\\REPORT";
  struct Case {
    std::string path, base, result;
  } cases[] = {
      {"OTHER", base, "/data/2024.bmd\\3\\SUB\\OTHER"},
      {"SUB2\\X", base, "/data/2024.bmd\\3\\SUB2\\X"},
      {"SUB2/X", base, "/data/2024.bmd\\3\\SUB2\\X"},
      {"/old/2023.bmd\\5\\Y", base, "/data/2024.bmd\\5\\Y"},  // the base's year file
      {"a\\b\\c\\d", base, "/data/2024.bmd\\a\\b\\c\\d"},     // climbs past every level
      {"/x/r.qvn", base, "/x/r.qvn"},                         // not a designation: unchanged
      {"OTHER", "/x/r.qvn", "OTHER"},
  };
  CQvTool tool;
  for (const Case& c : cases) {
    std::string path = c.path;
    // The path is changed in place, and a base that is not a designation leaves it as it was.
    tool.MakeDocumentPath(path, c.base);
    EXPECT_EQ(path, c.result) << c.path;
  }
}

TEST(ReportFiles, FindReportFileWalksUp) {
  TempDir dir;
  const fs::path root = dir.Path() / "R";
  fs::create_directories(root / "2024" / "sub");
  CQvTool tool;
  // The .TXT ending is swapped for .QVN in the search. Files are then added from the farthest to
  // the nearest, so each new one must win over those already found.
  std::string start = (root / "2024" / "sub" / "X.TXT").string();
  EXPECT_EQ(tool.FindReportFile(start), "");

  // Tried in turn: sub/X.QVN, 2024/sub.QVN, R/2024.QVN; letter case is free.
  Touch(root / "2024.QVN");
  EXPECT_EQ(tool.FindReportFile(start), (root / "2024.QVN").string());
  Touch(root / "2024" / "sub.qvn");
  // The result carries the name as it is on disk, here with a small-letter ending.
  EXPECT_EQ(tool.FindReportFile(start), (root / "2024" / "sub.qvn").string());
  Touch(root / "2024" / "sub" / "X.QVN");
  EXPECT_EQ(tool.FindReportFile(start), (root / "2024" / "sub" / "X.QVN").string());
  EXPECT_EQ(tool.FindReportFile((root / "2024" / "Y").string()), (root / "2024.QVN").string());
}

TEST(ReportFiles, SubTablesAndTreeSearch) {
  TempDir dir;
  CQvTool tool;
  const fs::path report = dir.Path() / "年报.QVN";
  Touch(report);
  // Sub-tables count in two places: anywhere below a folder named like the report without its
  // ending, or in a .BSJ file of that name beside it. The folder is removed before the second
  // check so that the file alone decides it.
  EXPECT_FALSE(tool.HasBsjFile(report.string()));
  Touch(dir.Path() / "年报" / "a" / "b" / "明细.bsj");
  EXPECT_TRUE(tool.HasBsjFile(report.string()));
  fs::remove_all(dir.Path() / "年报");
  Touch(dir.Path() / "年报.BSJ");
  EXPECT_TRUE(tool.HasBsjFile(report.string()));

  std::string folder = dir.Path().string() + "/";
  EXPECT_TRUE(tool.FindFileInTree("*.bsj", folder));
  // On success the folder argument is overwritten with the full path of the file found; a refused
  // pattern leaves it alone.
  EXPECT_EQ(folder, (dir.Path() / "年报.BSJ").string());
  for (std::string bad : {"a b", "x#", "%", "a;b", "x/y", "x\\y"}) {
    folder = dir.Path().string();
    EXPECT_FALSE(tool.FindFileInTree(bad, folder)) << bad;
    EXPECT_EQ(folder, dir.Path().string());
  }
  folder.clear();
  EXPECT_FALSE(tool.FindFileInTree("*.*", folder));
}

TEST(DefaultFont, Members) {
  QvLogFont font;
  // Italic is set beforehand to show that the call also resets members that expected leaves at
  // their defaults.
  font.italic = true;
  CQvTool().GetDefaultFont(font);
  QvLogFont expected;
  expected.height = 14;
  expected.weight = 400;
  expected.charSet = 134;
  expected.pitchAndFamily = 32;
  expected.faceName = "宋体";
  EXPECT_EQ(font, expected);
}

}  // namespace
