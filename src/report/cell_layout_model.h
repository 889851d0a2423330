#pragma once
// What the cell-layout dialog edits, without widgets: one horizontal radio of eight
// (codes 0-7) and one vertical radio of four (codes 0, 1, 2, 4), each direction with
// the flag that says it is written.

#include "report/cell_alignment.h"

namespace qvbb {

class CellLayoutModel {
 public:
  static constexpr int kNoRadio = -1;
  /// Opens on the selection's alignment: a direction whose codes vary has no radio
  /// selected; a vertical code other than 0, 1, 2 selects the spanning radio, a
  /// horizontal code above 6 the last one.
  explicit CellLayoutModel(const AlignmentState& state);

  /// The selected radio of each direction (0-7 and 0-3), or kNoRadio.
  [[nodiscard]] int HorizontalRadio() const { return horizontalRadio_; }
  [[nodiscard]] int VerticalRadio() const { return verticalRadio_; }
  /// Whether a radio may be chosen: with several areas the spanning ones (horizontal 4-7,
  /// vertical 3) may not.
  [[nodiscard]] bool HorizontalEnabled(int radio) const { return !multiple_ || radio < 4; }
  [[nodiscard]] bool VerticalEnabled(int radio) const { return !multiple_ || radio < 3; }
  void ChooseHorizontal(int radio);
  void ChooseVertical(int radio);

  /// The codes after OK and whether each direction is written: it is when its codes
  /// agreed on entry or one of its radios is selected.
  struct Codes {
    int horizontal = -1;
    int vertical = -1;
    bool setHorizontal = false;
    bool setVertical = false;
  };
  [[nodiscard]] Codes ReadCodes() const;

 private:
  int horizontalRadio_ = kNoRadio;
  int verticalRadio_ = kNoRadio;
  bool setHorizontal_ = false;
  bool setVertical_ = false;
  bool multiple_ = false;
};

}  // namespace qvbb
