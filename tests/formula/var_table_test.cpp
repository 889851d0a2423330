/*
 * Checks the variable table in memory and the calculator that resolves "#" names through it. The
 * table tests cover lookup, equality, which depends on the order of the entries, and the default
 * variables. The calculator tests hand over a table with SetVariables, call Evaluate, and then
 * read either the value and its type or the error code. The provider of default variables is
 * shared by the whole program, so the test that installs one takes it out again.
 */
#include <gtest/gtest.h>

#include <string>

#include "formula/var_caculate.h"
#include "formula/var_table.h"

namespace {

// Adds the entries in the given order under the key 3/12. Names given twice stay in the table
// twice, which the lookup test needs.
CQvVarTable Table(std::initializer_list<CQvVariable> variables) {
  CQvVarTable table(3, 12);
  for (const CQvVariable& v : variables) table.Add(v);
  return table;
}

TEST(VarTable, KeyLookupAndEquality) {
  CQvVarTable table = Table({{"#a", "1+1", kTypeNumber, "two"}, {"#y", "5", kTypeAny, ""}, {"#a", "9", kTypeNumber, ""}});
  CQvVariable found;
  ASSERT_TRUE(table.Lookup("#a", found));
  EXPECT_EQ(found.expression, "1+1");  // the first match in table order
  // Names compare by case: #y is in the table, #Y is not.
  EXPECT_FALSE(table.Lookup("#Y", found));
  EXPECT_FALSE(table.Lookup("#b", found));

  CQvVarTable copy = table;
  EXPECT_EQ(copy.Module(), 3);
  EXPECT_EQ(copy.SetNumber(), 12);
  EXPECT_TRUE(copy == table);
  CQvVarTable otherKey = table;
  otherKey.SetKey(1, 0);
  EXPECT_TRUE(otherKey == table);  // the key is not compared

  // The same three entries with the first two swapped: equality depends on the order.
  CQvVarTable reordered = Table({{"#y", "5", kTypeAny, ""}, {"#a", "1+1", kTypeNumber, "two"}, {"#a", "9", kTypeNumber, ""}});
  EXPECT_FALSE(reordered == table);
  CQvVarTable noteChanged = table;
  CQvVariable v = noteChanged.GetAt(1);
  v.note = "x";
  EXPECT_NE(v, table.GetAt(1));
  // v is a copy, so the changed note reaches the table only through SetAt.
  noteChanged.SetAt(1, v);
  EXPECT_FALSE(noteChanged == table);

  // RemoveAll drops the key along with the entries: 3/12 becomes 0/0.
  table.RemoveAll();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Module(), 0);
  EXPECT_EQ(table.SetNumber(), 0);
}

TEST(VarTable, DefaultsOfModuleZero) {
  CQvVarTable table(0, 7);
  table.Add({"#keep", "1", kTypeNumber, ""});
  // For module 0 the defaults go behind what is already there, and the set number 7 becomes 0.
  table.SetDefaults();
  EXPECT_EQ(table.Module(), 0);
  EXPECT_EQ(table.SetNumber(), 0);
  ASSERT_EQ(table.Count(), 4);
  EXPECT_EQ(table.GetAt(0).name, "#keep");
  EXPECT_EQ(table.GetAt(1), CQvVariable("#z", "zw()", kTypeText, "当前账务数据文件名"));
  EXPECT_EQ(table.GetAt(2), CQvVariable("#y", "pzt(1)", kTypeNumber, "当前业务月"));
  EXPECT_EQ(table.GetAt(3), CQvVariable("#y1", "\"1:\"+str(pzt(1))", kTypeText, "一月至当前业务月"));
}

TEST(VarTable, DefaultsOfOtherModulesComeFromTheProvider) {
  CQvVarTable table(3, 5);
  table.SetDefaults();  // no provider: nothing, no failure
  EXPECT_EQ(table.Count(), 0);
  SetDefaultVariablesProvider([](int module, CQvVarTable& t) {
    if (module == 3) t.Add({"#d", "\"r1\"", kTypeText, ""});
  });
  table.SetDefaults();
  // Taken out before the ASSERT below, which leaves the test when it fails and would otherwise
  // keep the provider in place for later tests.
  SetDefaultVariablesProvider(nullptr);
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.GetAt(0).name, "#d");
  EXPECT_EQ(table.SetNumber(), 5);
}

