/*
 * The evaluator's grammar is pinned here: how numbers, texts, operators, brackets and names
 * combine, which error code and position a bad formula gives, and how comments and labels are read
 * in statement mode. Most tables pass through small helpers that evaluate each formula in a new
 * evaluator. Tests that look at messages, notes or labels keep one evaluator, because these are
 * read from it after the evaluation. A derived class then shows how a program adds variables and
 * functions, and how nested evaluations get its context.
 */
#include "formula/caculate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything one evaluation leaves behind, copied out so that it can be compared after the
// evaluator is gone.
struct Outcome {
  bool ok = false;
  std::string value;
  int type = 0;
  int code = 0;
};

// The type starts at -1, so a success that does not set it shows up in the comparison. The mode
// has to be set before Evaluate, since it decides how the text is read.
Outcome Calc(std::string_view expr, bool statementMode = false) {
  CCaculate calc;
  calc.SetStatementMode(statementMode);
  Outcome o;
  o.type = -1;
  o.ok = calc.Evaluate(o.value, o.type, expr);
  o.code = calc.ErrorCode();
  return o;
}

struct ValueCase {
  const char* expr;
  const char* value;
  int type;
};

void ExpectValues(const std::vector<ValueCase>& cases, bool statementMode = false) {
  for (const ValueCase& c : cases) {
    Outcome o = Calc(c.expr, statementMode);
    EXPECT_TRUE(o.ok) << c.expr << " failed with " << o.code;
    EXPECT_EQ(o.value, c.value) << c.expr;
    EXPECT_EQ(o.type, c.type) << c.expr;
  }
}

struct ErrorCase {
  const char* expr;
  int code;
};

// The error code alone is compared. The value appears in the message only to show what a formula
// gave when it should have failed.
void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    Outcome o = Calc(c.expr);
    EXPECT_FALSE(o.ok) << c.expr << " gave " << o.value;
    EXPECT_EQ(o.code, c.code) << c.expr;
  }
}

constexpr int N = kTypeNumber;
constexpr int T = kTypeText;

// A literal standing alone keeps its text (007, 5.), and any operation formats the result anew: at
// most six decimals, halves away from zero, and zero as an empty text. Powers group from the
// right, 2^(3^2) = 512, and a leading minus binds tighter than a power, so -2^2 is 4. The operands
// of % lose their fractions first: 7%2.9 is 7%2 = 1. Whatever follows a complete value is ignored,
// so "1 2" gives 1.
TEST(Caculate, NumbersAndArithmetic) {
  ExpectValues({
      {"", "", N},
      {"   ", "", N},
      {"1+2", "3", N},
      {"1-1", "", N},
      {"0", "0", N},
      {"007", "007", N},
      {"007+0", "7", N},
      {"+007", "7", N},
      {"-0", "", N},
      {"2/3", "0.666667", N},
      {"-2/3", "-0.666667", N},
      {"1/8", "0.125", N},
      {"-1.5*2", "-3", N},
      {"0.0000004", "0.0000004", N},   // a literal keeps its text
      {"0.0000004+0", "", N},          // rounds to zero
      {"0.0000005+0", "0.000001", N},  // half away from zero
      {"-0.0000005+0", "-0.000001", N},
      {"2.675*1", "2.675", N},
      {"1.0000005*1", "1.000001", N},
      {"123456789.123+0", "123456789.123", N},
      {".", ".", N},
      {"5.", "5.", N},
      {"5.+1", "6", N},
      {"1 2", "1", N},
      {"1+", "1", N},
      {"2*3+4", "10", N},
      {"2+3*4", "14", N},
      {"(2+3)*4", "20", N},
      {"[2+3)*4", "20", N},
      {"10-2-3", "5", N},
      {"2^3^2", "512", N},
      {"-2^2", "4", N},
      {"2^-1", "0.5", N},
      {"2^0.5", "1.414214", N},
      {"7%1", "", N},
      {"7%2.9", "1", N},
      {"-7%2", "-1", N},
      {"7%-2", "1", N},
      {"1 + 2\t*\n3", "7", N},
  });
}

