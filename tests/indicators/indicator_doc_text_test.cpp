// The generated notice and copy-to texts of indicator documents.

#include "foundation/text_helpers.h"
#include "indicator_doc_fixture.h"
#include "indicators/indicator_doc_text.h"
#include "indicators/indicator_print_settings.h"

namespace indtest {
namespace {

// Checks the wording that indicator records generate for notices and copy-to lines, and the helper
// functions that supply its pieces. Generate works on a copy of the head, passes it the rows and
// also checks that the returned text was kept in the record. SetUp adds a third-level account and
// the name of the issuing unit, both of which the expected texts quote. Print settings are read
// from the database, so a test has to save them before it generates.
class DocText : public IndicatorDocTest {
 protected:
  void SetUp() override {
    IndicatorDocTest::SetUp();
    AddItems(db_, {{"3010101", "岗位工资"}});
    db_.Execute("Update SysTab Set NA=?", {"市财政局"});
  }
  std::string Generate(const CIndicatorRecord& head, const std::vector<CIndicatorRecord>& rows) {
    CIndicatorRecord doc = head;
    const std::string text = doc.GenerateText(doc, rows, db_);
    EXPECT_EQ(doc.Text, text);
    return text;
  }
};

// The path of account 3010101: after the group digit 3 each pair of digits is one level, so 301,
// 30101 and 3010101 give 类, 款 and 项.
constexpr const char* kThreeLevels = "（01类）工资福利支出、（01款）基本工资、（01项）岗位工资";

// The amounts are in yuan and the text in units of ten thousand: 1234500 gives 123.45, 10000 gives
// 1, and the total reads 124.45. With one account for both rows its path stands once in the first
// sentence.
TEST_F(DocText, SeveralUnitsOnOneAccountNameTheAccountOnceAndEachUnitBelow) {
  CIndicatorRecord h = Header("00001", 0);
  h.T = "20041105";
  h.Mry = "教育经费";
  const std::string text = Generate(h, {Line(h, "3010101", 1234500, "901"), Line(h, "3010101", 10000, "902")});
  EXPECT_EQ(text, std::string("一中等单位：\r\n") + "    现下达教育经费124.45万元，此款列入：" + kThreeLevels +
                      "。其中：\r\n"
                      "    一中123.45万元。\r\n"
                      "    二中1万元。\r\n"
                      "    此款请专款专用，特此通知\r\n"
                      "    市财政局\r\n"
                      "    二○○四年十一月五日");
}

// The two rows on 30201, 0 and 5000, end up as a single line of 0.5, and with the 20000 on 30101
// the total is 2.5. No account is common to all rows, so the clause 此款列入 must be absent.
TEST_F(DocText, OneUnitOnTwoAccountsListsEachAccountWithoutCommonClause) {
  CIndicatorRecord h = Header("00001", 0);
  const std::string text = Generate(h, {Line(h, "30101", 20000, "901"), Line(h, "30201", 0, "901"),
                                        Line(h, "30201", 5000, "901")});
  EXPECT_EQ(text.find("此款列入"), std::string::npos);
  EXPECT_NE(text.find("现下达指标2.5万元。其中：\r\n"
                      "    列入（01类）工资福利支出、（01款）基本工资，2万元。\r\n"
                      "    列入（02类）商品和服务支出、（01款）办公费，0.5万元。\r\n    此款"),
            std::string::npos)
      << text;
}

TEST_F(DocText, SummaryAmountAndSourceClausesFollowTheHead) {
  // Document A0001 is stored for the cases that name it in DM; its WNZ and WNO supply the words 财预
  // and 7 of the source clause.
  Store([&] {
    CIndicatorRecord s = Header("A0001", 11);
    s.WNZ = "财预";
    s.WNO = 7;
    return s;
  }(), {});
  // An empty summary gives the default 指标. A summary that already begins with 分配 or 下达 does not
  // get a second verb in front. The amounts 3 and -3 add up to zero, and then no amount is
  // written.
  struct Case {
    const char* mry;
    int kind;
    const char* source;
    std::vector<double> amounts;
    const char* expected;  // the second line up to the first "。" or "，此款"
  } cases[] = {
      {"", 0, "", {1234500}, "    现下达指标123.45万元"},
      {"分配教育经费", 0, "", {10000}, "    现分配教育经费1万元"},
      {"下达追加", 0, "", {3, -3}, "    现下达追加"},
      {"", 10, "A0001", {10000}, "    根据财预〔2026〕7号文件，现下达指标1万元"},
      {"", 10, "A0099", {10000}, "    现下达指标1万元"},  // the source was deleted
  };
  for (const Case& c : cases) {
    CIndicatorRecord h = Header("00002", c.kind);
    h.Mry = c.mry;
    h.DM = c.source;
    std::vector<CIndicatorRecord> rows;
    for (double a : c.amounts) rows.push_back(Line(h, "30101", a, "901"));
    const std::string text = Generate(h, rows);
    // The first line addresses the unit. The clause cut out begins after its line break and ends
    // at the common account clause, which is present because all rows use account 30101.
    const std::size_t start = text.find("\r\n") + 2;
    const std::size_t end = text.find("，此款", start);
    EXPECT_EQ(text.substr(start, end - start), c.expected) << c.mry;
  }
}

TEST_F(DocText, IssuingUnitFollowsTheSettingAndCopyToCarriesThePrintingDate) {
  CIndicatorPrintSettings s;
  // Generate takes no settings argument, so the change only takes effect once it is saved to the
  // year file.
  s.unitAtEnd = 0;
  s.Save(db_);
  CIndicatorRecord h = Header("00001", 0);
  h.T = "20261230";
  const std::string text = Generate(h, {Line(h, "30101", 10000, "901")});
  // 特此通知 is four characters of three bytes each in UTF-8, so the text is cut 12 bytes before the
  // last line break. With the unit switched off the date follows at once; otherwise 市财政局 would
  // stand between them.
  EXPECT_EQ(text.substr(text.rfind("\r\n") - 12), "特此通知\r\n    二○二六年十二月三十日");
  CIndicatorRecord doc;
  h.T = "20041105";
  // Twenty blanks separate the unit from the date, and the day loses its leading zero: 20041105
  // becomes 2004年11月5日.
  EXPECT_EQ(doc.GenerateCopyTo(h, db_), "抄送：\r\n市财政局" + std::string(20, ' ') + "2004年11月5日印发");
  EXPECT_EQ(doc.CopyTo, "抄送：\r\n市财政局" + std::string(20, ' ') + "2004年11月5日印发");
}

TEST_F(DocText, PiecesOfTheText) {
  // The choice covers the irregular spots: 10 is 十 without a leading 一, and 20 and 30 have no
  // digit after 十.
  const std::pair<int, const char*> days[] = {{1, "一"},  {5, "五"},     {10, "十"},   {11, "十一"},
                                              {19, "十九"}, {20, "二十"}, {21, "二十一"}, {30, "三十"},
                                              {31, "三十一"}};
  for (const auto& [n, text] : days) EXPECT_EQ(qvind::ChineseDayNumber(n), text) << n;
  EXPECT_EQ(qvind::TenThousandText(1234500), "123.45");
  // 12345678.9 divided by 10000 is 1234.56789, which is rounded to four decimals and gets a
  // thousands comma.
  EXPECT_EQ(qvind::TenThousandText(12345678.9), "1,234.5679");

  CIndicatorRecord h = Header("00001", 0);
  std::vector<CIndicatorRecord> rows{Line(h, "", 1, ""), Line(h, "30101", 1, "901"), Line(h, "30101", 1, "902")};
  // The first argument picks the code column KNO0 to KNO4. For KNO0 the blank first row is passed
  // over and the result is 1, the index of the first row with the shared code. KNO4 holds both 901
  // and 902, which gives -2; KNO1 is empty in every row, which gives -1.
  EXPECT_EQ(qvind::FindCommonCode(0, rows), 1);
  EXPECT_EQ(qvind::FindCommonCode(4, rows), -2);
  EXPECT_EQ(qvind::FindCommonCode(1, rows), -1);
  EXPECT_EQ(qvind::UnitPhrase({}, db_), "");
  EXPECT_EQ(qvind::UnitPhrase({rows[1]}, db_), "一中");
  EXPECT_EQ(qvind::UnitPhrase({rows[1], rows[2]}, db_), "一中等单位");
  // Unit 999 is not among the items, so it has no name to show and the phrase is empty.
  EXPECT_EQ(qvind::UnitPhrase({Line(h, "30101", 1, "999")}, db_), "");
  EXPECT_EQ(qvind::AccountPathText("", db_), "");
  // The group digit alone is not an account level, so there is no path.
  EXPECT_EQ(qvind::AccountPathText("3", db_), "");
  EXPECT_EQ(qvind::AccountPathText("3010101", db_), kThreeLevels);
}

}  // namespace
}  // namespace indtest
