// Conditions for the modules' fetch functions: exact Jet texts, and every one of them
// accepted by the translator and the engine.

#include <gtest/gtest.h>

#include "formula/caculate_child.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scoped_globals.h"
#include "temp_dir.h"

namespace {

// Gives each test its own database, whose four PM rows are what the row counts below are counted
// against, and an evaluator that knows two variables. Members are destroyed in reverse order, so
// db_ goes before the folder holding its file.
class FetchConditions : public ::testing::Test {
 protected:
  FetchConditions() : passwords_(DbPasswordList{"cond-pw", "", ""}) {
    if (!CreateDatabase(&db_, dir_.File("c.bmd"))) throw std::runtime_error("no database");
    db_.Execute("CREATE TABLE PM(MM CHAR(2),PZ CHAR(4),KNO CHAR(20))");
    // The codes are chosen to tell the patterns apart: 101-01 extends 101 with a dash, 1021 only
    // shares the start 102, and 121 fits 12?. Only the last row has a PZ.
    for (const char* row : {"('01','','101')", "('03','','101-01')", "('05','','1021')", "('05','0001','121')"})
      db_.Execute(std::string("INSERT INTO PM(MM,PZ,KNO) VALUES") + row);
    CQvVarTable vars;
    vars.Add({"#m", "3", kTypeNumber, ""});
    // The value is itself a quoted literal with an apostrophe inside, so a condition built from it
    // must double the apostrophe.
    vars.Add({"#k", "\"10'1\"", kTypeText, ""});
    calc_.SetVariables(vars);
  }
  // The condition runs on the engine: the number of rows it selects.
  long Rows(const std::string& condition) {
    return SqlLong(&db_, "Select Count(*) From PM Where " + condition);
  }

  ScopedDbPasswords passwords_;
  TempDir dir_;
  CQvDatabase db_;
  CCaculateChild calc_;
};

TEST_F(FetchConditions, MonthRanges) {
  struct Case {
    const char* text;
    // -207 in from marks a text that must be refused with that code; to is then not looked at.
    // Bounds may come reversed, as 5:2 gives 2 and 5, and an empty text succeeds with 0 and 0.
    int from, to;  // or -207
  } cases[] = {{"3", 3, 3},     {"5:2", 2, 5},   {" 4:4\n", 4, 4}, {"", 0, 0},
               {":5", -207, 0}, {"5:", -207, 0}, {"1a", -207, 0},  {"1:-2", -207, 0}};
  for (const Case& c : cases) {
    int months[2] = {-1, -1};
    // The evaluator is shared by all cases, so a -207 left by one must not satisfy the next.
    calc_.SetErrorCode(0);
    const bool ok = calc_.ParseMonthRange(c.text, months);
    if (c.from == -207) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(calc_.ErrorCode(), -207) << c.text;
    } else {
      ASSERT_TRUE(ok) << c.text;
      EXPECT_EQ(months[0], c.from) << c.text;
      EXPECT_EQ(months[1], c.to) << c.text;
    }
  }
}

TEST_F(FetchConditions, MonthConditions) {
  struct Case {
    const char* argument;
    // Mode 0 selects the months named, mode 1 what lies before a month and mode 2 everything up to
    // it. Modes 1 and 2 are shown here with a single month, while a range in mode 1 gives -208 and
    // a list in mode 2 gives -209.
    int mode;
    // A column name here adds a test on it. With month 5, mode 1 and PZ, months 01 and 03 count,
    // and of the two 05 rows only the one with an empty PZ, which makes 3.
    const char* opening;
    const char* condition;  // or the error code
    long rows;
  } cases[] = {
      {"3", 0, "", "(MM='03')", 1},
      {"1:3", 0, "", "((MM>='01' AND MM<='03'))", 2},
      {"1;4", 0, "", "(MM='01' OR MM='04')", 1},
      {"#m", 0, "", "(MM='03')", 1},
      {"\"1:\"+str(#m+2)", 0, "PZ", "(((MM>='01' AND MM<='05')) AND PZ<>'')", 1},
      {"1:3", 1, "", "-208", 0},
      {"1;2", 2, "", "-209", 0},
      {"5", 1, "PZ", "(MM<'05' OR (MM='05' AND PZ=''))", 3},
      {"5", 2, "", "(MM<='05')", 4},
      {"13x", 0, "", "-207", 0},
      {"1/0", 0, "", "-2", 0},
  };
  for (const Case& c : cases) {
    // The builder replaces the argument by the condition, so each case works on a copy.
    std::string argument = c.argument;
    calc_.SetErrorCode(0);
    const bool ok = calc_.BuildMonthCondition(argument, c.mode, "MM", c.opening);
    // A built condition starts with a parenthesis, so a leading minus can only mean an expected
    // error code.
    if (c.condition[0] == '-') {
      EXPECT_FALSE(ok) << c.argument;
      EXPECT_EQ(std::to_string(calc_.ErrorCode()), c.condition) << c.argument;
      continue;
    }
    ASSERT_TRUE(ok) << c.argument << " failed with " << calc_.ErrorCode();
    EXPECT_EQ(argument, c.condition) << c.argument;
    EXPECT_EQ(Rows(argument), c.rows) << argument;
  }
}

