#include <gtest/gtest.h>

#include <algorithm>

#include "../db/db_fixture.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/printing/print_field.h"
#include "foundation/printing/print_job.h"
#include "recording_painter.h"

namespace {

std::vector<std::string> Split(const std::string& text, int wrap, int id = 1) {
  CPrintField f;
  f.id = id;
  (id >= CPrintField::kFirstCaptionId ? f.caption : f.value) = text;
  f.wrapWidth = wrap;
  std::vector<std::string> lines;
  const int count = f.SplitLines(lines);
  EXPECT_EQ(count, static_cast<int>(lines.size()));
  return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(PrintField, SplitLinesNeverSplitsACharacter) {
  struct Case {
    std::string text;
    int wrap;
    Lines lines;
  } cases[] = {
      {"", 0, {""}},
      {"", 5, {""}},
      {"abcdef", 0, {"abcdef"}},
      {"abcdef", 6, {"abcdef"}},
      {"abcdef", 4, {"abcd", "ef"}},
      {"abcde", 1, {"ab", "cd", "e"}},  // 1 counts as 2
      {"中华人民", 4, {"中华", "人民"}},
      {"a中华人", 4, {"a中", "华人"}},  // the line ends one byte early
      {"a中华人", 2, {"a", "中", "华", "人"}},
      {"中华人民共和国", 5, {"中华", "人民", "共和", "国"}},
      {"付款单位：某某局", 9, {"付款单位", "：某某局"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.wrap), c.lines) << c.text << " / " << c.wrap;
  // Fields from 1000 up print their caption, the others their value.
  EXPECT_EQ(Split("金额", 0, 1000), Lines{"金额"});
  CPrintField f;
  f.id = 999;
  f.caption = "标题";
  f.value = "值";
  EXPECT_EQ(f.PrintedText(), "值");
}

// A stored layout may hold broken UTF-8 (a cut lead byte, stray 0xFF bytes): the lines
// still give back the whole text and none is longer than the width.
TEST(PrintField, SplitLinesOfBrokenTextStayInsideTheText) {
  for (const std::string text : {std::string("#je\xff\xff[\xff\xff 0"), std::string("ab\xe4\xb8"),
                                  std::string("\xf0\x9f"), std::string("中\xe4")})
    for (int wrap : {1, 2, 3, 5}) {
      const Lines lines = Split(text, wrap);
      std::string joined;
      for (const std::string& line : lines) {
        joined += line;
        EXPECT_LE(gbk::Length(line), static_cast<std::size_t>(std::max(wrap, 2)));
      }
      EXPECT_EQ(joined, text) << wrap;
    }
}

TEST(PrintField, StoredRowsRoundTripAndPartialValuesKeepTheRest) {
  CPrintField f;
  f.id = 1001;
  f.caption = "收款人";
  f.x = 150;
  f.y = -20;
  f.height = 12;
  f.weight = 700;
  f.italic = 1;
  f.underline = 1;
  f.wrapWidth = 24;
  f.face = "楷体_GB2312";
  CSysParam row;
  f.ToRow(row);
  EXPECT_EQ(row.m_strCsVal, "150 -20 12 700 1 241 楷体_GB2312");
  CPrintField back;
  back.FromRow(row);
  EXPECT_EQ(back.StoredText(), f.StoredText());
  EXPECT_EQ(back.caption, "收款人");
  EXPECT_EQ(back.id, 1001);

  struct Case {
    std::string stored;
    std::string read;  // StoredText of the field read
  } cases[] = {
      {"1 2 3 4 0 0", "1 2 3 4 0 0 宋体"},        // the last number has no blank after it
      {"1 2 x 4 0 0 黑体", "1 2 14 400 0 0 宋体"}, // stops at the first unreadable number
      {"5 6 7 500 1 11 ", "5 6 7 500 1 11 宋体"},  // no face keeps the default
      {"", "0 0 14 400 0 0 宋体"},
  };
  for (const Case& c : cases) {
    row.Set(1, 3, "x", c.stored);
    CPrintField read;
    read.FromRow(row);
    EXPECT_EQ(read.StoredText(), c.read) << c.stored;
  }
}

class PrintLayoutTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    CreateSysCsTab(db_);
  }
};

TEST_F(PrintLayoutTest, LayoutRowsRoundTripInSysCsTab) {
  constexpr int kCode = 7101;
  CPrintJob job;
  job.pageWidth = 2400;
  job.pageLength = 1400;
  job.SavePaperSize(kCode, &db_);
  job.SavePaperSize(kCode, &db_);  // replaces its row
  EXPECT_EQ(SqlString(&db_, "Select Rtrim(CsNa) From SysCsTab Where Cs=7101 And CsN=0"), "纸张尺寸");

  std::vector<CPrintField> none;
  EXPECT_EQ(CPrintField::LoadAll(kCode, none, &db_), 0);  // only the paper row

  CPrintField a;
  a.id = 2;
  a.caption = "金额";
  a.x = 300;
  a.y = 400;
  a.face = "黑体";
  CPrintField b;
  b.id = 1000;
  b.caption = "备注：它's";
  b.wrapWidth = 10;
  b.Save(kCode, &db_);
  a.Save(kCode, &db_);

  std::vector<CPrintField> fields(1);  // one already there counts too
  EXPECT_EQ(CPrintField::LoadAll(kCode, fields, &db_), 3);
  EXPECT_EQ(fields[1].id, 2);
  EXPECT_EQ(fields[1].StoredText(), a.StoredText());
  EXPECT_EQ(fields[2].caption, "备注：它's");
  EXPECT_EQ(fields[2].wrapWidth, 10);

  CPrintField one;
  EXPECT_EQ(one.Load(kCode, 1000, &db_), 1);
  EXPECT_EQ(one.caption, b.caption);
  EXPECT_EQ(one.Load(kCode, 5, &db_), 0);
  EXPECT_EQ(one.Load(kCode, 5, nullptr), -1);

  CPrintJob loaded;
  loaded.LoadPaperSize(kCode, &db_);
  EXPECT_EQ(loaded.pageWidth, 2400);
  EXPECT_EQ(loaded.pageLength, 1400);
  db_.Execute("Update SysCsTab Set CsVal='1800 x' Where Cs=7101 And CsN=0");
  loaded.LoadPaperSize(kCode, &db_);
  EXPECT_EQ(loaded.pageWidth, 1800);
  EXPECT_EQ(loaded.pageLength, 1400);  // a length that does not read stays
}

TEST(PrintField, DrawnLinesAreCentredOnTheFieldsPosition) {
  CPrintField f;
  f.id = 1000;
  f.caption = "一二三四五六";
  f.wrapWidth = 4;
  f.x = 100;
  f.y = 500;
  f.height = 20;
  f.weight = 700;
  RecordingPainter painter;
  qvprint::PrintDevice device;
  device.dpiX = device.dpiY = 508;  // two dots per 0.1 mm
  CPrintJob::DrawField(painter, device, f);
  const auto texts = painter.Of(DrawOp::Text);
  ASSERT_EQ(texts.size(), 3u);
  const int line = 101;  // trunc(20 x 2 x 2.539...)
  EXPECT_EQ(texts[0].font.height, line);
  EXPECT_EQ(texts[0].font.weight, 700);
  EXPECT_EQ(texts[1].text.text, "三四");
  EXPECT_EQ(texts[1].text.y, 1000);  // the middle line at y
  EXPECT_EQ(texts[0].text.y, 1000 - line);
  EXPECT_EQ(texts[2].text.y, 1000 + line);
  EXPECT_EQ(texts[2].text.x, 200);

  // Figures no page could hold (a damaged layout) are held at a limit, never overflow.
  f.x = f.y = 2'000'000'000;
  f.height = 2'000'000'000;
  RecordingPainter huge;
  CPrintJob::DrawField(huge, device, f);
  for (const auto& op : huge.Of(DrawOp::Text)) {
    EXPECT_GT(op.font.height, 0);
    EXPECT_LE(op.text.x, 10'000'000);
    EXPECT_LE(op.text.y, 10'000'000);
  }
}
