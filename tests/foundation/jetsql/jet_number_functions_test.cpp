/*
 * Evaluates Jet's number parsing, operators, rounding and conversions one expression at a time and
 * compares value and type, so 5 and 5.0 are different results. Failures are part of the contract:
 * overflow, division by zero, bad arguments and texts that are not numbers each have their own
 * message. Halves go to the even neighbour in jet_round and in the conversions to whole numbers.
 */
#include <gtest/gtest.h>

#include "jet_test_db.h"

TEST(JetNumberFunctions, Val) {
  JetTestDb db;
  // jet_val skips blanks, tabs and line ends even between digits, and stops at the first character
  // that cannot continue the number, so '1.2.3' gives 1.2 and '1E' gives 1. D works as an exponent
  // sign like E. Four hex digits are read as a signed 16-bit number, which makes &HFFFF -1, while
  // &H10000 is wider and stays 65536.
  const EvalCase cases[] = {
      {"jet_val(' 1 2')", "12.0"},
      {"jet_val('12abc')", "12.0"},
      {"jet_val('  -3.5e2x')", "-350.0"},
      {"jet_val('1.5D1')", "15.0"},
      {"jet_val('1E')", "1.0"},
      {"jet_val('1.2.3')", "1.2"},
      {"jet_val('\t1\n0')", "10.0"},
      {"jet_val('&HFF')", "255.0"},
      {"jet_val('&HFFFF')", "-1.0"},
      {"jet_val('&H10000')", "65536.0"},
      {"jet_val('&O17')", "15.0"},
      {"jet_val('abc')", "0.0"},
      {"jet_val('')", "0.0"},
      {"jet_val('-')", "0.0"},
      {"jet_val('预算12')", "0.0"},
      {"jet_val(NULL)", "NULL"},
      {"jet_val(7)", "7.0"},
      {"jet_val('1e999')", "error: Overflow"},
      {"jet_val('1e-999')", "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetNumberFunctions, Operators) {
  JetTestDb db;
  const EvalCase cases[] = {
      {"jet_div(7, 2)", "3.5"},
      {"jet_div(-4, 2)", "-2.0"},
      {"jet_div('9', 2)", "4.5"},
      {"jet_div(1, 0)", "error: Division by zero"},
      {"jet_div(NULL, 0)", "NULL"},
      {"jet_div('x', 2)", "error: Type mismatch"},
      {"jet_idiv(7, 2)", "3"},
      {"jet_idiv(-7, 2)", "-3"},
      {"jet_idiv(7.5, 2.5)", "4"},  // 8 \ 2
      {"jet_idiv(6.5, 2)", "3"},    // 6 \ 2
      {"jet_idiv(1, 0.4)", "error: Division by zero"},
      {"jet_mod(7, 3)", "1"},
      {"jet_mod(-7, 3)", "-1"},
      {"jet_mod(10.5, 3)", "1"},  // 10 Mod 3
      {"jet_mod(5, 0)", "error: Division by zero"},
      {"jet_pow(2, 10)", "1024.0"},
      {"jet_pow(4, 0.5)", "2.0"},
      {"jet_pow(-8, 0.5)", "error: Invalid procedure call"},
      {"jet_pow(10, 400)", "error: Overflow"},
      {"jet_add('9', '1')", "'91'"},
      {"jet_add('9', 1)", "10.0"},
      {"jet_add(1.5, 2)", "3.5"},
      {"jet_add(2, 3)", "5"},
      {"jet_add('a', 1)", "error: Type mismatch"},
      {"jet_add(NULL, 'a')", "NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetNumberFunctions, RoundingAndMath) {
  JetTestDb db;
  // Ties go to the even digit: 2.675 becomes 2.68 because 7 is odd, and 2.665 becomes 2.66 because
  // 6 is even. jet_int goes down, so -2.5 gives -3, while jet_fix cuts towards zero and gives -2.
  // Whole numbers stay integers in jet_round and jet_int.
  const EvalCase cases[] = {
      {"jet_round(2.5)", "2.0"},
      {"jet_round(3.5)", "4.0"},
      {"jet_round(-2.5)", "-2.0"},
      {"jet_round(2.675, 2)", "2.68"},  // rounded as written, not as stored in binary
      {"jet_round(2.665, 2)", "2.66"},
      {"jet_round(1234.5649, 2)", "1234.56"},
      {"jet_round(0.125, 2)", "0.12"},
      {"jet_round(7)", "7"},
      {"jet_round(1.5, -1)", "error: Invalid procedure call"},
      {"jet_int(-2.5)", "-3.0"},
      {"jet_int(2.5)", "2.0"},
      {"jet_int(5)", "5"},
      {"jet_fix(-2.5)", "-2.0"},
      {"jet_fix('3.9')", "3.0"},
      {"jet_sqr(16)", "4.0"},
      {"jet_sqr(-1)", "error: Invalid procedure call"},
      {"jet_exp(0)", "1.0"},
      {"jet_exp(1000)", "error: Overflow"},
      {"jet_log(1)", "0.0"},
      {"jet_round(jet_log(100), 6)", "4.60517"},  // natural logarithm
      {"jet_log(0)", "error: Invalid procedure call"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetNumberFunctions, Conversions) {
  JetTestDb db;
  // The range is checked after rounding: 2147483647.4 still fits and 255.4 is a valid byte.
  // jet_ccur keeps four decimals and jet_csng seven significant digits. jet_str puts a blank where
  // a minus sign would stand and drops the zero before the point, while jet_cstr does neither.
  const EvalCase cases[] = {
      {"jet_clng(2.5)", "2"},
      {"jet_clng(3.5)", "4"},
      {"jet_clng(-2.5)", "-2"},
      {"jet_clng('12.5')", "12"},
      {"jet_clng(2147483647.4)", "2147483647"},
      {"jet_clng(2147483648)", "error: Overflow"},
      {"jet_clng('abc')", "error: Type mismatch"},
      {"jet_clng(NULL)", "NULL"},
      {"jet_cint(32767)", "32767"},
      {"jet_cint(32768)", "error: Overflow"},
      {"jet_cbyte(255.4)", "255"},
      {"jet_cbyte(-1)", "error: Overflow"},
      {"jet_ccur(1.23456)", "1.2346"},
      {"jet_ccur(1e16)", "error: Overflow"},
      {"jet_cdbl('1.25')", "1.25"},
      {"jet_cdbl(' 2 ')", "2.0"},
      {"jet_cdbl('1,5')", "error: Type mismatch"},
      {"jet_csng(1.23456789)", "1.234568"},
      {"jet_cstr(12)", "'12'"},
      {"jet_cstr(0.1)", "'0.1'"},
      {"jet_cstr(1.0)", "'1'"},
      {"jet_cstr(1e20)", "'1E+20'"},
      {"jet_cstr(1.0/3)", "'0.333333333333333'"},
      {"jet_str(5)", "' 5'"},
      {"jet_str(-5)", "'-5'"},
      {"jet_str(0.5)", "' .5'"},
      {"jet_str(NULL)", "NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}
