/*
 * Checks the text helpers for file paths and for hierarchical codes: splitting and relating paths,
 * validating and stepping codes, matching wildcards and naming columns. Each test runs a table of
 * inputs against wanted results, and only strings are examined, so no file has to exist.
 */
#include <gtest/gtest.h>

#include "foundation/code_text.h"
#include "foundation/path_names.h"

// Only the last dot of the last path piece starts an extension, which comes back in capitals:
// "c:/old.dir/name" has none, "y.tar.gz" has GZ. A trailing separator means an empty name, and the
// parent is then the path without it.
TEST(PathNames, PiecesOfPaths) {
  struct Case {
    std::string path, ext, base, parent;
  } cases[] = {
      {"/data/2024.bmd", "BMD", "2024", "/data"},
      {"a.bmd", "BMD", "a", ""},
      {"c:/old.dir/name", "", "name", "c:/old.dir"},
      {"C:\\a\\b.txt", "TXT", "b", "C:\\a"},
      {"C:\\a", "", "a", "C:"},
      {"C:\\", "", "", ""},
      {"/a/b/", "", "", "/a"},
      {"/a", "", "a", ""},
      {"name.txt", "TXT", "name", ""},
      {"/x/y.tar.gz", "GZ", "y.tar", "/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(GetFileBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(GetParentFolder(c.path), c.parent) << c.path;
  }
}

// The second argument is a folder, with or without a closing separator. Drive paths ignore case
// and keep backslashes. When nothing useful is shared, the path comes back unchanged.
TEST(PathNames, RelativePaths) {
  struct Case {
    std::string path, base, want;
  } cases[] = {
      {"/x/y/f.txt", "/x/z", "../y/f.txt"},
      {"/x/y/f.txt", "/x/y", "f.txt"},
      {"/x/y/f.txt", "/x/y/", "f.txt"},
      {"/x/y", "/x/y", "./"},
      {"/x/y/f.txt", "/X/Y", "/x/y/f.txt"},  // POSIX names are case-sensitive
      {"/q/f.txt", "/x", "/q/f.txt"},        // nothing shared but the root
      {"/x", "/x/y/z", "../../"},
      {"f.txt", "/x", "f.txt"},
      {"D:\\x\\y\\f.txt", "D:\\x\\z", "..\\y\\f.txt"},
      {"D:\\X\\y\\f.txt", "d:\\x", "y\\f.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeRelativePath(c.path, c.base), c.want) << c.path << " | " << c.base;
}

// A separator limit of -1 means none. A leading zero is accepted in the first part only, so "01-2"
// passes and "1-02" fails.
TEST(CodeText, ValidCodes) {
  struct Case {
    std::string code;
    int maxSeps;
    char sep;
    bool ok;
  } cases[] = {
      {"1-2-15", -1, '-', true}, {"", -1, '-', true},     {"01-2", -1, '-', true},  {"1-02", -1, '-', false},
      {"1-2-3", 1, '-', false},  {"1-2", 1, '-', true},    {"12", 0, '-', true},     {"1-2", 0, '-', false},
      {"-1", -1, '-', false},    {"1-", -1, '-', false},   {"1--2", -1, '-', false}, {"1-a", -1, '-', false},
      {"1.2", -1, '.', true},    {"1-2", -1, '.', false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidCodeText(c.code, c.maxSeps, c.sep), c.ok) << c.code;
}

TEST(CodeText, IncrementTail) {
  struct Case {
    std::string code;
    bool up;
    bool ok;
    std::string want;
  } cases[] = {
      {"A009", true, true, "A010"},  {"A099", true, true, "A100"},  {"A999", true, false, "A999"},
      {"A010", false, true, "A009"}, {"A000", false, false, "A000"}, {"ABC", true, false, "ABC"},
      {"1-09", true, true, "1-10"},  {"", true, false, ""},
  };
  // Copied on purpose, because the call changes the code in place. The digit count is kept, so
  // A999 has no successor and stays as it was.
  for (auto c : cases) {
    EXPECT_EQ(IncrementCodeTail(c.code, c.up), c.ok) << c.want;
    EXPECT_EQ(c.code, c.want);
  }
}

// A ? stands for one whole character, even a multi-byte one. Once a * has matched, text may remain
// after the pattern ends, as with "a.txt.bak"; without a star the lengths must agree.
TEST(CodeText, Patterns) {
  struct Case {
    std::string text, pattern;
    bool match;
  } cases[] = {
      {"abcd", "ab?d", true},     {"abcde", "ab?d", false},   {"a.txt", "*.txt", true},
      {"a.txt.bak", "*.txt", true}, {"axbyz", "a*b", true},   {"xab", "a*", false},
      {"ab", "ab", true},         {"abc", "ab", false},       {"", "?", false},
      {"", "*", true},            {"预算表", "??表", true},   {"预算表", "?表", false},
      {"AB", "ab", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

// There is no zero letter: one and two letters cover 26 + 676 = 702 columns, so 701 is ZZ and 702
// starts AAA.
TEST(CodeText, ColumnLetters) {
  struct Case {
    int index;
    std::string letters;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnIndexToLetters(c.index), c.letters);
    EXPECT_EQ(ColumnLettersToIndex(c.letters), c.index);
  }
  EXPECT_EQ(ColumnIndexToLetters(-1), "");
  EXPECT_EQ(ColumnIndexToLettersAbs(-1), "B");
  EXPECT_EQ(ColumnLettersToIndex(""), -1);
}
