/*
 * Connects the formula engine to the dialog kit's calculator: each expression gets a fresh
 * CCaculate, and the error message is fetched only on failure.
 */
#include "formula/calculator_evaluator.h"

#include <string>

#include "formula/caculate.h"
#include "ui/logic/calculator.h"

namespace formula {

void InstallCalculatorEvaluator() {
  qvui::SetCalculatorEvaluator([](const std::string& expression) {
    qvui::Evaluation e;
    CCaculate calc;
    e.ok = calc.EvaluateNumber(expression, e.value);
    if (!e.ok) {
      int code = 0, position = 0;
      calc.GetError(code, e.error, position);
    }
    return e;
  });
}

}  // namespace formula
