// Indicator records: headers, rows and texts as stored and read back; document numbers.

#include "foundation/gbk.h"
#include "foundation/text_helpers.h"
#include "indicator_doc_fixture.h"
#include "indicators/indicator_numbering.h"
#include "indicators/indicator_store.h"
#include "row_text.h"

namespace indtest {
namespace {

using Records = IndicatorDocTest;
using Numbering = IndicatorDocTest;

// Kind 2 is held as a number in the record but stored as the text 02, so conditions on LB must
// compare with two digits. The blanks around TP are gone once it is stored.
TEST_F(Records, HeadersAndRowsRoundTripWithKindsAsTwoDigits) {
  CIndicatorRecord h = Header("00001", 2);
  h.WNZ = "财预";
  h.WNO = 12;
  h.Mry = "it's 摘要";
  h.TP = "  标题 ";
  h.OPNO3 = "103";
  // Three rows go in and two are stored: 0.00005 rounds to nothing and is left out, and 7.004 is
  // stored as 7. RN counts the stored rows, so 30201 gets 1 and the dropped row leaves no gap.
  std::vector<CIndicatorRecord> rows{Line(h, "30101", 5), Line(h, "30102", 0.00005), Line(h, "30201", 7.004)};
  rows[0].KNO1 = "801";
  rows[0].KNO2 = "601";
  rows[0].KNO3 = "x";
  Store(h, rows);
  EXPECT_EQ(qvtest::QueryRows(db_, "Select rtrim(LB),rtrim(TP) From YsZbDir"), "02|标题");
  EXPECT_EQ(Rows(), "00001|02|1|30101|901||0|5;00001|02|1|30201|901||1|7");

  CIndicatorRecord reader;
  std::vector<CIndicatorRecord> headers;
  ASSERT_EQ(reader.QueryHeaders("Where LB=?", "", headers, db_, {"02"}), 1);
  EXPECT_EQ(headers[0].LB, 2);
  EXPECT_EQ(headers[0].Mry, "it's 摘要");
  EXPECT_EQ(headers[0].OPNO3, "103");
  EXPECT_EQ(headers[0].TP, "标题");
  // The vector starts with one blank record. The returned 3 is therefore the size of the whole
  // vector, one old and two new, and the stored rows begin at index 1.
  std::vector<CIndicatorRecord> read{CIndicatorRecord()};
  ASSERT_EQ(reader.QueryDocumentRows(2, "00001", read, db_), 3);  // appended to what was there
  EXPECT_EQ(read[1].KNO1 + read[1].KNO2 + read[1].KNO3 + read[1].KNO4, "801601x901");
  EXPECT_EQ(read[2].MY, 7.0);
  // No rows are stored under kind 22, so nothing is added and the size stays 3. Had the kind been
  // ignored, the two rows would have come in again and given 5.
  EXPECT_EQ(reader.QueryDocumentRows(22, "00001", read, db_), 3);

  // IsEqual is lenient with MY but not with Amounts: a difference of 0.0009 in MY passes, while
  // 0.00001 in one of the Amounts does not. AddAmounts rounds each sum to two decimals, so 2 +
  // 2.00001 gives 4.
  CIndicatorRecord a = read[1];
  a.Amounts = {1.005, 2};
  CIndicatorRecord b = a;
  EXPECT_TRUE(a.IsEqual(b));
  b.MY += 0.0009;
  EXPECT_TRUE(a.IsEqual(b));
  b.Amounts[1] += 0.00001;
  EXPECT_FALSE(a.IsEqual(b));
  a.AddAmounts(b);
  EXPECT_EQ(a.Amounts, (std::vector<double>{2.01, 4}));
  // Clear sets the Amounts to zero but keeps their number, so the record can go on summing columns
  // of the same count.
  a.Clear();
  EXPECT_EQ(a.Amounts, (std::vector<double>{0, 0}));
  EXPECT_TRUE(a.KNO0.empty());
}

TEST_F(Records, TextsKeepLineBreaksAndAreCutAtTheirWidthsOnCharacterEdges) {
  CIndicatorRecord h = Header("00001", 11);
  // The text mixes both kinds of line break, and each must come back as it was. Blanks and tabs at
  // the ends of lines are removed, and the lines after the first are indented by four blanks.
  // CopyTo gets no such indent.
  h.Text = "  第一行  \r\n\t第二行 \n第三行";
  h.CopyTo = "抄送\n甲";
  ASSERT_TRUE(h.SaveHeader(db_, 1, false, "", {Line(h, "30101", 1)}));
  EXPECT_TRUE(ui_.shown.empty());
  CIndicatorRecord back;
  ASSERT_TRUE(back.LoadDocument("00001", db_));
  EXPECT_EQ(back.Text, "第一行\r\n    第二行\n    第三行");
  EXPECT_EQ(back.CopyTo, "抄送\n甲");
  // Stored texts hold no line breaks.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select Count(*) From YsZbFile0 Where TXT0 Like ?", {"*\n*"}), "0");

  h.Text = std::string(5001, 'x');
  // This makes 1 + 250 + 2 + 300 = 553 bytes. The first part takes y and 249 z; the second takes
  // the last z, the character and 247 w, which is 250 again, so 500 bytes are kept.
  h.CopyTo = "y" + std::string(250, 'z') + "中" + std::string(300, 'w');
  ASSERT_TRUE(h.SaveHeader(db_, 1, true, "00001", {Line(h, "30101", 1)}));
  EXPECT_EQ(ui_.Texts(),
            (std::vector<std::string>{"正文超过5000个字节，超出的部分没有保存！", "抄送超过500个字节，超出的部分没有保存！"}));
  ASSERT_TRUE(back.LoadDocument("00001", db_));
  EXPECT_EQ(back.Text, std::string(5000, 'x'));
  // The double-byte character would straddle the 250-byte edge: it begins the next part.
  EXPECT_EQ(back.CopyTo, "y" + std::string(249, 'z') + "z中" + std::string(247, 'w'));

  // The stored line-break characters cannot be typed into a text.
  ui_.Clear();
  const std::string stored = Everything();
  // Each character is tried alone in the text and then alone in CopyTo, with the other field
  // empty, so each refusal has one cause. Two characters in two fields give the four messages
  // expected below.
  for (const char* bad : {"a\x14", "\x15"}) {
    h.Text = bad;
    EXPECT_FALSE(h.SaveHeader(db_, 1, true, "00001", {Line(h, "30101", 1)}));
    h.Text.clear();
    h.CopyTo = bad;
    EXPECT_FALSE(h.SaveHeader(db_, 1, true, "00001", {Line(h, "30101", 1)}));
    h.CopyTo.clear();
  }
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>(4, "正文或抄送中有不能保存的控制字符！"));
  EXPECT_EQ(Everything(), stored);

