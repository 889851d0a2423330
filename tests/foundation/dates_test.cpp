/*
 * Covers calendar arithmetic and the reading and writing of dates held as digit texts of four, six
 * or eight characters, for a year, a month or a day. The first test formats the current time and
 * needs a fixed clock and time zone; the others depend only on their arguments. Shorter texts
 * matter throughout: they widen to whole periods when days are counted, and decide which parts
 * appear when a date is written. Several functions change their arguments in place, so the tests
 * check those values as well as the results.
 */
#include "foundation/dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "scripted_services.h"

TEST(Dates, LocalTimeFromTheServicesClock) {
  // Fix the zone so the test does not depend on the machine's.
  const char* tz = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text getenv returned; afterwards tz serves only
  // to tell whether the variable was set.
  std::string savedTz = tz ? tz : "";
  // POSIX counts the offset westwards, so CST-8 is eight hours ahead of UTC. tzset makes the C
  // library pick up the change.
  setenv("TZ", "CST-8", 1);
  tzset();
  ScriptedServices services;
  services.fixedNow = 1710432000 + 3723;  // 2024-03-15 01:02:03 in UTC+8
  EXPECT_EQ(FormatLocalTime("%Y%m%d%H%M%S"), "20240315010203");
  services.fixedNow = 1710432000;  // 2024-03-15 00:00:00 in UTC+8
  EXPECT_EQ(FormatLocalTime("%Y%m%d"), "20240315");
  EXPECT_EQ(FormatLocalTime("%Y年%m月%d日%H时%M分"), "2024年03月15日00时00分");
  EXPECT_EQ(FormatLocalTime("%Y 年 %m 月 %d 日"), "2024 年 03 月 15 日");
  EXPECT_EQ(FormatLocalTime(""), "");
  // An unset variable has to be removed again, not set to empty, or later tests in the process
  // would see a different environment.
  if (tz) setenv("TZ", savedTz.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// 1900 is divisible by 100 but not by 400, so it has no leap day, while 2000 has one. A month
// outside 1 to 12 gives -1.
TEST(Dates, DaysInMonthAndBetweenDates) {
  struct Case {
    int year, month, days;
  } months[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2024, 13, -1},
                {2024, 0, -1}, {2024, 4, 30}, {2024, 12, 31}};
  for (const auto& c : months) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
  EXPECT_EQ(DaysBetweenDates(2024, 1, 1, 2024, 3, 1), 60);
  EXPECT_EQ(DaysBetweenDates(2023, 12, 31, 2024, 1, 1), 1);
  // 24 years of 365 days make 8760, plus six leap days from 2004 to 2024; the one in 2000 falls
  // before the start.
  EXPECT_EQ(DaysBetweenDates(2000, 3, 1, 2024, 3, 1), 8766);
  EXPECT_EQ(DaysBetweenDates(1899, 12, 31, 1900, 3, 1), 60);
}

// A short start widens to its first day and a short end to its last, so "2024" to "2024" is 365
// days. Malformed text gives -1, but so does "2024" to "2023", a true difference, so -1 alone does
// not prove an error. With thirty set, months count 30 days and day 31 counts as 30: 20240131 to
// 20240301 is 60 + 1 - 30 = 31.
TEST(Dates, DaysBetweenTexts) {
  struct Case {
    std::string from, to;
    bool thirty;
    int days;
  } cases[] = {
      {"20240101", "20240301", false, 60}, {"20240301", "20240101", false, -60},
      {"2024", "2024", false, 365},        {"202402", "202402", false, 28},
      {"2024010", "20240301", false, -1},  {"20240101", "", false, -1},
      {"20240115", "20240320", true, 65},  {"20240131", "20240301", true, 31},
      {"20240115", "20240115", true, 0},   {"20231231", "20240101", true, 1},
      {"20240320", "20240115", true, -65}, {"2024", "2023", false, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DaysBetween(c.from, c.to, c.thirty), c.days) << c.from << ".." << c.to;

  std::string from = "2024", to = "2024";
  EXPECT_TRUE(NormalizeDateRange(from, to));
  EXPECT_EQ(from + " " + to, "20240101 20241231");
  from = "202402", to = "202402";
  EXPECT_TRUE(NormalizeDateRange(from, to));
  EXPECT_EQ(from + " " + to, "20240201 20240229");
  from = "202401", to = "202413";  // no such month: left short, never "202413-1"
  EXPECT_FALSE(NormalizeDateRange(from, to));
  EXPECT_EQ(to, "202413");
}

// An empty separator writes the Chinese units, including one after the last part; any other stands
// only between parts, so "2024" with "." stays "2024".
TEST(Dates, FormatDateText) {
  struct Case {
    std::string date, sep, want;
  } cases[] = {
      {"20240315", "", "2024年03月15日"}, {"20240315", "-", "2024-03-15"}, {"202403", "-", "2024-03"},
      {"2024", "", "2024年"},             {"2024", ".", "2024"},           {"202403", "", "2024年03月"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateText(c.date, c.sep), c.want) << c.date;
}

// The codes name the first part that fails: -1 length, -2 year, -3 month, -4 day. Years before
// 1900 are refused. Spaces become zeros in an accepted date, while refused text stays as it was.
// "2024年03" is eight GBK bytes, so it passes the length check and fails at the month.
TEST(Dates, CheckDateText) {
  struct Case {
    std::string date;
    int code;
    std::string after;
  } cases[] = {
      {"20240229", 0, "20240229"}, {"20240230", -4, "20240230"}, {"18991231", -2, "18991231"},
      {"19000101", 0, "19000101"}, {"202403", -1, "202403"},     {"2024 3 5", 0, "20240305"},
      {"20241301", -3, "20241301"}, {"20240100", -4, "20240100"}, {"abcdefgh", -2, "abcdefgh"},
      {"2024年03", -3, "2024年03"}, {"2024年3", -1, "2024年3"},  // lengths count GBK bytes
  };
  // Taken by value because CheckDateText may rewrite the date it is given.
  for (auto c : cases) {
    EXPECT_EQ(CheckDateText(c.date), c.code) << c.after;
    EXPECT_EQ(c.date, c.after);
  }
}

// Old items are replaced. With the blank entry first, an item's index equals its month; without
// it, the index is one less.
TEST(Dates, MonthItems) {
  std::vector<std::string> items = {"old"};
  FillMonthCombo(items, true);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(items[0], "");
  EXPECT_EQ(items[1], "01 月");
  EXPECT_EQ(items[12], "12 月");
  FillMonthCombo(items, false);
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[2], "03 月");
}

// With complete true, the end omits the leading parts it shares with the start, so 202401 to
// 202403 ends in "03月"; false repeats them. Equal ends collapse to one date, and a range covering
// a whole month, such as 20240201 to 20240229, to that month. An empty end writes the start alone,
// and a malformed start gives an empty text.
TEST(Dates, FormatDateRange) {
  struct Case {
    std::string from, to, sep;
    bool complete;
    std::string want;
  } cases[] = {
      {"202401", "202403", "", true, "2024年01月～03月"},
      {"2024", "", "", true, "2024年"},
      {"20240105", "20240120", "", true, "2024年01月05日～20日"},
      {"202401", "202403", ".", false, "2024.01～2024.03"},
      {"2024010", "202403", "", true, ""},
      {"20240105", "20240105", "", true, "2024年01月05日"},
      {"20240105", "20240105", "-", true, "2024-01-05"},
      {"202402", "", "", true, "2024年02月"},
      {"202402", "", "-", true, "2024-02"},
      {"20240201", "20240229", "", true, "2024年02月"},
      {"2024", "", ".", true, "2024"},
      {"202401", "202403", "-", true, "2024-01～03"},
      {"2023", "2024", "", true, "2023年～2024年"},
      {"2023", "2024", "-", true, "2023～2024"},
      {"202311", "202402", "", true, "2023年11月～2024年02月"},
      {"202311", "202402", "-", true, "2023-11～2024-02"},
      {"20240105", "20240120", "-", true, "2024-01-05～20"},
      {"20240105", "20240320", "", true, "2024年01月05日～03月20日"},
      {"20240105", "20240320", "-", true, "2024-01-05～03-20"},
      {"20231205", "20240120", "", true, "2023年12月05日～2024年01月20日"},
      {"20231205", "20240120", "/", true, "2023/12/05～2024/01/20"},
      {"202401", "", "", false, "2024年01月"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateRange(c.from, c.to, c.sep, c.complete), c.want) << c.from << ".." << c.to << " " << c.sep;
}
