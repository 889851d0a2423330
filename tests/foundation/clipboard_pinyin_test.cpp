#include <gtest/gtest.h>

#include "foundation/clipboard_text.h"
#include "foundation/gbk.h"
#include "foundation/pinyin_initials.h"
#include "scripted_services.h"

TEST(ClipboardText, PlainAndPrivateFormats) {
  ScriptedServices services;
  std::string text = "junk";
  EXPECT_FALSE(GetClipboardText(text, 512));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(SetClipboardText("行1\t预算", 512));
  EXPECT_TRUE(GetClipboardText(text, 512));
  EXPECT_EQ(text, "行1\t预算");
  EXPECT_FALSE(GetClipboardText(text, 537));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(SetClipboardText("12.50"));
  EXPECT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "12.50");
  EXPECT_FALSE(GetClipboardText(text, 512));  // the plain text replaced the private rows
  EXPECT_NE(ClipboardFormatMimeType(512), ClipboardFormatMimeType(537));
}

TEST(PinyinInitials, Texts) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"ab预算12", "abYS12"},
      {"会计", "HJ"},
      {"部门预算表", "BMYSB"},
      {"１２３", ""},             // full-width digits have no initial
      {"预算（一）", "YSY"},      // nor do full-width brackets
      {"ab\xD4", "ab"},           // a lone byte at the end is dropped
      {"\xF0\x9F\x98\x80x", "x"},  // outside GBK
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPinyinInitials(c.text), c.want) << c.text;
}

TEST(PinyinInitials, FirstLevelEdgesAndSecondLevelReadings) {
  auto charOf = [](std::uint16_t code) {
    std::string s;
    gbk::AppendUtf8(s, gbk::CodePointOf(code));
    return s;
  };
  EXPECT_EQ(GetPinyinInitial(charOf(0xB0A1)), "A");  // area-position 1601, the first
  EXPECT_EQ(GetPinyinInitial(charOf(0xD7F9)), "Z");  // 5589, the last first-level one
  EXPECT_EQ(GetPinyinInitial("a"), "a");
  EXPECT_EQ(GetPinyinInitial("，"), "，");
  // The second-level table opens with 亍 丌 兀 丐 廿 卅 丕 亘 丞 鬲 孬 噩.
  std::string opening;
  for (int trail = 0xA1; trail <= 0xAC; ++trail) opening += GetPinyinInitial(charOf(0xD800 | trail));
  EXPECT_EQ(opening, "CJWGNSPGCGNE");
  struct Reading {
    std::string ch, initial;
  } readings[] = {
      {"琪", "Q"}, {"钰", "Y"}, {"鑫", "X"}, {"淼", "M"}, {"瑜", "Y"}, {"懿", "Y"}, {"颢", "H"},
      {"炜", "W"}, {"昊", "H"}, {"皓", "H"}, {"缪", "M"}, {"鼹", "Y"}, {"齄", "Z"}, {"亓", "Q"},
  };
  for (const auto& r : readings) {
    std::size_t i = 0;
    auto gb = gbk::CodeOf(gbk::DecodeUtf8(r.ch, i));
    ASSERT_TRUE(gb && *gb >= 0xD8A1) << r.ch << " is not a second-level character";
    EXPECT_EQ(GetPinyinInitial(r.ch), r.initial) << r.ch;
  }
}
