#include <gtest/gtest.h>

#include "shell/period_calendar.h"

TEST(PeriodCalendarDates, DefaultRows) {
  auto rows = DefaultCalendarRows(2004);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].name, "一月起始日");
  EXPECT_EQ(rows[0].value, "20040101");
  EXPECT_EQ(rows[10].name, "十一月起始日");
  EXPECT_EQ(rows[11].value, "20041201");
  EXPECT_EQ(rows[12].number, 13);
  EXPECT_EQ(rows[12].name, "十二月结束日");
  EXPECT_EQ(rows[12].value, "20041231");
}

TEST(PeriodCalendarDates, DayBefore) {
  struct Case {
    int y, m, d, ey, em, ed;
  };
  for (const Case& c : {Case{2004, 3, 1, 2004, 2, 29}, Case{2003, 3, 1, 2003, 2, 28}, Case{2004, 1, 1, 2003, 12, 31},
                        Case{2004, 1, 26, 2004, 1, 25}, Case{1900, 3, 1, 1900, 2, 28}, Case{2000, 3, 1, 2000, 2, 29}}) {
    int y = c.y, m = c.m, d = c.d;
    DayBefore(y, m, d);
    EXPECT_EQ(FormatCalendarDate(y, m, d), FormatCalendarDate(c.ey, c.em, c.ed)) << c.y << c.m << c.d;
  }
}

TEST(PeriodCalendarDates, ParseOnlyRealDates) {
  int y, m, d;
  EXPECT_TRUE(ParseCalendarDate("20040229", y, m, d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 20040229);
  for (const char* bad : {"20030229", "2004011", "200401011", "2004 101", "20041301", "20040100", "abcdefgh", ""})
    EXPECT_FALSE(ParseCalendarDate(bad, y, m, d)) << bad;
  EXPECT_EQ(y + m + d, 0);
}
