/*
 * Evaluates Jet's text functions one expression at a time and compares the shown results.
 * Positions and lengths are GBK bytes, although the texts themselves are UTF-8, so cases with
 * Chinese characters tell the two counts apart. Numbers are taken by their text, which makes
 * jet_len(12.5) 4. Start positions below 1 and negative lengths are errors, while positions beyond
 * the end are not.
 */
#include <gtest/gtest.h>

#include "jet_test_db.h"

// Len, Mid, Left, Right and InStr count GBK bytes (a Chinese character is two) and
// never return half a character.
TEST(JetTextFunctions, ByteCountingFunctions) {
  JetTestDb db;
  // In 'a预算b' the a is byte 1, 预 bytes 2 and 3, 算 bytes 4 and 5, and b byte 6. Two bytes from 3
  // hold the second half of 预 and the first half of 算, so nothing is left. In the renaming case
  // 记001 has 5 bytes, and the last 5 - 2 = 3 are 001.
  const EvalCase cases[] = {
      {"jet_len('a预算b')", "6"},
      {"jet_len('')", "0"},
      {"jet_len(12.5)", "4"},
      {"jet_len(NULL)", "NULL"},
      {"jet_gbklen('记账凭证')", "8"},
      {"jet_gbklen(NULL)", "NULL"},
      {"jet_mid('a预算b',2,2)", "'预'"},
      {"jet_mid('a预算b',3,2)", "''"},  // both halves cut: nothing
      {"jet_mid('a预算b',4)", "'算b'"},
      {"jet_mid('1001-12',6)", "'12'"},
      {"jet_mid('abc',10)", "''"},
      {"jet_mid('abc',1,0)", "''"},
      {"jet_mid(12345,2,3)", "'234'"},
      {"jet_mid(NULL,1)", "NULL"},
      {"jet_mid('abc',0)", "error: Invalid procedure call"},
      {"jet_mid('abc',1,-1)", "error: Invalid procedure call"},
      {"jet_mid('abc','x')", "error: Type mismatch"},
      {"jet_left('记A001',2)", "'记'"},
      {"jet_left('记A001',1)", "''"},
      {"jet_left('abc',10)", "'abc'"},
      {"jet_left('abc',-1)", "error: Invalid procedure call"},
      {"jet_right('A记',2)", "'记'"},
      {"jet_right('A记',1)", "''"},
      {"jet_right('A001',3)", "'001'"},
      {"jet_right('abc',0)", "''"},
      {"jet_right('abc',-2)", "error: Invalid procedure call"},
      // renaming a voucher class whose code is one Chinese character
      {"'收' || jet_right('记001', jet_len('记001') - 2)", "'收001'"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetTextFunctions, InStrAndStrComp) {
  JetTestDb db;
  // The optional start comes first, and the result still counts from the beginning of the text:
  // searching '1001-2-3' from 6 finds the second dash at 7. The last argument chooses the
  // comparison, and without it case counts, so 'B' in 'abcABC' is at 5, but at 2 with mode 1.
  // jet_strcomp ignores blanks at the end in both modes.
  const EvalCase cases[] = {
      {"jet_instr('1001-2-3','-')", "5"},
      {"jet_instr(6,'1001-2-3','-')", "7"},
      {"jet_instr(1,jet_mid('1001-12',6),'-',0)", "0"},
      {"jet_instr('预算-01','-')", "5"},
      {"jet_instr(2,'预算a','a')", "5"},  // a start inside 预 searches from 算
      {"jet_instr('abcABC','B')", "5"},
      {"jet_instr(1,'abcABC','B',1)", "2"},
      {"jet_instr('abc','')", "1"},
      {"jet_instr(4,'abc','')", "0"},
      {"jet_instr('','a')", "0"},
      {"jet_instr(NULL,'a')", "NULL"},
      {"jet_instr(0,'abc','a')", "error: Invalid procedure call"},
      {"jet_instr(1,'abc','a',5)", "error: Invalid procedure call"},
      {"jet_strcomp('', '    ', 0)", "0"},
      {"jet_strcomp('A001  ', 'A001')", "0"},
      {"jet_strcomp('a001', 'A001', 0)", "1"},
      {"jet_strcomp('a001', 'A001', 1)", "0"},
      {"jet_strcomp('A', 'B')", "-1"},
      {"jet_strcomp('部', '阿')", "1"},
      {"jet_strcomp(NULL, 'a')", "NULL"},
      {"jet_strcomp('a', 'b', 3)", "error: Invalid procedure call"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}

TEST(JetTextFunctions, CaseCharactersAndConcatenation) {
  JetTestDb db;
  // The signed form of a code is the code minus 65536: 45217 - 65536 = -20319. Code 200 alone is
  // only the first half of a two-byte character and is refused. jet_string repeats just the first
  // character of its text. jet_cat treats one NULL as nothing and gives NULL only when both sides
  // are NULL.
  const EvalCase cases[] = {
      {"jet_ucase('abc预算xyz')", "'ABC预算XYZ'"},
      {"jet_lcase('ABC预算XYZ')", "'abc预算xyz'"},
      {"jet_ucase(NULL)", "NULL"},
      {"jet_space(3)", "'   '"},
      {"jet_space(-1)", "error: Invalid procedure call"},
      {"jet_space(1e12)", "error: string or blob too big"},
      {"jet_string(3,'预算')", "'预预预'"},
      {"jet_string(2,65)", "'AA'"},
      {"jet_string(2,'')", "error: Invalid procedure call"},
      {"jet_chr(65)", "'A'"},
      {"jet_chr(45217)", "'啊'"},   // 0xB0A1
      {"jet_chr(-20319)", "'啊'"},  // the same code as a 16-bit signed number
      {"jet_chr(200)", "error: Invalid procedure call"},
      {"jet_asc('A1')", "65"},
      {"jet_asc('啊')", "45217"},
      {"jet_asc('')", "error: Invalid procedure call"},
      {"jet_cat('a', NULL)", "'a'"},
      {"jet_cat(NULL, 'b')", "'b'"},
      {"jet_cat(NULL, NULL)", "NULL"},
      {"jet_cat(1, 2.5)", "'12.5'"},
      {"jet_cat(jet_cat('101', '-'), '现金')", "'101-现金'"},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Eval(c.expr), c.expected) << c.expr;
}
