// The report formula function bmys(form, columns, accounts, units).

#include "formula/caculate.h"
#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "indicator_fixture.h"

namespace indtest {
namespace {

// The year file and the application's modules, as the program's environment gives them.
class ModulesEnvironment : public formula::FormulaEnvironment {
 public:
  explicit ModulesEnvironment(CQvDatabase& db) : db_(db) { formula::InstallEnvironment(this); }
  ~ModulesEnvironment() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return &db_; }
  std::string OperatorName() override { return "张三"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return GetApp().CallModuleFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return nullptr; }

 private:
  CQvDatabase& db_;
};

class BmysTest : public IndicatorTest {
 protected:
  void SetUp() override {
    IndicatorTest::SetUp();
    AddRows({Row("901", 235, "30101", "", {1000, 1, 2, 234.5}), Row("90101", 235, "30102", "", {10, 0, 0, 0.25}),
             Row("902", 235, "302", "", {100}), Row("901", 236, "30101", "", {7, 7})});
  }
  std::string Eval(const std::string& formula) {
    CCaculateChild calc;
    std::string value;
    int type = 0;
    if (!calc.Evaluate(value, type, formula)) return "error " + std::to_string(calc.ErrorCode());
    return type == 4 ? value : "type " + std::to_string(type);
  }
  ModulesEnvironment env_{db_};
};

TEST_F(BmysTest, SumsColumnsOfAFormByAccountsAndUnits) {
  struct Case {
    const char* formula;
    const char* value;
  };
  const Case cases[] = {
      {"bmys(\"235\",\"0;3\")", "1344.75"},
      {"bmys(235,\"0\")", "1110"},
      {"bmys(\"235\",\"0;3\",\"301\")", "1244.75"},
      {"bmys(\"235\",\"0;3\",\"30102;302\")", "110.25"},
      {"bmys(\"235\",\"0;3\",\" \",\"901\")", "1244.75"},
      {"bmys(\"235\",\"0\",\"\",\"90101\")", "10"},
      {"bmys(\"235\",\"3\",\"301\",\"901\")", "234.75"},
      {"bmys(\"235\",\"0;3\",\"\",\"903\")", "0"},
      {"bmys(\"237\",\"0\")", "0"},
      {"bmys(\"236\",\"0;1\")+1", "15"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.value) << c.formula;
}

// The accounts and units are code patterns of the formula engine: "*" and "?" stand for
// characters, "-" belongs to the code, ";" lists codes.
TEST_F(BmysTest, CodePatternsFollowTheFormulaRule) {
  struct Case {
    const char* formula;
    const char* value;
  };
  const Case cases[] = {
      {"bmys(\"235\",\"0\",\"\",\"9*\")", "1110"},
      {"bmys(\"235\",\"0\",\"\",\"?0?\")", "1110"},
      {"bmys(\"235\",\"0\",\"3010?\")", "1010"},
      {"bmys(\"235\",\"0\",\"30?;9*\")", "1110"},
      {"bmys(\"235\",\"0\",\"*02\")", "110"},
      {"bmys(\"235\",\"0\",\"301-305\")", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.formula), c.value) << c.formula;
  // A text that is no pattern is a formula of its own; whatever it gives is one quoted
  // code, never a condition.
  for (const char* formula : {"bmys(\"235\",\"0\",\"301' Or '1'='1\")", "bmys(\"235\",\"0\",\"0 or 1=1\")",
                              "bmys(\"235\",\"0\",\"\",\"9%;901\")"}) {
    const std::string value = Eval(formula);
    EXPECT_TRUE(value == "0" || value.rfind("error ", 0) == 0) << formula << " gave " << value;
  }
}

TEST_F(BmysTest, ArgumentsOutsideTheRulesFailWithoutAQuery) {
  // Without the table a query would fail differently (-213): these never get that far.
  db_.Execute("Drop Table BmYs");
  const std::string typeError = "error " + std::to_string(calc_error::kType);
  for (const char* formula :
       {"bmys(\"23a\",\"0\")", "bmys(\"-235\",\"0\")", "bmys(\"235 \",\"\")", "bmys(\"235\",\"0;x\")",
        "bmys(\"235\",\"25\")", "bmys(\"235\",\"0;\")", "bmys(\"0 or 1=1\",\"0\")"})
    EXPECT_EQ(Eval(formula), typeError) << formula;
  EXPECT_NE(Eval("bmys(\"1\",\"2\",\"3\",\"4\",\"5\")"), typeError);
  EXPECT_EQ(Eval("bmys(\"235\",\"0\")").rfind("error ", 0), 0u);
  // Another name is not the module's.
  std::string result;
  int type = 0;
  CCaculateChild calc;
  EXPECT_EQ(Module().EvalFormulaFunction(calc, "BMYS", "\"235\",\"0\"", result, type), 0);
}

}  // namespace
}  // namespace indtest