// Numbers are compared with a tolerance: 3 and 2.9999999 count as equal, 3 and 2.999999 do not.
// Comparisons in a row go left to right on the results 1 and 0, so 3>2>1 becomes 1>1 and is false.
// && and || share one level: 1||0&&0 is (1||0)&&0 and therefore false. A false result is the empty
// text.
TEST(Caculate, LogicAndComparison) {
  ExpectValues({
      {"3>=3.0000000001", "", N},
      {"3<=3.0000000001", "1", N},
      {"3=3.00000001", "1", N},
      {"3!=3.00000001", "", N},
      {"3>2.9999999", "", N},
      {"3>2.999999", "1", N},
      {"1<2<3", "1", N},
      {"3>2>1", "", N},
      {"1&&0", "", N},
      {"1||0", "1", N},
      {"0||0", "", N},
      {"1||0&&0", "", N},  // one level, left to right
      {"!0", "1", N},
      {"!5", "", N},
      {"1+1=2", "1", N},
  });
}

// A word without quotes that is no number stands for itself, and that includes 1e5 and 1.2.3. Once
// one side is a text, + joins instead of adding, so 1.2.3+1 gives 1.2.31, and - joins with the
// sign kept. A false comparison of texts gives "0", unlike the empty result for numbers.
TEST(Caculate, TextsAndNames) {
  ExpectValues({
      {"abc", "abc", T},
      {"\"ab\"+1", "ab1", T},
      {"\"b\">\"a\"", "1", N},
      {"\"a\">\"b\"", "0", N},
      {"\"ab\"-\"cd\"", "ab-cd", T},
      {"\"ab\"<\"abc\"", "1", N},
      {"\"\"", "", T},
      {"1.2.3", "1.2.3", T},
      {"1.2.3+1", "1.2.31", T},
      {"1e5", "1e5", T},
      {"12ab", "12ab", T},
      {"a.b%c,d;e:f", "a.b%c,d;e:f", T},
      // texts compare by their GBK bytes: 阿 (B0A2) < 部 (B2BF) < z? no: ASCII is below both
      {"\"阿\"<\"部\"", "1", N},
      {"\"z\"<\"阿\"", "1", N},
      {"\"预算\"+\"表\"", "预算表", T},
  });
}

// Some codes are less obvious than the formula suggests. A divisor within the tolerance of zero, a
// text as divisor, and 0.5 after %, which is cut to 0, all count as division by zero. A closing
// bracket inside quotes does not close a call. Function names are case sensitive, so ABS is
// unknown.
TEST(Caculate, ErrorCodes) {
  ExpectErrors({
      {"(1+2", calc_error::kBracket},
      {"1)", calc_error::kBracket},
      {"(1]]", calc_error::kBracket},
      {"abs([1+2]*3)", calc_error::kBracket},  // a call's arguments end at its last "]"
      {"1/0", calc_error::kDivideByZero},
      {"1/0.00000001", calc_error::kDivideByZero},
      {"1/\"a\"", calc_error::kDivideByZero},
      {"7%0.5", calc_error::kDivideByZero},
      {"#a.b", calc_error::kIllegalName},
      {"#预", calc_error::kIllegalName},
      {"a.b(1)", calc_error::kIllegalName},
      {"abs(1", calc_error::kNoCloseBracket},
      {"abs(\")\"", calc_error::kNoCloseBracket},
      {"#a", calc_error::kVariable},
      {"foo(1)", calc_error::kFunction},
      {"ABS(1)", calc_error::kFunction},
      {"1+*2", calc_error::kSymbol},
      {"--1", calc_error::kSymbol},
      {"1==1", calc_error::kSymbol},
      {"*", calc_error::kSymbol},
      {"1&2", calc_error::kOperator},
      {"1|2", calc_error::kOperator},
      {"0^0", calc_error::kPower},
      {"(-8)^(1/3)", calc_error::kPower},
      {"abs()", calc_error::kTooFewArgs},
      {"abs(1,2)", calc_error::kTooManyArgs},
      {"\"abc", calc_error::kQuote},
      {"\"a\"*2", calc_error::kType},
      {"\"a\"&&1", calc_error::kType},
      {"-\"a\"", calc_error::kType},
      {"abs(a)", calc_error::kType},
      {"sqrt(-1)", calc_error::kDomain},
      {"day(-1,1)", calc_error::kDayYear},
      {"day(2023,13)", calc_error::kDayMonth},
  });
}

