// The evaluator factory: what each option gives the prepared evaluator.

#include <gtest/gtest.h>

#include "fetch_fixture.h"
#include "foundation/db/db_files.h"
#include "foundation/db/sql_value.h"
#include "formula/make_evaluator.h"

namespace {

using fetchtest::Eval;
using fetchtest::Quoted;

// The framework builds a new fixture for each test, so rows inserted or tables dropped in the year
// file of one test do not reach the next.
class MakeEvaluatorTest : public ::testing::Test {
 protected:
  fetchtest::YearFiles files_;
};

// One options object is changed step by step and passed to MakeEvaluator again each time. The
// order matters: the database of last year stays set throughout, so its unit name shows whenever
// no #z applies.
TEST_F(MakeEvaluatorTest, DatabaseAndVariableSets) {
  CQvDatabase last;
  ASSERT_TRUE(OpenDatabase(&last, files_.lastYearPath));
  formula::EvaluatorOptions options;
  options.database = &last;
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  ASSERT_TRUE(made);
  EXPECT_EQ(made.evaluator->ChosenDatabase(), &last);
  EXPECT_EQ(Eval(*made.evaluator, "co()"), "上年单位") << "no variables: the given database";

  // A set without rows gets its module's defaults: "#z" is the year file.
  options.variableSet = formula::VariableSetKey{0, 0};
  // The options still name last year's database, yet co() answers from the year file, so #z takes
  // precedence over the given database.
  made = formula::MakeEvaluator(options);
  ASSERT_TRUE(made);
  EXPECT_EQ(Eval(*made.evaluator, "co()"), "××单位");
  // The preparation succeeded although this variable cannot be computed; the error appears only
  // when the variable is used.
  EXPECT_EQ(Eval(*made.evaluator, "#y"), "error -7") << "the accounting module is not there yet";

  // A stored set is read as it is.
  files_.year.Execute("INSERT INTO QVVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(0,0,'#x','40+2','',4)");
  // The row's nSoft and nNo match the key {0, 0}. A single stored row is enough to replace the
  // defaults entirely, so #z is gone and co() falls back to the given database.
  made = formula::MakeEvaluator(options);
  ASSERT_TRUE(made);
  EXPECT_EQ(Eval(*made.evaluator, "#x"), "42");
  EXPECT_EQ(Eval(*made.evaluator, "co()"), "上年单位") << "no #z in the stored set";

  // A given set wins over a stored one.
  CQvVarTable given;
  // The stored #x is still in the table and would give 42, so a result of 7 shows which set was
  // taken.
  given.Add({"#x", "7", kTypeNumber, ""});
  options.variables = given;
  made = formula::MakeEvaluator(options);
  EXPECT_EQ(Eval(*made.evaluator, "#x"), "7");

  files_.year.Execute("DROP TABLE QVVAR");
  // The given set is removed so that the stored set, whose table has just been dropped, is needed
  // again.
  options.variables.reset();
  made = formula::MakeEvaluator(options);
  EXPECT_FALSE(made);
  // rfind with position 0 tests for a prefix only; the rest of the message is left open.
  EXPECT_EQ(made.message.rfind("变量表读取失败：", 0), 0u) << made.message;
  // A failed preparation still hands over an evaluator that can compute formulas without
  // variables.
  ASSERT_NE(made.evaluator, nullptr);
  EXPECT_EQ(Eval(*made.evaluator, "1+1"), "2");
}

TEST_F(MakeEvaluatorTest, StatementsLabelsDatesAndTheDefaultReport) {
  formula::EvaluatorOptions options;
  options.statementMode = true;
  // With label 3 chosen, a statement marked 3 is computed, while one marked 2 gives an empty text
  // and only reports its label through LabelRead.
  options.label = 3;
  options.referenceDate = formula::CalendarDate{2026, 5, 1};
  // The two cells form one row with two columns, which is why colnum() gives 2 below.
  const auto cells = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"1", "2"});
  options.defaultReport = formula::DefaultReport{files_.Path("calc.QVN"), {1, 2, cells}};
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  ASSERT_TRUE(made) << made.message;
  CCaculateChild& calc = *made.evaluator;
  EXPECT_EQ(Eval(calc, "3: colnum() // two"), "2");
  EXPECT_EQ(Eval(calc, "2: colnum()"), "");
  EXPECT_EQ(calc.LabelRead(), 2);
  EXPECT_EQ(Eval(calc, "3: bb()"), files_.Path("calc.QVN")) << "given cells: no file is read";
  EXPECT_EQ(files_.env.reports.loads, 0);
  EXPECT_EQ(calc.DefaultContext().referenceDate, (formula::CalendarDate{2026, 5, 1}));
  // The date of the options has to reach the parallel contexts as well as the default one.
  EXPECT_EQ(calc.ParallelContext(4).referenceDate, (formula::CalendarDate{2026, 5, 1}));

  // Without cells the designation is read; one that cannot be read fails the preparation.
  options = {};
  // The options were reset just before, so label, statement mode and date from the first half no
  // longer act here.
  options.defaultReport = formula::DefaultReport{files_.yearPath + "\\5\\01", {}};
  made = formula::MakeEvaluator(options);
  ASSERT_TRUE(made);
  EXPECT_EQ(Eval(*made.evaluator, "rownum()"), "3");
  options.defaultReport = formula::DefaultReport{files_.Path("none.QVN"), {}};
  made = formula::MakeEvaluator(options);
  EXPECT_FALSE(made);
  EXPECT_EQ(made.errorCode, -211);
  EXPECT_EQ(made.message, "默认表名出错！");
}

}  // namespace
