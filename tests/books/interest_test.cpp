// Interest by day products, the checks of its two dialogs and the posting of interest
// into the item ledger (a module-2 ledger the test fills itself).

#include <gtest/gtest.h>

#include <cstdio>

#include "books/interest.h"
#include "books_fixture.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_dbset.h"

namespace bookstest {
namespace {

using qvbooks::InterestConditions;

// Checks interest from calculation to posting. The first fixture fills a small account tree,
// computes day products over a period and compares them as text, and also covers rate conversion,
// remembered conditions and the checks of the conditions dialog. The second fixture fills an item
// ledger, posts given interest amounts into PX and reads the table back, so that skipped rows,
// repeated dates, closed months and failed inserts show in what was stored.
class Interest : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    Account("3001");
    Account("3001-01");
    Account("3001-02");
  }
  // Joins code, product and interest of each record with "|". Both numbers are rounded to two
  // decimals, so an interest of 0.924 appears as 0.92.
  std::string Table(const InterestConditions& c) {
    std::vector<CInterestRecord> records;
    qvbooks::ComputeInterest(c, records, db_, "P0");
    std::string out;
    for (const CInterestRecord& r : records) {
      char numbers[64];
      std::snprintf(numbers, sizeof numbers, " %.2f %.2f", r.product, r.interest);
      out += (out.empty() ? "" : "|") + r.code + numbers;
    }
    return out;
  }
};

TEST_F(Interest, DayProductsOverThePeriod) {
  // March 1st to 31st counts 30 days, since the end date itself earns nothing: 1000 x 30 = 30000,
  // and 0.3‰ of that is 9.
  Line("03", "20260301", "0020", 1, "3001-01", 1, 1000);  // on the start date: the whole period
  Line("03", "20260331", "0021", 1, "3001-01", 1, 500);   // on the end date: no day
  InterestConditions c;
  c.account = "3001";
  c.startDate = "20260301";
  c.endDate = "20260331";
  EXPECT_EQ(Table(c), "3001-01 30000.00 9.00|3001-02 0.00 0.00");
  // Counting from the credit side only turns the signs; a debit balance is then negative.
  c.debit = false;
  EXPECT_EQ(Table(c), "3001-01 -30000.00 -9.00|3001-02 0.00 0.00");
  c.debit = true;
  c.dropZero = true;
  EXPECT_EQ(Table(c), "3001-01 30000.00 9.00");

  // February: 30 days by equal months, 28 by the calendar; the balance before the
  // period and the opening lines count for the whole period.
  db_.Execute("Delete From P0 Where KNO Like '3001-*'");
  // Together with the opening 10 the balance is 110 when the period starts: 110 x 30 = 3300 and
  // 0.99 by equal months, 110 x 28 = 3080 and 0.92 by the calendar.
  Line("02", "20260120", "0022", 1, "3001-02", 1, 100);
  Line("01", "20260101", "", 0, "3001-02", 1, 10);
  c.startDate = "20260201";
  c.endDate = "20260301";
  EXPECT_EQ(Table(c), "3001-02 3300.00 0.99");
  c.equalMonth = false;
  EXPECT_EQ(Table(c), "3001-02 3080.00 0.92");

  // The whole chart one level below the top, and every level.
  c.account = "";
  c.allLevels = false;
  // An empty account with one level lists the top accounts, so the subaccount's product appears
  // under 3001.
  EXPECT_EQ(Table(c).find("3001-02"), std::string::npos);
  EXPECT_NE(Table(c).find("3001 3080.00 0.92"), std::string::npos);
  c.account = "3001";
  c.allLevels = true;
  // A named account stands for what lies below it and is not listed itself; 3001-01 is absent
  // because zero rows are still dropped.
  EXPECT_EQ(Table(c), "3001-02 3080.00 0.92");
}

// Unit 0 is the daily rate, 1 the monthly rate of 30 days and 2 the yearly rate of 360 days, so
// 0.3 becomes 9 or 108.
TEST_F(Interest, RateUnitsAndRememberedConditions) {
  EXPECT_DOUBLE_EQ(qvbooks::RateFromDaily(0.3, 2), 108);
  EXPECT_DOUBLE_EQ(qvbooks::RateToDaily(108, 2), 0.3);
  EXPECT_DOUBLE_EQ(qvbooks::RateFromDaily(0.3, 1), 9);
  EXPECT_DOUBLE_EQ(qvbooks::RateToDaily(0.3, 0), 0.3);

  // A list that is not a full set of remembered texts leads to the defaults: the whole given year
  // at 0.3‰.
  std::vector<std::string> texts{"x"};
  InterestConditions c;
  qvbooks::ReadInterestParameters(texts, 2026, c);
  EXPECT_EQ(c.startDate, "20260101");
  EXPECT_EQ(c.endDate, "20261231");
  EXPECT_DOUBLE_EQ(c.dailyRate, 0.3);
  EXPECT_TRUE(c.debit && c.equalMonth && c.ownAccount);
  c.account = "3001";
  c.dailyRate = 0.025;
  c.rateUnit = 2;
  c.dropZero = true;
  texts = qvbooks::WriteInterestParameters(c);
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[7], "0.025");
  // A remembered year must not carry over into another year's books: the dates follow the 2026
  // passed in, while account, unit and zero option are kept.
  texts[0] = "2019";
  InterestConditions back;
  qvbooks::ReadInterestParameters(texts, 2026, back);
  EXPECT_EQ(back.startDate, "20260101");
  EXPECT_EQ(back.account, "3001");
  EXPECT_EQ(back.rateUnit, 2);
  EXPECT_TRUE(back.dropZero);
}

