#pragma once
// A spin box whose arrows and keys step only within limits (a refused step beeps) while
// a typed value may lie beyond them: the dialog's OK then refuses it with its message,
// instead of the box silently keeping the digits that fit.

#include <QSpinBox>
#include <optional>
#include <utility>

class CStepLimitedSpin : public QSpinBox {
  Q_OBJECT
 public:
  explicit CStepLimitedSpin(QWidget* parent = nullptr) : QSpinBox(parent) {}

  /// The values the arrows reach (inclusive).
  void SetStepLimits(int low, int high) { limits_ = std::pair{low, high}; }
  void stepBy(int steps) override;

 protected:
  [[nodiscard]] StepEnabled stepEnabled() const override;

 private:
  std::optional<std::pair<int, int>> limits_;
};
