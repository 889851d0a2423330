/*
 * Matches texts against Jet's Like patterns through jet_like, where * stands for a run of
 * characters, ? for one character, # for a digit and brackets for a set. The first test binds text
 * and pattern as parameters, one pair at a time. The second runs the function inside queries, with
 * patterns built from a column and with a constant one. The result is 1 or 0, and NULL when either
 * side is NULL.
 */
#include <gtest/gtest.h>

#include "jet_test_db.h"

TEST(JetLike, Patterns) {
  JetTestDb db;
  struct Case {
    const char* text;
    const char* pattern;
    const char* expected;
  };
  // The patterns with several stars need backtracking: in '*a*a*a*b' the stars must stretch until
  // b meets the last character, and on a text of a's alone every split has to fail.
  const Case cases[] = {
      {"1001-2", "1001-*", "1"},
      {"1001", "1001-*", "0"},
      {"10012", "1001-*", "0"},
      {"abc", "*", "1"},
      {"", "*", "1"},
      {"", "?", "0"},
      {"A\\B", "*\\*", "1"},  // a backslash is an ordinary character
      {"AB", "*\\*", "0"},
      {"1\\", "1\\*", "1"},
      {"11", "1?*", "1"},
      {"1", "1?*", "0"},
      {"1预", "1?", "1"},  // a Chinese character counts as one
      {"预算表", "预?表", "1"},
      {"预算表", "*算*", "1"},
      {"预算表", "预*", "1"},
      {"预算", "预", "0"},
      {"a", "[!a-c]*", "0"},
      {"d1", "[!a-c]*", "1"},
      {"B2", "[a-c]#", "1"},  // ranges ignore ASCII case
      {"b2", "[A-C]#", "1"},
      {"bx", "[a-c]#", "0"},
      {"7", "#", "1"},
      {"77", "#", "0"},
      {"x", "#", "0"},
      {"ABC", "abc", "1"},
      {"abc ", "abc", "0"},
      {"a*c", "a[*]c", "1"},
      {"abc", "a[*]c", "0"},
      {"a?c", "a[?]c", "1"},
      {"[ab", "[ab", "1"},  // an unclosed bracket is an ordinary character
      {"x[ab", "*[ab", "1"},
      {"ab", "a[]b", "1"},
      {"50%", "50%", "1"},  // SQLite's wildcards are ordinary characters
      {"50x", "50%", "0"},
      {"a_c", "a_c", "1"},
      {"abc", "a_c", "0"},
      {"-", "[-a]", "1"},
      {"张三", "[阿-张]*", "1"},
      {"aXbXc", "*X*X*", "1"},
      {"aaaaaaaaab", "*a*a*a*b", "1"},
      {"aaaaaaaaaa", "*a*a*a*b", "0"},
  };
  for (const auto& c : cases) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.db(), "SELECT jet_like(?, ?)", -1, &st, nullptr), SQLITE_OK);
    // Binding hands the text over byte for byte, so quotes need no doubling. SQLITE_STATIC makes
    // SQLite keep the pointer without a copy, which holds because the literals outlive the
    // statement.
    sqlite3_bind_text(st, 1, c.text, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, c.pattern, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(std::to_string(sqlite3_column_int(st, 0)), c.expected) << c.text << " Like " << c.pattern;
    sqlite3_finalize(st);
  }
  EXPECT_EQ(db.Eval("jet_like(NULL, '*')"), "NULL");
  EXPECT_EQ(db.Eval("jet_like('a', NULL)"), "NULL");
  // A number is matched by its text, here '1234'.
  EXPECT_EQ(db.Eval("jet_like(1234, '12*')"), "1");
}

// The pattern may change from row to row (a pattern built from a column).
TEST(JetLike, PatternPerRowAndConstantPattern) {
  JetTestDb db;
  ASSERT_EQ(db.Exec("CREATE TABLE CerCls(CNo TEXT, KNO TEXT);"
                    "INSERT INTO CerCls VALUES ('A ', '1001-1'), ('B0', '1002'), ('C', '1001-2'), ('记', '101-1')"),
            "");
  // The rows give the patterns 'A*', 'B0*', 'C*' and '记*'; the trim is needed because 'A ' would
  // otherwise ask for a blank after the A.
  EXPECT_EQ(db.Column("SELECT CNo FROM CerCls WHERE jet_like('B012', trim(CNo) || '*') ORDER BY CNo"),
            (std::vector<std::string>{"'B0'"}));
  EXPECT_EQ(db.Column("SELECT KNO FROM CerCls WHERE jet_like(KNO, '1001-*') ORDER BY KNO"),
            (std::vector<std::string>{"'1001-1'", "'1001-2'"}));
  EXPECT_EQ(db.Column("SELECT KNO FROM CerCls WHERE NOT jet_like(KNO, '1001-*') ORDER BY KNO"),
            (std::vector<std::string>{"'1002'", "'101-1'"}));
}