// Positions count GBK bytes up to the end of the part that failed. In "预算"+#x these are 2 quotes,
// 4 bytes of text, the plus and 2 for the name: 9. For an error inside a call the message names
// the inner part, but the position is the end of the whole call, 7 in abs(#b)+1.
TEST(Caculate, ErrorMessagesAndPositions) {
  struct Case {
    const char* expr;
    int code;
    const char* text;
    int position;
  };
  const std::vector<Case> cases = {
      {"#a", -6, "#a：变量名出错！", 2},
      {"1/0", -2, "除数为零！", 3},
      {"abs(#b)+1", -6, "#b：变量名出错！", 7},
      {"abs(x)", -14, "abs(x)：数据类型不匹配！", 6},
      {"\"预算\"+#x", -6, "#x：变量名出错！", 9},  // GBK offset: 预算 counts 4 bytes
      {"foo(1)", -7, "foo(1)：函数名出错！", 6},
      {"1+*2", -8, "符号出错！", 3},
  };
  for (const Case& c : cases) {
    CCaculate calc;
    std::string value;
    int type = 0;
    ASSERT_FALSE(calc.Evaluate(value, type, c.expr)) << c.expr;
    int code = 0, position = -1;
    std::string text;
    EXPECT_TRUE(calc.GetError(code, text, position)) << c.expr;
    EXPECT_EQ(code, c.code) << c.expr;
    EXPECT_EQ(text, c.text) << c.expr;
    EXPECT_EQ(position, c.position) << c.expr;
  }
  // Each of the codes from -1 to -17 must have a text, so that no message comes out blank.
  for (int code = -1; code >= -17; --code) EXPECT_FALSE(CCaculate::ErrorText(code).empty()) << code;
  EXPECT_EQ(CCaculate::ErrorText(-13), "引号不配对！");
  EXPECT_EQ(CCaculate::ErrorText(-17), "取月末日函数据的月参数出错！");

  // A function failing without a code of its own: the message is the call alone.
  CCaculate calc;
  std::string value;
  int type = 0;
  ASSERT_FALSE(calc.Evaluate(value, type, "formatcode(123456,5)"));
  // The code starts at 1 and the position at -1 so that the zeros checked below must have been
  // written by GetError. It returns false here although the evaluation failed, because there is no
  // code to report.
  int code = 1, position = -1;
  std::string text;
  EXPECT_FALSE(calc.GetError(code, text, position));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "formatcode(123456,5)");
  EXPECT_EQ(position, 0);
}

