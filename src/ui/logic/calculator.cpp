/*
 * Passes expressions to one evaluator shared by the whole process and turns its answer into
 * display text.
 */
#include "ui/logic/calculator.h"

#include <utility>

#include "foundation/numbers.h"

namespace qvui {

namespace {

// A local static is constructed on first use, so installing does not depend on initialization
// order between source files.
ExpressionEvaluator& Installed() {
  static ExpressionEvaluator fn;
  return fn;
}

}  // namespace

void SetCalculatorEvaluator(ExpressionEvaluator fn) { Installed() = std::move(fn); }

Evaluation EvaluateExpression(const std::string& expression) {
  if (Installed()) return Installed()(expression);
  return Evaluation{false, 0, "计算器不可用！"};
}

bool CalculatorModel::Calculate() {
  Evaluation e = EvaluateExpression(expression_);
  result_ = e.ok ? FormatPlainNumber(e.value) : e.error;
  return e.ok;
}

}  // namespace qvui
