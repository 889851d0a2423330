// Random and truncated formula texts: whatever a user types, the evaluator ends with a
// value or an error code, never a crash or a hang.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formula/var_caculate.h"

namespace {

const std::vector<std::string> kPieces = {
    "0", "1", "7", "2.5", ".", "1.2.3", "007", "+", "-", "*", "/", "%", "^", "(", ")", "[", "]",
    "=", "!=", "<", ">", "<=", ">=", "&&", "||", "&", "|", "!", "\"", "\"ab\"", ",", " ", "\t",
    "abs(", "iif(", "caseif(", "caseone(", "strrepl(", "formatcode(", "round(", "len(", "val(",
    "str(", "left(", "right(", "trim(", "date(", "day(", "money(", "num(", "changeday(", "sqrt(",
    "foo(", "#a", "#self", "#", "abc", "预算", "//", "/*", "*/", "{", "}", "1:", ":", ";", "\n"};

const std::vector<std::string> kFormulas = {
    "iif(#a>1, round(#a*1.5, 2), \"none\")+\"元\"",
    "caseif(3000, 0, 500, 2000, 0.05, 0.1, 0.15)",
    "3:{note}strrepl(formatcode(left(\"预算表\", 4), 8, \"*\"), \"*\", \"-\") // end",
    "money(val(str(12345.678, 0, 5)))+changeday(20240315)",
    "[(1+2)*(3-4)/5]^2%7 >= -1 && !0 || \"a\"<\"b\"",
};

void Exercise(CVarCaculate& calc, const std::string& text) {
  for (bool statementMode : {false, true}) {
    calc.SetStatementMode(statementMode);
    std::string value;
    int type = -1;
    if (calc.Evaluate(value, type, text)) {
      EXPECT_TRUE(type == kTypeNumber || type == kTypeText || type == kTypeAny) << text;
    } else {
      EXPECT_LE(calc.ErrorCode(), 0) << text;
      int code = 1, position = -1;
      std::string message;
      calc.GetError(code, message, position);
      EXPECT_GE(position, 0) << text;
    }
  }
}

TEST(FormulaFuzz, RandomAndTruncatedTextsEnd) {
  CVarCaculate calc;
  CQvVarTable vars;
  vars.Add({"#a", "2", kTypeNumber, ""});
  vars.Add({"#self", "#self", kTypeAny, ""});
  calc.SetVariables(vars);

  std::mt19937 random(20240315);
  std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += kPieces[piece(random)];
    Exercise(calc, text);
  }
  // Arbitrary bytes too: NUL, control characters, broken UTF-8.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 1000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += static_cast<char>(byte(random));
    Exercise(calc, text);
    Exercise(calc, "left(" + text + ", 3)+len(" + text + ")");
  }
  for (const std::string& formula : kFormulas) {
    std::string value;
    int type = 0;
    calc.SetStatementMode(true);
    EXPECT_TRUE(calc.Evaluate(value, type, formula)) << formula << " failed with " << calc.ErrorCode();
    for (std::size_t cut = 0; cut <= formula.size(); ++cut) Exercise(calc, formula.substr(0, cut));
  }
}

}  // namespace
