#pragma once
// The arithmetic of the progress box: the steps over a range and the percentage shown.

#include <string>

namespace qvui {

class ProgressCounter {
 public:
  void SetRange(int range) { range_ = range; }
  int Range() const { return range_; }
  int Position() const { return position_; }
  // Back to the first position.
  void Restart() { position_ = 1; }
  // Advances by one, never beyond the range (call after drawing the current position).
  void Advance() {
    if (position_ < range_) ++position_;
  }
  // "%d％" with position * 100 / range in whole numbers (0 for an empty range).
  std::string Text() const;
  // Where the bar ends inside [left, left + width).
  int SplitX(int left, int width) const;

 private:
  int range_ = 100;
  int position_ = 1;
};

}  // namespace qvui
