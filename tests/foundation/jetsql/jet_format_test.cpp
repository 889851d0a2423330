/*
 * Sends numbers, dates and texts through jet_format with named and hand-written formats and
 * compares the resulting text. The value and the format together decide the treatment: a text that
 * reads as a number or a date is formatted as one, and a text that does not, such as 'abc' with
 * '0.00', comes back unchanged.
 */
#include <gtest/gtest.h>

#include "jet_test_db.h"

TEST(JetFormat, Numbers) {
  JetTestDb db;
  // Digits fill the placeholders from the right, so 123 in '0-00' gives 1-23. A comma at the end
  // divides by 1000: 1234567 becomes 1234.567 and is shown as 1,235. Sections stand for positive,
  // negative and zero values in that order; the negative one brings its own sign, hence (5) and
  // not (-5).
  const EvalCase cases[] = {
      {"jet_format(1234.5, '0.00')", "'1234.50'"},
      {"jet_format(1234.5, '#,##0.00')", "'1,234.50'"},
      {"jet_format(-1234567.891, '#,##0.00')", "'-1,234,567.89'"},
      {"jet_format(0.125, '0.00')", "'0.13'"},  // half away from zero
      {"jet_format(2.5, '0')", "'3'"},
      {"jet_format(-0.001, '0.00')", "'0.00'"},
      {"jet_format(0.256, '0.0%')", "'25.6%'"},
      {"jet_format(1234567, '#,##0,')", "'1,235'"},
      {"jet_format(5, '#.##')", "'5.'"},
      {"jet_format(1.5, '0.0#')", "'1.5'"},
      {"jet_format(1.256, '0.0#')", "'1.26'"},
      {"jet_format(0.5, '#.00')", "'.50'"},
      {"jet_format(5, '000')", "'005'"},
      {"jet_format(123, '0-00')", "'1-23'"},
      {"jet_format(0, '#,##0.00;(#,##0.00);\"zero\"')", "'zero'"},
      {"jet_format(-5, '0;(0)')", "'(5)'"},
      {"jet_format(12.5, '\"￥\"0.00')", "'￥12.50'"},
      {"jet_format(12345.678, 'Standard')", "'12,345.68'"},
      {"jet_format(12345.678, 'fixed')", "'12345.68'"},
      {"jet_format(0.5, 'Percent')", "'50.00%'"},
      {"jet_format(1234.5, 'Scientific')", "'1.23E+03'"},
      {"jet_format(0.00012, '0.0E-00')", "'1.2E-04'"},
      {"jet_format(-1, 'Yes/No')", "'Yes'"},
      {"jet_format(0, 'On/Off')", "'Off'"},
      {"jet_format(1.5)", "'1.5'"},
      {"jet_format('12', '0.00')", "'12.00'"},
      {"jet_format(NULL, '0.00')", "NULL"},
      {"length(jet_format(1e300, '#,##0.00'))", "404"},  // 301 digits, 100 commas
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetFormat, DatesAndTexts) {
  JetTestDb db;
  // The fraction .75 is 18:00, which AM/PM turns into 6:00 PM. Five @ signs pad 'abc' on the left
  // with two blanks.
  const EvalCase cases[] = {
      {"jet_format(45352.5, 'yyyy-mm-dd hh:nn:ss')", "'2024-03-01 12:00:00'"},
      {"jet_format(45352.5, 'yyyymmdd')", "'20240301'"},
      {"jet_format(45352.5, 'hh:mm')", "'12:00'"},  // m after h is the minute
      {"jet_format(45352.75, 'h:mm AM/PM')", "'6:00 PM'"},
      {"jet_format(45352, 'Long Date')", "'2024年3月1日'"},
      {"jet_format(45352, 'Short Date')", "'2024-03-01'"},
      {"jet_format(45352, 'General Date')", "'2024-03-01'"},
      {"jet_format(45352.5, 'General Date')", "'2024-03-01 12:00:00'"},
      {"jet_format('2024-03-01', 'dddd')", "'星期五'"},
      {"jet_format(45352, 'mmmm')", "'三月'"},
      {"jet_format(45352, 'yy\\/q')", "'24/1'"},
      {"jet_format('abc', '>')", "'ABC'"},
      {"jet_format('abc', '0.00')", "'abc'"},
      {"jet_format('abc', '@@@@@')", "'  abc'"},
      {"jet_format('abc', 'yyyy')", "'abc'"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}