// A statement may carry comments in three forms and a label of one or two digits before a colon.
// Inside quotes all these marks are plain text. An unclosed comment runs to the end. A statement
// with nothing left to evaluate has the type kTypeAny, whereas outside this mode an empty formula
// is a number.
TEST(Caculate, StatementMode) {
  ExpectValues(
      {
          {"1+1 // comment", "2", N},
          {"{note}5", "5", N},
          {"1/* inner */+2", "3", N},
          {"1+2 /* open", "3", N},
          {"\"a//b\"+1", "a//b1", T},
          {"\"a/*b\"", "a/*b", T},
          {"\"{x}\"+\"//\"", "{x}//", T},
          {"3:7", "7", N},
          {"  12:7*2", "14", N},
          {"123:7", "123:7", T},  // three digits are no label
          {"a:7", "a:7", T},
          {"// only a comment", "", kTypeAny},
          {"   ", "", kTypeAny},
          {"{just a note}", "", kTypeAny},
      },
      true);

  CCaculate calc;
  calc.SetStatementMode(true);
  std::string value;
  int type = 0;
  // When there are several notes in braces, the last one is kept.
  ASSERT_TRUE(calc.Evaluate(value, type, "{first}1+{second}2"));
  EXPECT_EQ(value, "3");
  EXPECT_EQ(calc.GetNote(), "second");
  ASSERT_TRUE(calc.Evaluate(value, type, "7 {rest is the note"));
  EXPECT_EQ(calc.GetNote(), "rest is the note");
  // 0 means that the latest statement had no label.
  EXPECT_EQ(calc.LabelRead(), 0);

  // With the filter on, a statement whose label differs is skipped: it succeeds with an empty
  // number, and its label can still be read. Only label 2 is calculated here.
  calc.SetLabelFilter(true, 2);
  ASSERT_TRUE(calc.Evaluate(value, type, "3:1+1"));
  EXPECT_EQ(value, "");
  EXPECT_EQ(type, N);
  EXPECT_EQ(calc.LabelRead(), 3);
  ASSERT_TRUE(calc.Evaluate(value, type, "2:1+1"));
  EXPECT_EQ(value, "2");
  EXPECT_EQ(calc.LabelRead(), 2);

  calc.SetLabelFilter(false);
  // The open quote comes first, so the comment mark behind it belongs to the text and the missing
  // quote is the error.
  EXPECT_FALSE(calc.Evaluate(value, type, "\"a // b"));
  EXPECT_EQ(calc.ErrorCode(), calc_error::kQuote);
  EXPECT_FALSE(calc.Evaluate(value, type, "\"a { b"));
  EXPECT_EQ(calc.ErrorCode(), calc_error::kQuote);

  // Without statement mode, comments are just operators and names.
  EXPECT_FALSE(Calc("1+1 // c").ok);
}

// Only commas outside brackets and quotes separate arguments. Blanks around an argument are kept,
// and a trailing comma adds an empty one, but a list of nothing but white space has no arguments.
TEST(Caculate, ArgumentSplitting) {
  struct Case {
    const char* args;
    int count;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"", 0, {}},
      {" \t\r\n", 0, {}},
      {"1", 1, {"1"}},
      {" a , b ", 2, {" a ", " b "}},
      {"a,,b", 3, {"a", "", "b"}},
      {"f(1,2),[3,4],\"x,y\"", 3, {"f(1,2)", "[3,4]", "\"x,y\""}},
      {"a,", 2, {"a", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CCaculate::CountArguments(c.args), c.count) << c.args;
    for (std::size_t i = 0; i < c.parts.size(); ++i)
      EXPECT_EQ(CCaculate::GetArgument(c.args, static_cast<int>(i)), c.parts[i]) << c.args << " #" << i;
  }
  // The range is half open: "cd" lies at 3 up to but not including 5. For an argument that does
  // not exist start is -1, which tells it apart from one that is merely empty.
  int start = 0, end = 0;
  EXPECT_EQ(CCaculate::GetArgument("ab,cd", 1, start, end), "cd");
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(CCaculate::GetArgument("ab,cd", 2, start, end), "");
  EXPECT_EQ(start, -1);
}

