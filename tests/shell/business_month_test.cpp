/*
 * Checks how the start date of a business month is changed, on a default calendar for 2004.
 * CheckMonthStart judges the typed text alone; ChangeMonthStart judges it too, then asks the
 * modules, lets them apply the change, and updates the stored row, the loaded calendar and the
 * log. The tests follow a change that succeeds and ones stopped by the check, by a module or by a
 * database error, where row, calendar and log must stay in step.
 */
#include "admin_fixture.h"
#include "foundation/db/db_exception.h"
#include "shell/business_month.h"

namespace {

using namespace qvmonth;

class BusinessMonthTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    CPeriodCalendar::CreateDefault(db(), 2004);
    calendar_.Load(db());
    // Drops what the base set-up may have recorded, so that the lists compared later hold just the
    // calls of the test itself.
    calls_.clear();
  }
  // Rows are numbered from 1 but calendar indexes from 0: index 4, the start of May, is row 5.
  std::string Stored(int row) {
    return SqlString(&db(), "Select RTrim(CsVal) From SysCsTab Where CS=4 And CSN=?", {row});
  }
  CPeriodCalendar calendar_;
};

// Indexes 0 to 11 are the starts of the months and 12 is the end of the year.
TEST_F(BusinessMonthTest, ChecksOfATypedDate) {
  struct Case {
    int index;
    const char* value;
    Verdict verdict;
    const char* message;
  };
  // Index 0 may fall in the year before and index 12 in the year after; index 5 may not leave
  // 2004. A start must lie before the next one, and equality is refused: May on 20040601 meets the
  // start of June, December on 20041231 meets the year's end. February runs to 29 because 2004 is
  // a leap year.
  const Case cases[] = {
      {0, "20031226", Verdict::Accepted, ""},
      {0, "20021226", Verdict::Refused, "所设置的年份无效!"},
      {12, "20050110", Verdict::Accepted, ""},
      {12, "20060101", Verdict::Refused, "所设置的年份无效!"},
      {12, "20041201", Verdict::Refused, "设置无效\n12月结束日已小于或等于12月份起始日!"},
      {1, "20040230", Verdict::Refused, "设置无效\n2004年2月份的有效时期范围是1日～29日"},
      {1, "20040200", Verdict::Refused, "设置无效\n2004年2月份的有效时期范围是1日～29日"},
      {1, "20041301", Verdict::Refused, "设置无效\n月份应在1～12之间!"},
      {1, "20040001", Verdict::Refused, "设置无效\n月份应在1～12之间!"},
      {1, "2004021", Verdict::Refused, "设置无效,时期应为8位数字!"},
      {1, "2004-2-1", Verdict::Refused, "设置无效,时期应为8位数字!"},
      {2, "20040301", Verdict::Unchanged, ""},
      {4, "20040601", Verdict::Refused, "设置无效\n本月份起始日已大于或等于所设置的下月起始!"},
      {4, "20040301", Verdict::Accepted, ""},  // the month before is not compared
      {11, "20041231", Verdict::Refused, "设置无效\n12月份起始日已大于或等于所设置的年终日!"},
      {5, "20030601", Verdict::Refused, "所设置的年份无效!"},
  };
  for (const Case& c : cases) {
    const MonthCheck check = CheckMonthStart(calendar_, c.index, c.value, 2004);
    EXPECT_EQ(check.verdict, c.verdict) << c.index << " " << c.value;
    EXPECT_EQ(check.message, c.message) << c.index << " " << c.value;
  }
}

TEST_F(BusinessMonthTest, AChangeGoesToTheModulesTheRowAndTheLog) {
  const ChangeResult result = ChangeMonthStart(app_, db(), calendar_, 0, "20031226", 2004);
  EXPECT_EQ(result.outcome, ChangeOutcome::Changed);
  // The module is asked first and told afterwards, with the row, the new date and the old one.
  EXPECT_EQ(calls_, (std::vector<std::string>{"1 check", "1 apply 1 20031226 20040101"}));
  EXPECT_EQ(Stored(1), "20031226");
  EXPECT_EQ(calendar_.rows[0].value, "20031226");
  EXPECT_EQ(LogRows(kLogBusinessMonth, "修改业务月20040101为：20031226"), 1);

  calls_.clear();
  EXPECT_EQ(ChangeMonthStart(app_, db(), calendar_, 1, "20040230", 2004).outcome, ChangeOutcome::Refused);
  EXPECT_TRUE(calls_.empty()) << "a refused value never reaches the modules";
}

TEST_F(BusinessMonthTest, AModuleThatRefusesLeavesEverything) {
  module_->periodAnswer = false;
  const long rows = AllLogRows();
  EXPECT_EQ(ChangeMonthStart(app_, db(), calendar_, 4, "20040510", 2004).outcome, ChangeOutcome::ModuleRefused);
  // A refusal ends the change after the question: no apply call follows, and row, calendar and log
  // keep their state.
  EXPECT_EQ(calls_, (std::vector<std::string>{"1 check"}));
  EXPECT_EQ(Stored(5), "20040501");
  EXPECT_EQ(calendar_.rows[4].value, "20040501");
  EXPECT_EQ(AllLogRows(), rows);
}

// A module whose change of period writes into the year file.
struct WritingModule : StubModule {
  using StubModule::StubModule;
  // Writes through the year database of the application, so the row belongs to whatever
  // transaction is open there.
  void ApplyPeriodChange(int row, const std::string& n, const std::string&) override {
    GetYearDatabase()->Execute("Insert Into PERIODS(ROWNO,VAL) Values(?,?)", {row, n}, dbFailOnError);
  }
};

TEST_F(BusinessMonthTest, AFailingUpdateTakesTheModulesChangeBack) {
  CQvApp app;
  app.CreateModule(std::make_unique<WritingModule>(2, "预算"));
  // The module must write into the same database that ChangeMonthStart is given; otherwise a
  // rollback there would not reach its row.
  app.SetYearDatabase(&db());
  db().Execute("Create Table PERIODS(ROWNO LONG,VAL CHAR(8))");
  db().Execute("Drop Table SysCsTab");  // the calendar's update cannot run
  // Counted after the set-up statements, so that a difference could come only from the failed
  // change.
  const long rows = AllLogRows();
  EXPECT_THROW((void)ChangeMonthStart(app, db(), calendar_, 4, "20040510", 2004), CQvDbException);
  // The error reaches the caller, but the module's row is gone, the calendar in memory keeps the
  // old date, nothing is logged and no transaction stays open.
  EXPECT_EQ(Count("Select Count(*) From PERIODS"), 0);
  EXPECT_EQ(calendar_.rows[4].value, "20040501");
  EXPECT_EQ(AllLogRows(), rows);
  EXPECT_EQ(db().TransactionDepth(), 0);
}

}  // namespace