TEST(VarCaculate, EvaluatesVariables) {
  CVarCaculate calc;
  // The table mixes sound statements with failing ones. #a carries a trailing comment and #t a
  // note in braces, and neither changes the value. #self names itself, while #p and #q name each
  // other, so both cases recurse without end unless the depth is limited.
  calc.SetVariables(Table({
      {"#a", "1+1 // two", kTypeNumber, ""},
      {"#b", "#a*10", kTypeNumber, ""},
      {"#t", "{a note}\"x\"", kTypeText, ""},
      {"#any", "\"x\"", kTypeAny, ""},
      {"#wrong", "\"x\"", kTypeNumber, ""},
      {"#self", "#self+1", kTypeNumber, ""},
      {"#p", "#q", kTypeAny, ""},
      {"#q", "#p", kTypeAny, ""},
      {"#bad", "1/0", kTypeNumber, ""},
      {"#comment", "// nothing", kTypeAny, ""},
  }));
  struct Case {
    const char* expr;
    const char* value;
    // Holds the expected type when value is set, and the expected error code when value is null.
    int typeOrCode;
  };
  // For #b the calculator takes #a = 1+1 = 2 and gets 2*10 = 20. The result of abs is written with
  // six decimals, that of #b alone without. A variable that is nothing but a comment succeeds with
  // an empty value, whereas #wrong fails because its text does not match its declared number type.
  const std::vector<Case> cases = {
      {"#a+1", "3", kTypeNumber},
      {"#b", "20", kTypeNumber},
      {"abs(#b)", "20.000000", kTypeNumber},  // variables reach nested evaluators
      {"#t+#any", "xx", kTypeText},
      {"#comment", "", kTypeAny},
      {"#wrong", nullptr, calc_error::kType},
      {"#self", nullptr, calc_error::kTooDeep},
      {"#p", nullptr, calc_error::kTooDeep},
      {"#bad", nullptr, calc_error::kDivideByZero},
      {"#none", nullptr, calc_error::kVariable},
      {"#A", nullptr, calc_error::kVariable},
  };
  for (const Case& c : cases) {
    std::string value;
    int type = 0;
    const bool ok = calc.Evaluate(value, type, c.expr);
    if (c.value) {
      EXPECT_TRUE(ok) << c.expr << " failed with " << calc.ErrorCode();
      EXPECT_EQ(value, c.value) << c.expr;
      EXPECT_EQ(type, c.typeOrCode) << c.expr;
    } else {
      EXPECT_FALSE(ok) << c.expr;
      EXPECT_EQ(calc.ErrorCode(), c.typeOrCode) << c.expr;
    }
  }

  // The note of a failing variable's statement reaches the caller with the error.
  std::string value;
  int type = 0;
  // Adds to the table the calculator already holds, so SetVariables need not be called again.
  calc.MutableVariables().Add({"#noted", "{why}1/0", kTypeNumber, ""});
  ASSERT_FALSE(calc.Evaluate(value, type, "#noted"));
  EXPECT_EQ(calc.GetNote(), "why");
}

TEST(VarCaculate, RunawayVariablesEndWithAnError) {
  // Each variable doubles the work (or the text) of the next: the evaluation must end
  // with an error instead of running for hours or filling the memory.
  CQvVarTable numbers, texts;
  // #v0 needs #v1 twice, #v1 needs #v2 twice, and so on: 40 doublings make 2^40, about 1.1 million
  // million, readings of #v40. In the text table the result would be 8 * 2^40 bytes long.
  for (int i = 0; i < 40; ++i) {
    const std::string next = "#v" + std::to_string(i + 1);
    numbers.Add({"#v" + std::to_string(i), next + "+" + next, kTypeAny, ""});
    texts.Add({"#v" + std::to_string(i), "\"\"+" + next + "+" + next, kTypeAny, ""});
  }
  // The chain needs this last link. Without it the evaluation could stop at an unknown name with
  // kVariable, and the limit on the work would not be tested.
  numbers.Add({"#v40", "1", kTypeAny, ""});
  texts.Add({"#v40", "\"abcdefgh\"", kTypeAny, ""});
  for (const CQvVarTable* table : {&numbers, &texts}) {
    // A new calculator for each table keeps the first run's state out of the second.
    CVarCaculate calc;
    calc.SetVariables(*table);
    std::string value;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(value, type, "#v0"));
    EXPECT_EQ(calc.ErrorCode(), calc_error::kTooComplex);
  }
}

}  // namespace
