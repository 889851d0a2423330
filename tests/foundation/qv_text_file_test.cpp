/*
 * Tests reading and writing text files in GBK or UTF-16 while the caller works with UTF-8 text and
 * plain line feeds. When reading, CQvTextFile recognises UTF-16 by its leading FF FE mark,
 * whatever the caller asked for; when writing, the last argument of OpenText selects the encoding.
 * The helpers go around the class with binary streams, so that the exact bytes on disk are
 * prepared and compared.
 */
#include "foundation/qv_text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/gbk.h"
#include "temp_dir.h"

namespace {

using namespace qvfile;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Put(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}
std::vector<std::string> Lines(const std::string& file) {
  CQvTextFile f;
  std::vector<std::string> lines;
  // A marker line keeps a failed open distinct from an empty file, which gives no lines.
  if (!f.OpenText(file, kModeRead | kTypeText, false)) return {"<not opened>"};
  std::string line;
  while (f.ReadString(line)) lines.push_back(line);
  return lines;
}
// The explicit length keeps the zero bytes: a 2-byte mark and six 2-byte units make 14. The
// literal is split after \xFE because a hex escape would take in the following "a" as another
// digit.
const std::string kUtf16AB("\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0", 14);

TEST(TextFile, ReadsBothEncodingsAndEveryLineEnd) {
  TempDir dir;
  // A line end closes a line and does not start an empty one after it, so "\r\n\n" gives two
  // lines. The CR before a line feed or at the end of the file is dropped.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {kUtf16AB, {"a", "b"}},
      {std::string("\xFF\xFE" "a\0\n\0" "\x66\x4E", 8), {"a", "书"}},  // no end on the last line
      {std::string("\xFF\xFE" "\x3D\xD8\x00\xDE" "x\0", 8), {"#x"}},     // outside GBK
      {"one\r\ntwo\nthree", {"one", "two", "three"}},
      {"x\r", {"x"}},
      {"a\rb\n", {"a\rb"}},  // a CR inside a line stays
      {"\r\n\n", {"", ""}},
      {gbk::FromUtf8("预算\r\n部门"), {"预算", "部门"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Put(dir.File("t.txt"), c.bytes);
    EXPECT_EQ(Lines(dir.File("t.txt")), c.lines) << c.bytes;
  }
  Put(dir.File("u.txt"), kUtf16AB);
  CQvTextFile f;
  ASSERT_TRUE(f.OpenText(dir.File("u.txt"), kModeRead | kTypeText, false));
  EXPECT_TRUE(f.ReadUnicode());
  // The file was opened as text, but the flags change to binary once the mark is found, since
  // byte-wise line-end translation would break 2-byte units. ReadAll still delivers single line
  // feeds.
  EXPECT_EQ(f.OpenFlags(), kModeRead | kTypeBinary);
  EXPECT_EQ(f.ReadAll(), "a\nb\n");
  EXPECT_TRUE(IsUnicodeTextFile(dir.File("u.txt")));
  // t.txt holds the last case of the table, an empty file.
  EXPECT_FALSE(IsUnicodeTextFile(dir.File("t.txt")));
  EXPECT_FALSE(IsUnicodeTextFile(dir.File("missing.txt")));
}

TEST(TextFile, WritesBothEncodings) {
  TempDir dir;
  // With convert set, a CR alone or before LF becomes one line end: CR LF in text mode, LF in
  // binary mode. Without it the text type still expands the LF, so "a\r\n" becomes "a\r\r\n". In
  // UTF-16 "a\nb" takes 2 bytes for the mark and 4 * 2 for the units, 10 in all.
  struct Case {
    std::string text;
    unsigned type;
    bool unicode;
    bool convert;
    std::string bytes;
  } cases[] = {
      {"x\ry\n", kTypeText, false, true, "x\r\ny\r\n"},
      {"x\r\ny\n", kTypeBinary, false, true, "x\ny\n"},
      {"a\r\n", kTypeText, false, false, "a\r\r\n"},
      {"部门预算\n", kTypeText, false, true, gbk::FromUtf8("部门预算\r\n")},
      {"a\xF0\x9F\x98\x80" "b", kTypeText, false, true, "a#b"},  // no GBK form
      {"a\nb", kTypeText, true, true, std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10)},
      {"书", kTypeText, true, false, std::string("\xFF\xFE" "\x66\x4E", 4)},
      {"", kTypeText, true, true, "\xFF\xFE"},  // opened and closed at once
  };
  for (const Case& c : cases) {
    CQvTextFile f;
    ASSERT_TRUE(f.OpenText(dir.File("w.txt"), kModeCreate | kModeWrite | c.type, c.unicode));
    EXPECT_TRUE(f.WriteText(c.text, c.convert));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Bytes(dir.File("w.txt")), c.bytes) << c.text;
  }
}

