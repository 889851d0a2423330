#include "ui/step_limited_spin.h"

#include <QApplication>

void CStepLimitedSpin::stepBy(int steps) {
  if (limits_) {
    const long long target = static_cast<long long>(value()) + steps;
    if (target < limits_->first || target > limits_->second) {
      QApplication::beep();
      return;
    }
  }
  QSpinBox::stepBy(steps);
}

QAbstractSpinBox::StepEnabled CStepLimitedSpin::stepEnabled() const {
  // Both ways stay open so that a refused step can beep.
  if (limits_) return StepUpEnabled | StepDownEnabled;
  return QSpinBox::stepEnabled();
}
