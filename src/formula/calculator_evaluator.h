#pragma once
// The calculator of the dialog kit (F12) evaluates through a hook the kit declares
// (qvui::SetCalculatorEvaluator); the formula engine fills it with its plain evaluator.

namespace formula {

/// Makes the plain evaluator (CCaculate without the programs' own functions) the
/// calculator's: the number, or the evaluator's message. Caller: the application at
/// start-up (before the first calculator opens), and the calculator's tests.
void InstallCalculatorEvaluator();

}  // namespace formula
