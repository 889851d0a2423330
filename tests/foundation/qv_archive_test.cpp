/*
 * Pins down the byte format of the archive and how its reader and writer behave on failure. A
 * QvArchiveWriter collects bytes in memory, or writes a file once OpenFile was called; Commit is
 * what makes a file replace its target. A QvArchiveReader takes the same bytes back in the same
 * order, from memory or through a file buffer. The tests compare exact bytes, since a round trip
 * alone would not notice a format that changed on both sides.
 */
#include "foundation/qv_archive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Taking ints allows values above 0x7F without narrowing errors, and zero bytes that a plain
// string literal would end at.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(QvArchive, NumbersAreLittleEndian) {
  QvArchiveWriter w;
  w.WriteInt32(-2);
  w.WriteUInt32(0x01020304);
  w.WriteDouble(1.5);
  // Commit also succeeds for a writer without a file.
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ(w.Bytes(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  QvArchiveReader r(w.Bytes());
  std::int32_t i = 0;
  std::uint32_t u = 0;
  double d = 0;
  // The && runs from left to right, so the fields are read in the order they were written.
  EXPECT_TRUE(r.ReadInt32(i) && r.ReadUInt32(u) && r.ReadDouble(d));
  EXPECT_EQ(i, -2);
  EXPECT_EQ(u, 0x01020304u);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(r.Remaining(), 0u);
}

// Lengths up to 254 take one byte. From 255 on comes 0xFF and a 16-bit length, and from 65534 on
// 0xFF, 0xFFFF and a 32-bit length. The 16-bit form stops at 65533 because 0xFFFE in that place
// marks wide text. For example 70000 is 0x11170, stored as 70 11 01 00.
TEST(QvArchive, TextPrefixesAtTheirBoundaries) {
  struct Case {
    std::size_t length;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {300, Bytes({0xFF, 0x2C, 0x01})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    QvArchiveWriter w;
    w.WriteText(text);
    ASSERT_EQ(w.Bytes().size(), c.prefix.size() + c.length);
    EXPECT_EQ(w.Bytes().substr(0, c.prefix.size()), c.prefix) << c.length;
    QvArchiveReader r(w.Bytes());
    std::string back;
    EXPECT_TRUE(r.ReadText(back));
    EXPECT_EQ(back, text);
  }
}

TEST(QvArchive, TextsAreGbkInTheArchive) {
  QvArchiveWriter w;
  w.WriteText("中a");
  // The prefix counts GBK bytes, two for the first character and one for the letter, so it is 3
  // and not 2.
  EXPECT_EQ(w.Bytes(), Bytes({3, 0xD6, 0xD0, 'a'}));
  QvArchiveReader r(w.Bytes());
  std::string back, raw;
  EXPECT_TRUE(r.ReadText(back));
  EXPECT_EQ(back, "中a");
  QvArchiveReader r2(w.Bytes());
  EXPECT_TRUE(r2.ReadRawText(raw));
  EXPECT_EQ(raw, Bytes({0xD6, 0xD0, 'a'}));
}

TEST(QvArchive, WideTextsAreReadAndConverted) {
  // "中" and "a" as UTF-16, then "😀" (no GBK code) as a surrogate pair, then a one-byte text.
  std::string bytes = Bytes({0xFF, 0xFE, 0xFF, 4, 0x2D, 0x4E, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 1, 'z'});
  // After the marker FF FE FF the length 4 counts UTF-16 units: one each for the first two
  // characters and two for the surrogate pair, which becomes a single question mark. Reading "z"
  // next proves that exactly those 8 bytes were consumed.
  QvArchiveReader r(bytes);
  std::string wide, next;
  EXPECT_TRUE(r.ReadText(wide));
  EXPECT_EQ(wide, "中a?");
  EXPECT_TRUE(r.ReadText(next));
  EXPECT_EQ(next, "z");
  QvArchiveReader raw(bytes);
  EXPECT_TRUE(raw.ReadRawText(wide));
  EXPECT_EQ(wide, Bytes({0xD6, 0xD0, 'a', '?'}));
}

TEST(QvArchive, BadInputFailsWithAMessageAndStaysFailed) {
  // Offsets in the messages count from the start of the input, and the rest is what follows the
  // length prefix. In the wide case 0x7FFF units are 32767 * 2 = 65534 bytes, reported at offset 6
  // after a 3-byte marker and a 3-byte length. A huge length is thus refused by comparing it with
  // the bytes left.
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"text longer than the rest", Bytes({5, 'a', 'b'}), "文件第0字节处的文本长度5超出了文件余下的2字节"},
      {"32-bit length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "文件第0字节处的文本长度2147483647超出了文件余下的0字节"},
      {"wide length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}), "文件第6字节处的文本长度65534超出了文件余下的2字节"},
      {"lone surrogate", Bytes({0xFF, 0xFE, 0xFF, 1, 0x00, 0xDC}), "文件第4字节处的宽字符文本无效"},
      {"marker twice", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}), "文件第3字节处的宽字符文本无效"},
      {"truncated prefix", Bytes({0xFF, 0x01}), "文件在第1字节处意外结束（还需要2字节）"},
  };
  for (const Case& c : cases) {
    QvArchiveReader r(c.bytes);
    // The old values here and in n below show that a failed read clears its output instead of
    // leaving it as it was.
    std::string text = "old";
    EXPECT_FALSE(r.ReadText(text)) << c.what;
    EXPECT_EQ(text, "") << c.what;
    EXPECT_EQ(r.Error(), c.message) << c.what;
    std::int32_t n = 7;
    EXPECT_FALSE(r.ReadInt32(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.Error(), c.message) << "the first failure is kept";
  }
}

TEST(QvArchive, CountsAreCheckedAgainstTheBytesLeft) {
  QvArchiveWriter w;
  w.WriteInt32(3);
  w.WriteBytes("0123456789ab", 12);
  std::int32_t n = 0;
  QvArchiveReader fits(w.Bytes());
  // The second argument is the smallest size of one item: 3 * 4 = 12 bytes just fit, while 3 * 5 =
  // 15 do not. The optional third argument caps the count itself, so 3 is refused under a cap of 2
  // although the bytes would do.
  EXPECT_TRUE(fits.ReadCount(n, 4));
  EXPECT_EQ(n, 3);
  QvArchiveReader tooMany(w.Bytes());
  EXPECT_FALSE(tooMany.ReadCount(n, 5));
  EXPECT_EQ(tooMany.Error(), "文件第0字节处的个数3不合理（文件余下12字节）");
  QvArchiveReader overLimit(w.Bytes());
  EXPECT_FALSE(overLimit.ReadCount(n, 1, 2));
  // Items that do not all fit: none is read.
  QvArchiveReader items(w.Bytes());
  int read = 0;
  // This reader has not consumed the count, so 16 bytes are left, and 5 * 4 = 20 is still too
  // many. The check precedes the first callback.
  EXPECT_FALSE(items.ReadItems(5, 4, [&](const char*) { ++read; }));
  EXPECT_EQ(read, 0);
  EXPECT_EQ(items.Error(), "文件在第0字节处意外结束（还需要20字节）");
  QvArchiveWriter negative;
  negative.WriteInt32(-1);
  QvArchiveReader r(negative.Bytes());
  // With an item size of 0 the bytes left set no limit, so the sign has to be checked by itself.
  EXPECT_FALSE(r.ReadCount(n, 0));
}

TEST(QvArchive, FileReadThroughTheBufferMatchesMemory) {
  TempDir dir;
  QvArchiveWriter w;
  ASSERT_TRUE(w.OpenFile(dir.File("a.bin")));
  for (int i = 0; i < 3000; ++i) {
    w.WriteInt32(i);
    // Lengths run from 0 to 299, so both the one-byte and the 16-bit prefix occur, at shifting
    // buffer positions.
    w.WriteText(std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26)));
  }
  w.WriteText(std::string(70000, 'q'));  // longer than the buffer
  // Items of 12 bytes, some of them across the buffer's end.
  for (int i = 0; i < 30000; ++i) {
    w.WriteInt32(i);
    w.WriteInt32(-i);
    w.WriteUInt32(0xFFFFFF00u + static_cast<std::uint32_t>(i % 256));
  }
  ASSERT_TRUE(w.Commit());
  QvArchiveReader r;
  ASSERT_TRUE(r.OpenFile(dir.File("a.bin")));
  for (int i = 0; i < 3000; ++i) {
    std::int32_t v = 0;
    std::string t;
    ASSERT_TRUE(r.ReadInt32(v) && r.ReadText(t));
    ASSERT_EQ(v, i);
    ASSERT_EQ(t.size(), static_cast<std::size_t>(i % 300));
  }
  std::string last;
  EXPECT_TRUE(r.ReadText(last));
  EXPECT_EQ(last, std::string(70000, 'q'));
  int items = 0;
  // One flag gathers the comparisons of all 30000 items, checked once at the end.
  bool same = true;
  EXPECT_TRUE(r.ReadItems(30000, 12, [&](const char* p) {
    same = same && QvArchiveReader::LoadInt32(p) == items && QvArchiveReader::LoadInt32(p + 4) == -items &&
           QvArchiveReader::LoadUInt32(p + 8) == 0xFFFFFF00u + static_cast<std::uint32_t>(items % 256);
    ++items;
  }));
  EXPECT_EQ(items, 30000);
  EXPECT_TRUE(same);
  EXPECT_EQ(r.Remaining(), 0u);
  std::int32_t beyond = 0;
  EXPECT_FALSE(r.ReadInt32(beyond));

  QvArchiveReader missing;
  EXPECT_FALSE(missing.OpenFile(dir.File("none.bin")));
  EXPECT_EQ(missing.Error(), "无法打开文件（文件或文件夹不存在）");
  QvArchiveReader folder;
  EXPECT_FALSE(folder.OpenFile(dir.Path().string()));
}

