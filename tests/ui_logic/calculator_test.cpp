/*
 * Feeds expressions to CalculatorModel and checks the flag Calculate returns and the text left in
 * Result. The evaluator is one setting shared by the whole process, so the fixture installs the
 * formula engine's before each test and takes it out afterwards. A test may therefore swap or
 * remove it without touching the next one.
 */
#include <gtest/gtest.h>

#include "formula/calculator_evaluator.h"
#include "ui/logic/calculator.h"

using qvui::CalculatorModel;

namespace {

// The program installs the formula engine's plain evaluator at start-up; so do the tests.
class Calculator : public ::testing::Test {
 protected:
  void SetUp() override { formula::InstallCalculatorEvaluator(); }
  void TearDown() override { qvui::SetCalculatorEvaluator(nullptr); }
};

}  // namespace

TEST_F(Calculator, ResultsHaveAtMostSixDecimalsAndNoSeparators) {
  struct Case {
    const char* expr;
    // Trailing zeros go as well: 2.50*2 shows 5, not 5.00.
    const char* result;
  } cases[] = {{"1/3", "0.333333"}, {"2.50*2", "5"}, {"1000*1.5", "1500"}, {"-(2+3)*4", "-20"},
               {" 10 - 2 * 3 ", "4"}, {"1/8", "0.125"}};
  for (const auto& c : cases) {
    CalculatorModel m(false, c.expr);
    EXPECT_TRUE(m.Calculate()) << c.expr;
    EXPECT_EQ(m.Result(), c.result) << c.expr;
  }
}

TEST_F(Calculator, FaultsShowTheEvaluatorsMessage) {
  struct Case {
    const char* expr;
    const char* message;
  } cases[] = {{"1/0", "除数为零！"}, {"(1+2", "括号出错！"}, {"1+2)", "括号出错！"}, {"\"a\"", "数据类型不匹配！"}};
  for (const auto& c : cases) {
    CalculatorModel m(true, c.expr);
    EXPECT_FALSE(m.Calculate()) << c.expr;
    EXPECT_EQ(m.Result(), c.message) << c.expr;
  }
}

TEST_F(Calculator, DeepNestingFailsWithoutCrashing) {
  // None of the 100000 parentheses is closed, so the expression is faulty at any depth. Only the
  // failure is checked, not its message.
  CalculatorModel m(false, std::string(100000, '(') + "1");
  EXPECT_FALSE(m.Calculate());
}

TEST_F(Calculator, InstalledEvaluatorIsUsedAndClearEmpties) {
  qvui::SetCalculatorEvaluator([](const std::string&) { return qvui::Evaluation{false, 0, "数据类型不匹配！"}; });
  CalculatorModel m(false, "\"a\"");
  EXPECT_FALSE(m.Calculate());
  EXPECT_EQ(m.Result(), "数据类型不匹配！");
  // Clear has to work with no evaluator set, so it is removed first.
  qvui::SetCalculatorEvaluator(nullptr);
  m.Clear();
  EXPECT_EQ(m.Expression(), "");
  EXPECT_EQ(m.Result(), "");
}

TEST_F(Calculator, WithoutAnEvaluatorTheResultSaysSo) {
  qvui::SetCalculatorEvaluator(nullptr);
  CalculatorModel m(false, "1+1");
  EXPECT_FALSE(m.Calculate());
  EXPECT_EQ(m.Result(), "计算器不可用！");
}
