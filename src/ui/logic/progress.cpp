/*
 * Computes the progress percentage and the bar's end from position and range.
 */
#include "ui/logic/progress.h"

namespace qvui {

std::string ProgressCounter::Text() const {
  // Widened before multiplying so large positions cannot overflow; 2 of 3 gives 66.
  long long pct = range_ > 0 ? static_cast<long long>(position_) * 100 / range_ : 0;
  return std::to_string(pct) + "％";
}

int ProgressCounter::SplitX(int left, int width) const {
  if (range_ <= 0) return left;
  double frac = static_cast<double>(position_) / range_;
  // Lowering the range can leave the position beyond it.
  if (frac > 1) frac = 1;
  return left + static_cast<int>(frac * width);
}

}  // namespace qvui