TEST(QvArchive, AFailedOrAbandonedWriteLeavesTheOldFile) {
  TempDir dir;
  std::string target = dir.File("report.QVN");
  std::ofstream(target, std::ios::binary) << "old content";
  {
    // The writer is destroyed at the end of this block without Commit, which must discard the new
    // content.
    QvArchiveWriter w;
    ASSERT_TRUE(w.OpenFile(target));
    w.WriteText("new");
  }  // abandoned
  EXPECT_EQ(ReadAll(target), "old content");

  // A file-size limit makes the write fail halfway, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered, so the process may raise it again afterwards. SIGXFSZ is
  // ignored because its default action would end the test process instead of letting the write
  // return an error.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 5000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  QvArchiveWriter w;
  // Results are stored and asserted after the limit is restored; a failing ASSERT here would
  // return early and leave the 5000-byte limit on for later tests.
  bool opened = w.OpenFile(target);
  w.WriteText(std::string(20000, 'x'));
  bool committed = w.Commit();
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(committed);
  EXPECT_NE(w.Error().find("写文件出错"), std::string::npos) << w.Error();
  EXPECT_EQ(ReadAll(target), "old content");

  QvArchiveWriter ok;
  ASSERT_TRUE(ok.OpenFile(target));
  ok.WriteText("new");
  EXPECT_TRUE(ok.Commit());
  EXPECT_EQ(ReadAll(target), Bytes({3, 'n', 'e', 'w'}));
  int files = 0;
  // The failed writer w still exists at this point, so its temporary file must already have gone
  // before its destructor runs.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

}  // namespace
