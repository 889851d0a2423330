#include "foundation/gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, LengthCutAndPositions) {
  EXPECT_EQ(gbk::Length("预算"), 4u);
  EXPECT_EQ(gbk::Length("ab预算12"), 8u);
  EXPECT_EQ(gbk::Cut("预算", 3), "预");
  EXPECT_EQ(gbk::Cut("预算", 1), "");
  EXPECT_EQ(gbk::Cut("a预算", 3), "a预");
  EXPECT_EQ(gbk::Cut("abc", 10), "abc");
  EXPECT_EQ(gbk::Sub("a预算b", 1, 2), "预");
  EXPECT_EQ(gbk::Sub("a预算b", 2, 3), "算");  // half of 预 is dropped
  EXPECT_EQ(gbk::Sub("a预算b", 3), "算b");
  EXPECT_EQ(gbk::Utf8OffsetOfGbkPos("a预算", 3), 4u);
  EXPECT_EQ(gbk::Utf8OffsetOfGbkPos("a预算", 2), 1u);
  EXPECT_EQ(gbk::GbkPosOfUtf8Offset("a预算", 4), 3u);
  EXPECT_EQ(gbk::CharIndexOfGbkPos("a预算", 3), 2u);
  EXPECT_EQ(gbk::GbkPosOfCharIndex("a预算", 2), 3u);
}

// Bytes that are no UTF-8 count at least what Length counts, so that no cut is longer
// than its limit; a character written in more bytes than it needs is no character.
TEST(Gbk, BytesThatAreNoUtf8) {
  const std::string cases[] = {"\xC1\x81", "\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xE4\xB8", "\x80\x80",
                               "\xFF", "a\xC1\x81\xE9\xA2\x84"};
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad);
    std::string text;
    for (int i = 0; i < 40; ++i) text += bad;
    for (std::size_t limit : {1u, 2u, 3u, 7u, 20u, 196u})
      EXPECT_LE(gbk::Length(gbk::Cut(text, limit)), limit);
    std::size_t at = 0;
    EXPECT_EQ(gbk::DecodeUtf8(bad, at), bad[0] == 'a' ? U'a' : U'\xFFFD');
    EXPECT_FALSE(gbk::IsRepresentable(bad));
  }
}

TEST(Gbk, ConversionRoundTrip) {
  std::string g = gbk::FromUtf8("ab预算");
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(g[2]), 0xD4);  // 预 = D4 A4
  EXPECT_EQ(static_cast<unsigned char>(g[3]), 0xA4);
  EXPECT_EQ(gbk::ToUtf8(g), "ab预算");
  EXPECT_EQ(gbk::ToUtf8(std::string("ab\xD4", 3)), "ab");  // lone lead byte dropped
}

TEST(Gbk, RepresentableAndOrder) {
  EXPECT_TRUE(gbk::IsRepresentable("部门预算表，￥100"));
  EXPECT_FALSE(gbk::IsRepresentable("emoji \xF0\x9F\x98\x80"));
  EXPECT_FALSE(gbk::IsRepresentable("bad \xFF"));
  // GB2312 level-1 characters are in pinyin order: 阿 (a) < 部 (bu) < 财 (cai) < 张 (zhang)
  EXPECT_LT(gbk::Compare("阿", "部"), 0);
  EXPECT_LT(gbk::Compare("部", "财"), 0);
  EXPECT_LT(gbk::Compare("财", "张"), 0);
  EXPECT_LT(gbk::Compare("Z", "阿"), 0);
  EXPECT_LT(gbk::Compare("ab", "abc"), 0);
  EXPECT_EQ(gbk::Compare("预算", "预算"), 0);
}
