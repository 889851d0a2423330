#pragma once
// The calculator's state and its arithmetic, without any widget.
//
// Expressions are evaluated by the formula engine's plain evaluator (CCaculate without
// the programs' own functions), reached through a replaceable hook.

#include <functional>
#include <string>

namespace qvui {

struct Evaluation {
  bool ok = false;
  double value = 0;
  std::string error;  // the evaluator's message when !ok
};

using ExpressionEvaluator = std::function<Evaluation(const std::string& expression)>;

// Installs the evaluator of the calculator; an empty function restores the plain one.
void SetCalculatorEvaluator(ExpressionEvaluator fn);
Evaluation EvaluateExpression(const std::string& expression);
// The formula engine's plain evaluator: the number, or the engine's message.
Evaluation PlainEvaluate(const std::string& expression);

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
