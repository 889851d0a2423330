#include "foundation/db/sys_param.h"
#include "shell/period_calendar.h"
#include "year_file_fixture.h"

namespace {

class CalendarTest : public YearFileTest {
 protected:
  void SetUp() override {
    YearFileTest::SetUp();
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))");
    CPeriodCalendar::CreateDefault(db, 2004);
  }
  void SetRow(int row, const char* value) {
    CSysParam p;
    p.Update(CPeriodCalendar::kCode, row, value, &db);
  }
};

TEST_F(CalendarTest, DefaultCalendarRows) {
  CPeriodCalendar cal;
  cal.Load(db);
  ASSERT_EQ(cal.rows.size(), 13u);
  EXPECT_EQ(cal.rows[1].number, 2);
  EXPECT_EQ(cal.rows[1].name, "二月起始日");
  EXPECT_EQ(cal.rows[1].value, "20040201");
  EXPECT_EQ(cal.rows[12].name, "十二月结束日");
  EXPECT_EQ(cal.rows[12].value, "20041231");

  // A fourteenth row goes with the next default.
  db.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,14,'x','20041231')");
  EXPECT_FALSE(CPeriodCalendar::IsWhole(db));
  CPeriodCalendar::CreateDefault(db, 2004);
  EXPECT_EQ(Count("Select Count(*) From SysCsTab Where CS=4"), 13);
}

TEST_F(CalendarTest, MonthOfDate) {
  struct Case {
    const char* date;
    int month;
  };
  for (const Case& c : {Case{"20031231", 0}, Case{"20040101", 1}, Case{"20040131", 1}, Case{"20040201", 2},
                        Case{"20041201", 12}, Case{"20041231", 12}, Case{"20050101", 13}, Case{"2004'", 0}})
    EXPECT_EQ(CPeriodCalendar::GetMonthOfDate(c.date, db), c.month) << c.date;
}

TEST_F(CalendarTest, Boundaries) {
  struct Case {
    int month;
    bool end;
    const char* text;
  };
  for (const Case& c : {Case{1, false, "20040101"}, Case{1, true, "20040131"}, Case{2, true, "20040229"},
                        Case{12, false, "20041201"}, Case{12, true, "20041231"}, Case{0, false, "20040101"},
                        Case{15, true, "20041231"}})
    EXPECT_EQ(CPeriodCalendar::GetBoundaryText(db, c.month, c.end), c.text) << c.month << c.end;

  SetRow(1, "20031226");
  SetRow(2, "20040101");
  EXPECT_EQ(CPeriodCalendar::GetBoundaryText(db, 1, true), "20031231");
  SetRow(2, "20040126");
  int y, m, d;
  ASSERT_TRUE(CPeriodCalendar::GetBoundary(y, m, d, db, 1, true));
  EXPECT_EQ(y * 10000 + m * 100 + d, 20040125);

  // A damaged row gives no date.
  SetRow(3, "2004");
  EXPECT_FALSE(CPeriodCalendar::GetBoundary(y, m, d, db, 3, false));
  EXPECT_EQ(CPeriodCalendar::GetBoundaryText(db, 2, true), "");
  EXPECT_FALSE(CPeriodCalendar::IsWhole(db));
}

// The boundaries looked up in the calendar read once are those read row by row, shifted
// month starts, a damaged and a missing row included.
TEST_F(CalendarTest, LoadedBoundariesMatchTheStoredOnes) {
  SetRow(1, "20031226");
  SetRow(2, "20040126");
  SetRow(5, "2004");
  db.Execute("Delete From SysCsTab Where CS=4 And CSN=9");
  CPeriodCalendar cal;
  cal.Load(db);
  for (int month = 0; month <= 13; ++month)
    for (bool end : {false, true})
      EXPECT_EQ(cal.BoundaryText(month, end), CPeriodCalendar::GetBoundaryText(db, month, end)) << month << end;
  EXPECT_EQ(cal.BoundaryText(1, true), "20040125");
  EXPECT_EQ(cal.BoundaryText(4, true), "");
  EXPECT_EQ(cal.BoundaryText(9, false), "");
  EXPECT_EQ(cal.BoundaryText(8, true), "");
  EXPECT_EQ(CPeriodCalendar().BoundaryText(1, false), "");
}

TEST_F(CalendarTest, QueryLongValue) {
  EXPECT_EQ(QueryLongValue("Select Max(CSN) From SysCsTab Where CS=4", db), 13);
  EXPECT_EQ(QueryLongValue("Select CSN+0 From SysCsTab Where CS=99", db), 0);
}

}  // namespace