TEST_F(Interest, ConditionsDialogChecks) {
  using namespace qvbooks::interestfield;
  // The input gives start date, end date, account, rate and rate unit. Each rejected case has one
  // bad entry, so message and focus point to a single field. February 29th fails because 2026 is
  // no leap year, equal dates because the period would have no day, and "300*" because the account
  // must exist literally and not as a pattern.
  struct Case {
    qvbooks::InterestDialogInput in;
    const char* message;
    int focus;
  } cases[] = {
      {{"0a", "01", "01", "2026", "12", "31", "", "0.3", 0}, "起息日的年度不合理，请重输!", kStartYear},
      {{"1989", "01", "01", "2026", "12", "31", "", "0.3", 0}, "起息日的年度不合理，请重输!", kStartYear},
      {{"2026", "13", "01", "2026", "12", "31", "", "0.3", 0}, "起息日的月份不合理，请重输!", kStartMonth},
      {{"2026", "02", "30", "2026", "12", "31", "", "0.3", 0}, "起息日的日不合理，请重输!", kStartDay},
      {{"2026", "01", "01", "2026", "02", "29", "", "0.3", 0}, "止息日的日不合理，请重输!", kEndDay},
      {{"2026", "03", "01", "2026", "03", "01", "", "0.3", 0}, "止息日不合理，请重输!", kEndYear},
      {{"2026", "01", "01", "2026", "12", "31", "9", "0.3", 0}, "指定账户不存在，请重输!", kAccount},
      {{"2026", "01", "01", "2026", "12", "31", "300*", "0.3", 0}, "指定账户不存在，请重输!", kAccount},
      {{"2026", "01", "01", "2026", "12", "31", "", "1.2.3", 0}, "日利率是一个千分数，且不得小于或等“0”，请重输!", kRate},
      {{"2026", "01", "01", "2026", "12", "31", "", "0", 0}, "日利率是一个千分数，且不得小于或等“0”，请重输!", kRate},
      {{"2026", "01", "01", "2026", "12", "31", "3001", "9", 2}, "", 0},
  };
  for (const Case& c : cases) {
    const qvbooks::InterestVerdict v = qvbooks::CheckInterestConditions(c.in, true, db_);
    EXPECT_EQ(v.message, c.message) << c.in.startYear << c.in.startMonth << c.in.startDay << " " << c.in.rate;
    EXPECT_EQ(v.focus, c.focus) << c.message;
  }
  // Index 10 is the accepted case at the end of the table, so a case inserted before it shifts
  // this index. Its yearly 9 is turned into the daily 9 / 360 = 0.025.
  const qvbooks::InterestVerdict ok = qvbooks::CheckInterestConditions(cases[10].in, true, db_);
  EXPECT_EQ(ok.startDate, "20260101");
  EXPECT_DOUBLE_EQ(ok.dailyRate, 9.0 / 360);

  EXPECT_EQ(qvbooks::CheckInterestYear(true, db_), "");
  EXPECT_EQ(qvbooks::CheckInterestYear(false, db_), "本年度未建立账户无需计息！");
}

// The item ledger of a module that posts interest.
class InterestPosting : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    // 01 has two items below it, yet all four rows carry the same CLAS, so the level column does
    // not set the parent apart here.
    for (const char* code : {"01", "01-01", "01-02", "02"})
      db_.Execute("Insert Into XM(KNO,NA,CLAS,OP,FZ) Values(?,?,1,'0','0')", {code, std::string("项目") + code});
  }
  // Sorting by item, date and line number makes the text independent of the order of the inserts.
  // The query names its columns in the order texts, integers, amounts, like the name lists of the
  // record set; an empty table gives an empty text.
  std::string Posted() {
    QV_Dbset rs(2, 1, 6, &db_);
    rs.m_lNames = {"F", "RN"};
    rs.m_dNames = {"MY"};
    rs.m_strNames = {"KNO", "T", "TT", "CER", "MK", "MRY"};
    rs.Open("Select KNO,T,TT,CER,MK,MRY,F,RN,MY From PX Order By KNO,T,RN");
    std::string out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      char line[160];
      std::snprintf(line, sizeof line, "%s %s %s %s %s %s F%d RN%d %.2f", rs.m_strValues[0].c_str(),
                    rs.m_strValues[1].c_str(), rs.m_strValues[2].c_str(), rs.m_strValues[3].c_str(),
                    rs.m_strValues[4].c_str(), rs.m_strValues[5].c_str(), rs.m_lValues[0], rs.m_lValues[1],
                    rs.m_dValues[0]);
      out += (out.empty() ? "" : "|") + std::string(line);
    }
    return out;
  }
  // Codes and interests are paired by position; summary, table and operator are the same for all
  // tests.
  qvbooks::PostingResult Post(const std::string& date, std::vector<std::string> codes,
                              std::vector<std::string> interests) {
    return qvbooks::PostInterestLines(db_, date, "利息", codes, interests, "PX", true, "101");
  }
};