  ui_.Clear();
  // Five parts of 250 bytes fill one table row, 1250 in all. After 1249 letters the first 中 would
  // lie across that edge, so it has to move whole into the next table. The length check shows that
  // no byte was lost: 1249 + 1000 * 2.
  h.Text = std::string(1249, 'a');
  for (int i = 0; i < 1000; ++i) h.Text += "中";
  h.CopyTo.clear();
  ASSERT_TRUE(h.SaveHeader(db_, 1, true, "00001", {Line(h, "30101", 1)}));
  ASSERT_TRUE(back.LoadDocument("00001", db_));
  EXPECT_TRUE(gbk::IsRepresentable(back.Text));
  EXPECT_EQ(back.Text.substr(0, 1249), std::string(1249, 'a'));
  EXPECT_EQ(gbk::Length(back.Text), 1249u + 2000u);
}

TEST_F(Records, DamagedTextRowsLoadWithoutACrash) {
  Store(Header("00001", 11), {});
  Store(Header("00002", 11), {});
  const std::string insert = "Insert Into YsZbFile%d(DH,TXT0,TXT1,TXT2,TXT3,TXT4,NT0,NT1) Values(?,?,?,'','','',?,'')";
  // The lone \x14 stands for a bare \n when read back, and the line after it gets the usual
  // indent.
  db_.Execute(FormatString(insert.c_str(), 0), {"00001", "甲\x14乙", "", "丙"});
  db_.Execute(FormatString(insert.c_str(), 2), {"00001", "不读", "", ""});
  // Half characters at a 250-byte edge, written past the layer's own text checks (a part
  // over 250 bytes cannot be written at all: the layer's length check refuses it).
  db_.ExecNative("INSERT INTO YsZbFile0(DH,TXT0,TXT1,TXT2,TXT3,TXT4,NT0,NT1) VALUES('00002','" + std::string(248, 'q') +
                 "' || CAST(X'E4' AS TEXT),CAST(X'B8E4B8' AS TEXT),'','','',CAST(X'E4' AS TEXT),'')");
  CIndicatorRecord back;
  ASSERT_TRUE(back.LoadDocument("00001", db_));
  EXPECT_EQ(back.Text, "甲\n    乙");  // table 2 is not read: table 1 has no row
  EXPECT_EQ(back.CopyTo, "丙");
  ASSERT_TRUE(back.LoadDocument("00002", db_));
  // Just the intact beginning is compared. What becomes of the broken bytes is left open, as long
  // as loading succeeds.
  EXPECT_EQ(back.Text.substr(0, 248), std::string(248, 'q'));
  EXPECT_FALSE(back.LoadDocument("00003", db_));
}

TEST_F(Records, TextHelpers) {
  std::string pieces[5];
  // With 3 bytes a piece and two for 中, the character is never halved: 中c fills the second piece,
  // d is left for the third and the fourth stays empty. The outer blanks do not appear in the
  // result.
  qvind::SplitText(" ab中cd ", 3, pieces);
  EXPECT_EQ(pieces[0] + "|" + pieces[1] + "|" + pieces[2] + "|" + pieces[3], "ab|中c|d|");
  // \r is stored as \x15 and \n as \x14; the flag chooses between encoding and decoding. The
  // literal is split before b because b is a hex digit and would be read as part of the escape.
  EXPECT_EQ(qvind::EncodeLineBreaks("a\r\nb", true), "a\x15\x14" "b");
  EXPECT_EQ(qvind::EncodeLineBreaks("a\x15\x14" "b", false), "a\r\nb");
  EXPECT_FALSE(qvind::IsStorableText("a\x14"));
  EXPECT_EQ(qvind::NormalizeText("", true), "");
  EXPECT_EQ(qvind::NormalizeText("\tx \r\n  y", false), "x\r\ny");
}

// The next number is the highest one plus 1, filled up to five digits. After 99999 there is none
// left: the result is empty and the operator is told.
TEST_F(Numbering, HandlingNumbersCountOnAndRefuseWhenUsedUp) {
  EXPECT_EQ(CIndicatorRecord::NextHandlingNumber(db_, 3), "00001");
  Store(Header("00099", 11), {});
  EXPECT_EQ(CIndicatorRecord::NextHandlingNumber(db_, 3), "00100");
  Store(Header("99999", 11), {});
  EXPECT_EQ(CIndicatorRecord::NextHandlingNumber(db_, 3), "");
  EXPECT_EQ(ui_.OnlyMessage(), "处理号已用完，不能再编号！");
}

// Kind 11 counts in series 1 and kind 22 in series 2, each with its own letter. Once numbers with
// letters exist, a series without documents gets just the four digits 0001, since its letter is
// not yet known.
TEST_F(Numbering, LetterSeriesHaveTheirOwnCountersAndLetters) {
  Store(Header("A0012", 11), {});
  Store(Header("B0003", 22), {});
  EXPECT_EQ(CIndicatorRecord::NextHandlingNumber(db_, 1), "A0013");
  EXPECT_EQ(CIndicatorRecord::NextHandlingNumber(db_, 2), "B0004");
  EXPECT_EQ(CIndicatorRecord::NextHandlingNumber(db_, 3), "0001");  // no document of the series yet

  struct Case {
    const char* dh;
    int series;
    const char* message;
  };
  const Case cases[] = {{"a0012", 1, "处理号的第一位应为一个大写字母！"},
                        {"B0001", 1, "处理号的首字母不正确，应为：A！"},
                        {"0001", 1, "处理号的第一位应为一个大写字母！"},
                        {"A0014", 1, ""},
                        {"X0001", 3, ""}};
  for (const Case& c : cases) {
    CIndicatorRecord r = Header(c.dh, 11);
    std::string message;
    // A case with an empty message is one that must pass, so the expected result follows from the
    // message itself.
    EXPECT_EQ(qvind::CheckHandlingNumber(r, db_, c.series, message), *c.message == 0) << c.dh;
    EXPECT_EQ(message, c.message) << c.dh;
  }
  // A second letter in series 1 makes the series ambiguous. Even A0001, whose letter is in use, is
  // then refused.
  Store(Header("C0002", 11), {});
  CIndicatorRecord r = Header("A0001", 11);
  std::string message;
  EXPECT_FALSE(qvind::CheckHandlingNumber(r, db_, 1, message));
  EXPECT_EQ(message, "目前此类指标文书中的处理号有多个首字母！");
}

TEST_F(Numbering, DigitSeriesRefuseOnlyAnUpperCaseLetter) {
  Store(Header("00005", 11), {});
  for (const auto& [dh, ok] : {std::pair{"00006", true}, {"a0006", true}, {"A0006", false}}) {
    std::string message;
    EXPECT_EQ(qvind::CheckHandlingNumber(Header(dh, 11), db_, 1, message), ok) << dh;
  }
}

// The argument picks the bracket pair around the year; -1 leaves out both the year and the closing
// 号. Without a word there is no document number at all, whatever WNO holds.
TEST_F(Numbering, DocumentNumbersFormatSplitAndCountOn) {
  CIndicatorRecord r;
  r.WNZ = "ABC";
  r.WNO = 12;
  EXPECT_EQ(r.FormatDocumentNumber(4), "ABC〔2026〕12号");
  EXPECT_EQ(r.FormatDocumentNumber(11), "ABC“2026”12号");
  EXPECT_EQ(r.FormatDocumentNumber(-1), "ABC12");
  r.WNZ.clear();
  EXPECT_EQ(r.FormatDocumentNumber(4), "");

  struct Case {
    const char* whole;
    const char* word;
    int number;
  };
  // The word is cut off only where a year in brackets follows. Without brackets it stays whole,
  // yet the digits in it are still read: ABC12号 keeps its word and gives 12. Without digits the
  // number is 0.
  const Case cases[] = {{"ABC〔2004〕12号", "ABC", 12}, {"ABC12号", "ABC12号", 12}, {"财预(2004)7", "财预", 7},
                        {"12", "12", 12},                {"号", "号", 0},               {"", "", 0}};
  for (const Case& c : cases) {
    CIndicatorRecord s;
    s.WNZ = c.whole;
    s.SplitDocumentNumber();
    EXPECT_EQ(s.WNZ, c.word) << c.whole;
    EXPECT_EQ(s.WNO, c.number) << c.whole;
  }

  EXPECT_EQ(qvind::NextDocumentNumber("ABC", db_), 1);
  CIndicatorRecord h = Header("00001", 11);
  h.WNZ = "ABC";
  h.WNO = 7;
  Store(h, {});
  EXPECT_EQ(qvind::NextDocumentNumber("ABC", db_), 8);
  // The word must be compared as plain text. If its quotes became part of the condition, the
  // stored 7 would match and the answer would be 8.
  EXPECT_EQ(qvind::NextDocumentNumber("' Or ''='", db_), 1);
}

}  // namespace
}  // namespace indtest

