#pragma once
// The calculator's state and its arithmetic, without any widget.
//
// Expressions are evaluated through a hook: the formula engine installs its plain
// evaluator there at start-up (formula::InstallCalculatorEvaluator), so the kit stays
// below the engine.

#include <functional>
#include <string>

namespace qvui {

struct Evaluation {
  bool ok = false;
  double value = 0;
  std::string error;  // the evaluator's message when !ok
};

using ExpressionEvaluator = std::function<Evaluation(const std::string& expression)>;

// Installs the evaluator of the calculator; an empty function takes it away.
void SetCalculatorEvaluator(ExpressionEvaluator fn);
// The installed evaluator's answer; without one a failure with "计算器不可用！".
Evaluation EvaluateExpression(const std::string& expression);

class CalculatorModel {
 public:
  CalculatorModel(bool sendFlag, std::string expression)
      : send_(sendFlag), expression_(std::move(expression)) {}

  bool SendFlag() const { return send_; }
  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& e) { expression_ = e; }
  const std::string& Result() const { return result_; }

  // Evaluates the expression: the result becomes the number (at most six decimals, no
  // separators) or the evaluator's message. True on success.
  bool Calculate();
  // Empties the expression and the result.
  void Clear() {
    expression_.clear();
    result_.clear();
  }

 private:
  bool send_;
  std::string expression_;
  std::string result_;
};

}  // namespace qvui