// The difference 1-1 yields an empty text, which must still be read as the number 0. A real text
// fails with the type error.
TEST(Caculate, EvaluateNumber) {
  CCaculate calc;
  double v = -1;
  ASSERT_TRUE(calc.EvaluateNumber("2/4", v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  ASSERT_TRUE(calc.EvaluateNumber("1-1", v));
  EXPECT_DOUBLE_EQ(v, 0);
  EXPECT_FALSE(calc.EvaluateNumber("abc", v));
  EXPECT_EQ(calc.ErrorCode(), calc_error::kType);
}

// A derived evaluator: its variables and functions, and nested evaluation in fresh
// objects of its own class that receive its context.
class TestCalc : public CCaculate {
 public:
  // Nested evaluations run in the object made here. If it were a plain CCaculate, #base and twice
  // would be unknown inside arguments.
  std::unique_ptr<CCaculate> CreateObject() const override { return std::make_unique<TestCalc>(); }
  // The cast relies on CreateObject returning this same class. Without the copy a nested object
  // would have base 0.
  void CopyContext(CCaculate& to) const override { static_cast<TestCalc&>(to).base = base; }
  bool GetVariable(const std::string& name, std::string& value, int& type) override {
    if (name == "#base") {
      value = std::to_string(base);
      type = kTypeNumber;
      return true;
    }
    // Evaluates itself in one nested object after another, so it ends only if the depth is carried
    // from object to object.
    if (name == "#loop") return EvaluateNested("#loop+1", value, &type, false, false);
    return CCaculate::GetVariable(name, value, type);
  }
  bool CallFunction(const std::string& name, const std::string& args, std::string& value,
                    int& type) override {
    if (name == "twice") {
      // The count is checked before the argument is fetched, and either call leaves its own error
      // code, so returning false is enough.
      if (!CheckArgCount(args, 1) || !EvaluateArgument(args, 0, value, type)) return false;
      value += value;
      type = kTypeText;
      return true;
    }
    if (name == "abs") return Fail(-999);  // never reached: built-ins come first
    if (name == "custom") return Fail(-300);
    return CCaculate::CallFunction(name, args, value, type);
  }
  int base = 0;
};

// The argument #base+2 gives 42 and twice joins it to itself: 4242. An inner object without the
// copied base would give 22.
TEST(Caculate, DerivedEvaluatorHooks) {
  TestCalc calc;
  calc.base = 40;
  std::string value;
  int type = 0;
  ASSERT_TRUE(calc.Evaluate(value, type, "twice(#base+2)"));  // #base seen inside the argument
  EXPECT_EQ(value, "4242");
  ASSERT_TRUE(calc.Evaluate(value, type, "abs(-1)"));
  EXPECT_EQ(value, "1.000000");
  // The failure happens in the nested evaluation of the chosen branch, and its code and the name
  // of the inner call must reach the outer evaluator.
  ASSERT_FALSE(calc.Evaluate(value, type, "iif(1, custom(), 0)"));
  EXPECT_EQ(calc.ErrorCode(), -300);
  int code = 0, position = 0;
  std::string text;
  EXPECT_TRUE(calc.GetError(code, text, position));
  EXPECT_EQ(text, "custom()：");  // an unknown code gets only the prefix
  ASSERT_FALSE(calc.Evaluate(value, type, "#loop"));
  EXPECT_EQ(calc.ErrorCode(), calc_error::kTooDeep);
}

// Brackets, calls, a sign before a bracket and right-grouping powers each nest in their own way,
// and every one must meet the depth limit before the program's stack runs out. The brackets are
// closed correctly so that depth is the only thing wrong; the chain of powers has none to close.
TEST(Caculate, DeepNestingFailsInsteadOfOverflowing) {
  for (std::string open : {"(", "abs(", "-(", "2^"}) {
    std::string expr;
    for (int i = 0; i < 5000; ++i) expr += open;
    expr += "1";
    for (int i = 0; i < 5000; ++i)
      if (open != "2^") expr += ")";
    Outcome o = Calc(expr);
    EXPECT_FALSE(o.ok) << open;
    EXPECT_EQ(o.code, calc_error::kTooDeep) << open;
  }
  // Moderate nesting is fine.
  std::string expr(50, '(');
  expr += "1" + std::string(50, ')');
  EXPECT_TRUE(Calc(expr).ok);
}

}  // namespace
