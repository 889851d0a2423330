#pragma once
// A spin box that shows column indices as their letters ("A" for 0, "AA" for 26) and
// takes letters typed in either case (at most three).

#include "ui/step_limited_spin.h"

class CColumnLetterSpin : public CStepLimitedSpin {
  Q_OBJECT
 public:
  explicit CColumnLetterSpin(QWidget* parent = nullptr);

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
};