TEST_F(FetchConditions, PatternConditions) {
  struct Case {
    const char* argument;
    // With an empty suffix the code is a plain prefix, so 102 also finds 1021. With a dash only
    // the code itself or codes continuing after the dash match, so 101 finds 101 and 101-01.
    const char* suffix;
    const char* condition;
    long rows;
  } cases[] = {
      {"101;102", "", "(KNO Like '101*' OR KNO Like '102*')", 3},
      {"101", "-", "(KNO='101' Or KNO Like '101-*')", 2},
      {"1*1", "-", "(Rtrim(KNO) Like '1*1' Or KNO Like '1*1-*')", 4},
      {"12?", "", "(KNO Like '12?*')", 1},
      {"#k", "-", "(KNO='10''1' Or KNO Like '10''1-*')", 0},
      {"\"121\";101", "", "(KNO Like '121*' OR KNO Like '101*')", 3},
      {"\"1\"+\"21\";101", "", "(KNO Like '121*')", 1},  // evaluated whole
  };
  for (const Case& c : cases) {
    std::string argument = c.argument;
    ASSERT_TRUE(calc_.BuildPatternCondition(argument, "KNO", c.suffix)) << c.argument;
    EXPECT_EQ(argument, c.condition) << c.argument;
    EXPECT_EQ(Rows(argument), c.rows) << argument;
  }
  // A variable the evaluator was never given makes the evaluation fail, and that error code is
  // passed on.
  std::string broken = "#nothing";
  EXPECT_FALSE(calc_.BuildPatternCondition(broken, "KNO", ""));
  EXPECT_EQ(calc_.ErrorCode(), -6);
}

TEST(AmountCodes, Normalised) {
  // Letters may come in either order and missing ones are filled in: cy becomes yjc, y becomes
  // yjm.
  const std::pair<const char*, const char*> valid[] = {
      {"f", "fj"},   {"n", "nj"},   {"nd", "nd"},   {"jf", "fj"},   {"y", "yjm"},   {"t", "tjm"},
      {"yj", "yjm"}, {"yd", "ydm"}, {"yc", "yjc"}, {"ydc", "ydc"}, {"yjm", "yjm"}, {"cy", "yjc"},
  };
  for (const auto& [code, normal] : valid) {
    std::string c = code;
    EXPECT_EQ(CCaculateChild::CheckAmountCode(c), 1) << code;
    EXPECT_EQ(c, normal) << code;
  }
  for (const char* code : {"ty", "ycm", "ab", "", "fx", "ymx"}) {
    std::string c = code;
    EXPECT_EQ(CCaculateChild::CheckAmountCode(c), -1) << code;
    EXPECT_EQ(c, code) << "an invalid code is left as it was";
  }
  // Capitals are normalised as well but reported by 0 instead of 1, so callers can tell the two
  // apart.
  std::string upper = "YJ";
  EXPECT_EQ(CCaculateChild::CheckAmountCode(upper), 0);
  EXPECT_EQ(upper, "yjm");
}

TEST(AmountCodes, DigitsSplitOff) {
  struct Case {
    const char* code;
    bool ok;
    const char* letters;
    const char* digits;
  } cases[] = {{"yj12", true, "yj", "12"}, {"yj1a", false, "yj", "1a"}, {"yj", true, "yj", ""}, {"12", true, "", "12"}};
  // The cut is at the first digit. Both parts are filled even when the call returns false, as yj1a
  // gives yj and 1a, so they are checked in every case.
  for (const Case& c : cases) {
    std::string code = c.code, digits;
    EXPECT_EQ(CCaculateChild::SplitCodeDigits(code, digits), c.ok) << c.code;
    EXPECT_EQ(code, c.letters) << c.code;
    EXPECT_EQ(digits, c.digits) << c.code;
  }
}

}  // namespace