namespace indtest {
namespace {

using FromBudget = IndicatorDocTest;

TEST_F(FromBudget, RowsAreMadeFromTheSumsOfTheFormula) {
  AddRows({Row("901", 1, "30101", "a", {1, 0, 0, 2}), Row("901", 1, "30101", "b", {3}), Row("90101", 2, "30201", "", {4}),
           Row("902", 1, "30101", "", {0.0000001})});
  CIndicatorRecord maker;
  maker.Mry = "old";
  std::vector<CIndicatorRecord> rows;
  // The formula reads as type 1 with columns 0 and 3, plus type 2 with column 0. For 901 and 30101
  // the two projects add up to (1 + 3) + 2 = 6. Unit 90101 lies below 901 and gives its 4 from
  // type 2; unit 902 stays out. The remark held by the maker is not carried into the rows.
  ASSERT_TRUE(maker.BuildFromDeptBudget("901", "6001", "1:0;3+2:0", rows, db_));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].KNO4 + "|" + rows[0].KNO0 + "|" + rows[0].KNO2 + "|" + rows[0].Mry, "901|30101|6001|");
  EXPECT_EQ(rows[0].MY, 6);
  EXPECT_EQ(rows[1].KNO4 + "|" + rows[1].KNO0, "90101|30201");
  EXPECT_EQ(rows[1].MY, 4);
  // An empty formula succeeds without adding rows. The failures after it must leave the two
  // finished rows untouched and report through the result alone, without a message.
  EXPECT_TRUE(maker.BuildFromDeptBudget("", "6001", "", rows, db_));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_FALSE(maker.BuildFromDeptBudget("", "6001", ":1", rows, db_));
  EXPECT_FALSE(maker.BuildFromDeptBudget("", "6001", "1:", rows, db_));  // the query fails
  EXPECT_FALSE(maker.BuildFromDeptBudget("9*", "6001", "1:0", rows, db_));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_TRUE(ui_.shown.empty());
}

}  // namespace
}  // namespace indtest
