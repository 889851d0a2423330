/*
 * Checks Jet dates as plain numbers, with whole days before the point and the time of day after
 * it. Each case evaluates one expression and compares the type and value shown as text. The clock
 * functions are read only after ScriptedServices has been given a fixed moment, so they too have
 * exact results. The last test puts the functions into a CHECK and an index, where SQLite's rules
 * on deterministic functions apply.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "jet_test_db.h"
#include "scripted_services.h"

// Day numbers count from 1899-12-30; 45352 is 2024-03-01, a Friday.
TEST(JetDateFunctions, PartsOfDates) {
  JetTestDb db;
  // 0.99999999 lies 0.000864 seconds before midnight, so it rounds up to day 1, the 31st, at
  // second 0. For -1.25 the day is -1, the 29th, and the fraction .25 still counts forward from
  // midnight, which gives 6 o'clock.
  const EvalCase cases[] = {
      {"jet_year(45352.5)", "2024"},
      {"jet_month(45352.5)", "3"},
      {"jet_day(45352.5)", "1"},
      {"jet_hour(45352.5)", "12"},
      {"jet_hour(jet_timeserial(13,45,30))", "13"},
      {"jet_minute(jet_timeserial(13,45,30))", "45"},
      {"jet_second(jet_timeserial(13,45,30))", "30"},
      {"jet_second(0.99999999)", "0"},  // rounds to the next midnight
      {"jet_day(0.99999999)", "31"},
      {"jet_day(-1.25)", "29"},  // before 1899-12-30 the time is subtracted
      {"jet_hour(-1.25)", "6"},
      {"jet_year('2024-03-01')", "2024"},
      {"jet_month('3/15/2024')", "3"},
      {"jet_day('2024年3月5日')", "5"},
      {"jet_year('abc')", "error: Type mismatch"},
      {"jet_year(NULL)", "NULL"},
      {"jet_year(1e9)", "error: Overflow"},
      {"jet_weekday(45352)", "6"},
      {"jet_weekday(45352, 2)", "5"},
      {"jet_weekday(45352, 9)", "error: Invalid procedure call"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetDateFunctions, SerialsArithmeticAndConversions) {
  JetTestDb db;
  // Parts out of range carry over: month 13 is January of the next year, and day 0 of March is the
  // last day of February. Adding a month to January 31 stops at the end of February instead.
  // jet_datediff counts boundaries crossed, so 1:59 to 2:00 is one hour. From Friday the 1st to
  // Sunday the 10th 'ww' meets two Sundays, while 'w' finds one full week in the 9 days.
  const EvalCase cases[] = {
      {"jet_dateserial(2024,3,1)", "45352.0"},
      {"jet_dateserial(24,3,1)", "45352.0"},
      {"jet_dateserial(2024,13,1)", "45658.0"},
      {"jet_dateserial(2024,3,0)", "45351.0"},
      {"jet_dateserial(10000,1,1)", "error: Invalid procedure call"},
      {"jet_timeserial(12,0,0)", "0.5"},
      {"jet_dateadd('m',1,'2024-01-31')", "45351.0"},
      {"jet_dateadd('yyyy',-1,45352)", "44986.0"},
      {"jet_dateadd('q',4,'2023-03-01')", "45352.0"},
      {"jet_dateadd('d',1,45352.5)", "45353.5"},
      {"jet_dateadd('h',36,45352)", "45353.5"},
      {"jet_dateadd('x',1,45352)", "error: Invalid procedure call"},
      {"jet_datediff('d','2024-03-01','2024-03-31')", "30"},
      {"jet_datediff('m','2023-12-31','2024-01-01')", "1"},
      {"jet_datediff('yyyy','2023-12-31','2024-01-01')", "1"},
      {"jet_datediff('h',jet_timeserial(1,59,0),jet_timeserial(2,0,0))", "1"},
      {"jet_datediff('ww','2024-03-01','2024-03-10')", "2"},
      {"jet_datediff('w','2024-03-01','2024-03-10')", "1"},
      {"jet_datediff('d','2024-03-31','2024-03-01')", "-30"},
      {"jet_datepart('q',45352)", "1"},
      {"jet_datepart('y',45352)", "61"},
      {"jet_datepart('ww','2024-01-06')", "1"},
      {"jet_datepart('ww','2024-01-07')", "2"},
      {"jet_datepart('w','2024-03-01')", "6"},
      {"jet_datevalue('2024-03-01 10:30')", "45352.0"},
      {"jet_cdate('2024-03-01 12:00')", "45352.5"},
      {"jet_cdate('6:00 PM')", "0.75"},
      {"jet_cdate('1899-12-29 06:00')", "-1.25"},
      {"jet_cdate('2023-02-29')", "error: Type mismatch"},
      {"jet_isdate('2024-02-29')", "-1"},
      {"jet_isdate('2023-02-29')", "0"},
      {"jet_isdate(45352)", "0"},
      {"jet_isdate(NULL)", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetDateFunctions, ClockReadsLocalTimeOfTheServices) {
  ScriptedServices services;
  std::tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 12;
  local.tm_min = 30;
  // The value -1 lets mktime work out whether daylight saving applies, so the moment reads as
  // 12:30 again in local time.
  local.tm_isdst = -1;
  services.fixedNow = std::mktime(&local);
  JetTestDb db;
  EXPECT_EQ(db.Eval("jet_date()"), "45352.0");
  EXPECT_EQ(db.Eval("jet_round(jet_now(), 6)"), "45352.520833");
  EXPECT_EQ(db.Eval("jet_time() * 24"), "12.5");
}

// Deterministic functions may appear in indexes and checks; the clock may not.
TEST(JetDateFunctions, OnlyTheClockIsNonDeterministic) {
  JetTestDb db;
  ASSERT_EQ(db.Exec("CREATE TABLE t(d DOUBLE, c TEXT CHECK (jet_gbklen(c) <= 4))"), "");
  EXPECT_EQ(db.Exec("CREATE INDEX t__y ON t(jet_year(d), jet_val(c))"), "");
  EXPECT_EQ(db.Exec("INSERT INTO t VALUES (45352, '预算')"), "");
  // Two Chinese characters take 4 GBK bytes and just fit the CHECK; the added letter makes 5.
  EXPECT_NE(db.Exec("INSERT INTO t VALUES (45352, '预算a')"), "");
  EXPECT_NE(db.Exec("CREATE INDEX t__now ON t(d + jet_now())"), "");
}