TEST_F(InterestPosting, LeavesWithInterestArePostedOnceAskedAgain) {
  // Only the second and fourth pairs are posted: 01 has items below it, "abc" is no number, one
  // code is empty and 09 does not exist. The thousands comma is accepted, and a negative interest
  // stays on side 1 with a negative amount.
  const auto r = Post("20260315", {"01", "01-01", "01-02", "02", "", "09"}, {"5", "1,234.56", "abc", "-3.5", "1", "7"});
  EXPECT_EQ(r.outcome, qvbooks::PostingOutcome::Posted);
  EXPECT_EQ(r.lines, 2);
  EXPECT_EQ(Posted(), "01-01 20260315 03 0 4 利息 F1 RN1 1234.56|02 20260315 03 0 4 利息 F1 RN1 -3.50");
  EXPECT_TRUE(ui_.shown.empty());

  // Again on the same date: asked, No posts nothing, Yes the next line numbers.
  ui_.QueueAnswer(Answer::No);
  // The answer has to be queued before the call that asks. One earlier posting on the date is
  // enough for the question.
  EXPECT_EQ(Post("20260315", {"01-01"}, {"1"}).outcome, qvbooks::PostingOutcome::Declined);
  EXPECT_EQ(ui_.OnlyMessage(), "该日期已记过利息，仍然记账吗？");
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_EQ(Post("20260315", {"01-01"}, {"1"}).lines, 1);
  EXPECT_NE(Posted().find("01-01 20260315 03 0 4 利息 F1 RN2 1.00"), std::string::npos);

  // November writes "11".
  EXPECT_EQ(Post("20261102", {"02"}, {"2"}).lines, 1);
  EXPECT_NE(Posted().find("02 20261102 11 0 4 利息 F1 RN1 2.00"), std::string::npos);
}

TEST_F(InterestPosting, ClosedMonthOrAFailedInsertLeavesNoLine) {
  db_.Execute("Update SysTab Set MM=3");
  // MM is the last closed month, so with 3 a March date is refused before anything is written.
  const auto refused = Post("20260315", {"01-01", "02"}, {"1", "2"});
  EXPECT_EQ(refused.outcome, qvbooks::PostingOutcome::Refused);
  EXPECT_EQ(refused.message, "记账日期所在月份已月结，请重输!");
  EXPECT_EQ(Posted(), "");

  db_.Execute("Update SysTab Set MM=0");
  // This code is a valid item but longer than the CHAR(10) of the table recreated below. The line
  // of 01-01 fits and is inserted first, then the second insert throws.
  db_.Execute("Insert Into XM(KNO,NA,CLAS,OP,FZ) Values('03-0123456789012345','长代码',2,'0','0')");
  db_.Execute("DROP TABLE PX");
  db_.Execute("CREATE TABLE PX(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(10),F LONG,"
              "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1))");
  EXPECT_THROW((void)Post("20260315", {"01-01", "03-0123456789012345"}, {"1", "2"}), CQvDbException);
  // The line that did fit is gone as well: a posting is stored as a whole or not at all.
  EXPECT_EQ(Posted(), "");
}

TEST_F(InterestPosting, PostingDialogChecks) {
  using namespace qvbooks::postingfield;
  // February is closed and March open, which separates the fourth case from the last. The last one
  // also shows that "3" and "1" are accepted without zeros and give the date 20260301.
  db_.Execute("Update SysTab Set MM=2");
  struct Case {
    const char *year, *month, *day, *summary, *message;
    int focus;
  } cases[] = {
      {"0a", "03", "01", "利息", "记账日期的年度不合理，请重输!", kYear},
      {"2026", "02", "30", "利息", "记账日期的日不合理，请重输!", kDay},
      {"2025", "12", "31", "利息", "记账日期已不在当前注册年度内，请重输!", kYear},
      {"2026", "02", "15", "利息", "记账日期所在月份已月结，请重输!", kMonth},
      {"2026", "03", "01", " ", "摘要不能为空，请重输!", kSummary},
      {"2026", "3", "1", "利息", "", 0},
  };
  for (const Case& c : cases) {
    const qvbooks::PostingVerdict v = qvbooks::CheckPostingInput(c.year, c.month, c.day, c.summary, db_);
    EXPECT_EQ(v.message, c.message) << c.year << c.month << c.day;
    EXPECT_EQ(v.focus, c.focus) << c.message;
    // A rejected input has no date to compare.
    if (v.Accepted()) EXPECT_EQ(v.date, "20260301");
  }
}

}  // namespace
}  // namespace bookstest
