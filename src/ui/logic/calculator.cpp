#include "ui/logic/calculator.h"

#include "formula/caculate.h"
#include "foundation/numbers.h"

namespace qvui {

namespace {

ExpressionEvaluator& Installed() {
  static ExpressionEvaluator fn;
  return fn;
}

}  // namespace

void SetCalculatorEvaluator(ExpressionEvaluator fn) { Installed() = std::move(fn); }

Evaluation EvaluateExpression(const std::string& expression) {
  if (Installed()) return Installed()(expression);
  return PlainEvaluate(expression);
}

Evaluation PlainEvaluate(const std::string& expression) {
  Evaluation e;
  CCaculate calc;  // the plain evaluator, without the programs' own functions
  e.ok = calc.EvaluateNumber(expression, e.value);
  if (!e.ok) {
    int code = 0, position = 0;
    calc.GetError(code, e.error, position);
  }
  return e;
}

bool CalculatorModel::Calculate() {
  Evaluation e = EvaluateExpression(expression_);
  result_ = e.ok ? FormatPlainNumber(e.value) : e.error;
  return e.ok;
}

}  // namespace qvui
