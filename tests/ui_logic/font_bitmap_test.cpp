/*
 * Checks the font dialog's model, the colour popup's geometry and the reading of bitmap files. The
 * font model is driven as a dialog would drive it: built from a font and a code string, told of
 * picks, given the lists' texts by Save, then asked for the codes. The bitmap tests build a small
 * valid file in memory and spoil single header bytes, so that each fault shows up alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scripted_services.h"
#include "temp_dir.h"
#include "ui/logic/bitmap_file.h"
#include "ui/logic/font_codes.h"

using namespace qvui;
namespace fc = qvui::fontcode;

TEST(FontCodes, UntouchedOkReturnsOnlyStyleCodes) {
  QvLogFont font{.height = 12, .weight = 700, .italic = false, .underline = true, .strikeOut = false, .faceName = "宋体"};
  FontPickModel m(font, Rgb(255, 0, 0), "");
  EXPECT_EQ(m.Style(kBoldIndex), StyleState::Yes);
  EXPECT_EQ(m.Style(kItalicIndex), StyleState::No);
  EXPECT_EQ(m.InitialSizeText(), "12");
  m.Save("黑体", "14");  // the lists' selections, not picked by the user
  QvLogFont out = font;
  // Zeroed so that the 700 checked below must have been written by GetFontCodes. Face, size and
  // colour were not picked, so they stay as passed in, and 黑体 and 14 are ignored.
  out.weight = 0;
  ColorRef color = Rgb(1, 2, 3);
  EXPECT_EQ(m.GetFontCodes(out, color), fc::kBold + fc::kNotItalic + fc::kUnderline + fc::kNoStrike);
  EXPECT_EQ(out.faceName, "宋体");
  EXPECT_EQ(out.height, 12);
  EXPECT_EQ(out.weight, 700);
  EXPECT_EQ(color, Rgb(1, 2, 3));
}

TEST(FontCodes, KeptAttributesAndPicks) {
  QvLogFont font{.height = 9, .weight = 400, .italic = false, .underline = false, .strikeOut = false, .faceName = "宋体"};
  // The codes given here mark attributes to be kept: bold starts as Keep although the font's
  // weight is 400, and the colour counts as undefined with a white swatch.
  FontPickModel m(font, Rgb(0, 0, 0), fc::kNotBold + fc::kColor + fc::kFace);
  EXPECT_EQ(m.Style(kBoldIndex), StyleState::Keep);
  EXPECT_FALSE(m.ColorDefined());
  EXPECT_TRUE(m.KeepFace());
  EXPECT_EQ(m.SwatchColor(), Rgb(255, 255, 255));
  m.SetStyle(kItalicIndex, StyleState::Keep);
  m.SetStyle(kUnderlineIndex, StyleState::Keep);
  m.SetStyle(kStrikeIndex, StyleState::Yes);
  // Without these two calls the texts given to Save would not reach the result, as the test above
  // shows.
  m.FacePicked();
  m.SizePicked();
  m.ColorChosen(Rgb(0, 0, 128));
  m.Save("楷体_GB2312", "24");
  QvLogFont out = font;
  ColorRef color = 0;
  // Bold, italic and underline stand at Keep and add no code, so only the strike style appears
  // beside the three picks.
  EXPECT_EQ(m.GetFontCodes(out, color), fc::kFace + fc::kSize + fc::kColor + fc::kStrike);
  EXPECT_EQ(out.faceName, "楷体_GB2312");
  EXPECT_EQ(out.height, 24);
  EXPECT_TRUE(out.strikeOut);
  EXPECT_EQ(color, Rgb(0, 0, 128));
}

TEST(ColorPopup, TableGeometryAndPlacement) {
  EXPECT_EQ(PopupColorIndex(Rgb(0, 0, 128)), 12);
  EXPECT_EQ(PopupColorIndex(Rgb(1, 2, 3)), -1);
  EXPECT_STREQ(PopupColors()[4].label, "紫色");
  auto sw = ColorSwatchRects({0, 0, 164, 168});
  EXPECT_EQ(sw[0], (WinRect{7, 7, 44, 25}));
  EXPECT_EQ(sw[8], (WinRect{86, 7, 122, 25}));
  EXPECT_EQ(ColorSwatchAt(sw, 90, 10), 8);
  // x = 60 lies in no swatch: the first ends at 44 and the ninth starts at 86.
  EXPECT_EQ(ColorSwatchAt(sw, 60, 10), -1);
  EXPECT_EQ(ColorPopupTop(100, 200, 20, 768), 100);
  // 700 + 200 would pass 768, so the answer is 475, and 475 + 200 = 675 stays above the starting
  // 700.
  EXPECT_EQ(ColorPopupTop(700, 200, 20, 768), 475);
  EXPECT_FALSE(FaceStandIns("宋体").empty());
  EXPECT_TRUE(FaceStandIns("Arial").empty());
}

namespace {
std::vector<unsigned char> Bmp24(int w, int h) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12,
  // so a 3 by 2 picture makes a file of 54 + 24 = 78 bytes.
  int row = (w * 3 + 3) / 4 * 4;
  std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
  std::vector<unsigned char> b(size, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Header numbers are stored with the lowest byte first, whatever the machine's own order.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  return b;
}
}  // namespace

TEST(BitmapFile, HeaderRules) {
  auto good = Bmp24(3, 2);
  EXPECT_EQ(CheckBitmapBytes(good, true), BitmapFault::None);
  auto core = good;
  // Byte 14 starts the info header's size; 12 is that of the old core header.
  core[14] = 12;
  EXPECT_EQ(CheckBitmapBytes(core, true), BitmapFault::UnsupportedHeader);
  auto v5 = good;
  v5[14] = 124;
  v5[10] = 200;  // bits offset beyond the file
  EXPECT_EQ(CheckBitmapBytes(v5, true), BitmapFault::UnsupportedHeader);
  // The same bytes get past the header check when the flag is false, and then fail because offset
  // 200 lies beyond the 78 bytes.
  EXPECT_EQ(CheckBitmapBytes(v5, false), BitmapFault::BadLayout);
  auto crafted = good;
  crafted[28] = 8;
  crafted[46] = 0xFF;  // 255 colours claimed, the table would run past the bits
  crafted[47] = 0xFF;
  EXPECT_EQ(CheckBitmapBytes(crafted, false), BitmapFault::BadLayout);
  auto wide = good;
  // Byte 20 is the third byte of the width, which becomes 0x100003, or 1048579 pixels.
  wide[20] = 0x10;  // a width whose rows would run far past the pixel bytes
  EXPECT_EQ(CheckBitmapBytes(wide, false), BitmapFault::BadLayout);
  EXPECT_EQ(CheckBitmapBytes({'B', 'M', 0}, false), BitmapFault::TooShort);
  // The signature is judged before the length: three bytes are also too few here, yet the answer
  // is NotBitmap.
  EXPECT_EQ(CheckBitmapBytes({'x', 'y', 0}, false), BitmapFault::NotBitmap);
}

TEST(BitmapFile, DibReportsEachFault) {
  ScriptedServices ui;
  TempDir dir;
  CDib dib;
  struct Case {
    std::vector<unsigned char> bytes;
    const char* message;
  } cases[] = {{{}, "不能给位图分配内存！"},
               {{'t', 'e', 'x', 't'}, "不是有效的位图文件！"},
               {{'B', 'M', 1, 2, 3}, "读取位图文件时出现错误！"}};
  for (const auto& c : cases) {
    ui.Clear();
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before ReadFile opens it.
    std::ofstream(dir.File("f.bmp"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_FALSE(dib.ReadFile(dir.File("f.bmp")));
    EXPECT_EQ(ui.OnlyMessage(), c.message);
    EXPECT_TRUE(dib.IsEmpty());
  }
  ui.Clear();
  EXPECT_FALSE(dib.ReadFile(dir.File("absent.bmp")));
  EXPECT_EQ(ui.shown.size(), 1u);

  auto good = Bmp24(2, 2);
  ASSERT_TRUE(dib.Read(good));
  EXPECT_EQ(dib.BitCount(), 24);
  EXPECT_EQ(dib.BitsOffset(), 54u);
  ASSERT_TRUE(dib.Write(dir.File("copy.bmp")));
  CDib back;
  ASSERT_TRUE(back.ReadFile(dir.File("copy.bmp")));
  // Writing and reading back must keep every byte, header included.
  EXPECT_EQ(back.Bytes(), good);
}
