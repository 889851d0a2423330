#pragma once
// What the table-line dialog edits, without widgets: for each of five targets (the top,
// bottom, left and right sides of the block and its inner lines) a style choice and a
// colour, and the background, each colour with a flag that says it is set.

#include <array>

#include "report/cell_borders.h"

namespace qvbb {

enum class LineTarget { Top = 0, Bottom = 1, Left = 2, Right = 3, Inner = 4 };
inline constexpr int kLineTargetCount = 5;
/// A target's style choice: a line style (0 none, 1 thin, 2 thick, 3 dotted) or keep.
inline constexpr int kKeepStyle = -1;

class TableLineModel {
 public:
  /// Opens on the settings read from the block: a target whose style varies starts on
  /// keep; a colour and the background start set when they hold throughout.
  explicit TableLineModel(const BorderSettings& state);

  [[nodiscard]] LineTarget Current() const { return current_; }
  void SetCurrent(LineTarget target) { current_ = target; }
  [[nodiscard]] int Style(LineTarget target) const { return style_[Index(target)]; }
  /// Sets the current target's style (kKeepStyle or 0-3).
  void SetStyle(int style);
  [[nodiscard]] QvColor Colour(LineTarget target) const { return colour_[Index(target)]; }
  [[nodiscard]] bool ColourSet(LineTarget target) const { return colourSet_[Index(target)]; }
  /// The colour popup's answers for the current target: a colour, or keep.
  void ChooseColour(QvColor colour);
  void KeepColour() { colourSet_[Index(current_)] = false; }
  [[nodiscard]] QvColor Background() const { return background_; }
  [[nodiscard]] bool BackgroundSet() const { return backgroundSet_; }
  void ChooseBackground(QvColor colour) { background_ = colour, backgroundSet_ = true; }
  void KeepBackground() { backgroundSet_ = false; }

  /// The settings to write: each style set unless it is on keep, each colour and the
  /// background set by its flag.
  [[nodiscard]] BorderSettings GetResults() const;

 private:
  static std::size_t Index(LineTarget t) { return static_cast<std::size_t>(t); }
  LineTarget current_ = LineTarget::Top;
  std::array<int, kLineTargetCount> style_{};
  std::array<QvColor, kLineTargetCount> colour_{};
  std::array<bool, kLineTargetCount> colourSet_{};
  QvColor background_ = 0xFFFFFF;
  bool backgroundSet_ = false;
};

}  // namespace qvbb