TEST(TextFile, GbkFileRoundTripsByteForByte) {
  TempDir dir;
  // ReadString strips the line end and returns UTF-8, so the loop adds "\n" and leaves it to
  // WriteText to restore CR LF and GBK.
  const std::string original = gbk::FromUtf8("科目编码\t科目名称\r\n101\t现金\r\n102\t银行存款（人民币）\r\n");
  Put(dir.File("in.txt"), original);
  CQvTextFile in, out;
  ASSERT_TRUE(in.OpenText(dir.File("in.txt"), kModeRead, false));
  ASSERT_TRUE(out.OpenText(dir.File("out.txt"), kModeCreate | kModeWrite, false));
  std::string line;
  while (in.ReadString(line)) EXPECT_TRUE(out.WriteText(line + "\n", true));
  // Closing first gets buffered output to disk before the bytes are compared.
  out.Close();
  EXPECT_EQ(Bytes(dir.File("out.txt")), original);
}

TEST(TextFile, OpeningAndKeptContent) {
  TempDir dir;
  CQvTextFile f;
  QvFileError error;
  EXPECT_FALSE(f.OpenText(dir.File("missing/x.txt"), kModeCreate | kModeWrite, false, &error));
  EXPECT_EQ(error.fileName, dir.File("missing/x.txt"));
  EXPECT_NE(error.errorNumber, 0);
  EXPECT_FALSE(f.OpenText(dir.File("none.txt"), kModeRead, false));
  std::string line;
  // After a failed open the object refuses reads and writes, and it can be opened again below.
  EXPECT_FALSE(f.ReadString(line));
  EXPECT_FALSE(f.WriteText("x", true));

  // Appending to a UTF-16 file keeps its mark and content.
  Put(dir.File("u.txt"), kUtf16AB);
  ASSERT_TRUE(f.OpenText(dir.File("u.txt"), kModeCreate | kModeNoTruncate | kModeWrite, true));
  // kModeNoTruncate keeps the old bytes, and the position moves behind them before writing. A
  // second mark in the middle would show up in line "c".
  ASSERT_TRUE(f.SeekToEnd());
  EXPECT_TRUE(f.WriteText("c\n", true));
  f.Close();
  EXPECT_EQ(Lines(dir.File("u.txt")), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextFile, WideConversions) {
  std::u16string wide;
  EXPECT_TRUE(AnsiToWide("a书\xF0\x9F\x98\x80", wide));
  // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00. On the way back the pair
  // becomes one "#", as does a lone surrogate.
  EXPECT_EQ(wide, (std::u16string{u'a', u'书', 0xD83D, 0xDE00}));
  EXPECT_EQ(WideToAnsi(wide), "a书#");
  EXPECT_EQ(WideToAnsi(std::u16string{0xD800, u'x'}), "#x");
  // Despite the name the input is UTF-8, and a malformed byte makes the conversion fail.
  EXPECT_FALSE(AnsiToWide("bad \xFF", wide));
  EXPECT_TRUE(AnsiToWide("\xEF\xBF\xBD", wide));  // a real U+FFFD is valid text
  EXPECT_EQ(GbkFileBytes("￥1"), gbk::FromUtf8("￥1"));
}

}  // namespace
