#pragma once
// The lines and backgrounds of a block of report cells: what they are (GetBorderState),
// setting them (ApplyBorders) and the nine fixed combinations of the line commands.
//
// Lines live at the grid points: the point (column, row) holds the style and colour of
// the vertical line going down from it (the left edge of cell (column, row)) in `first`
// and of the horizontal line going right from it (the cell's top edge) in `second`.
// Styles: 0 none, 1 thin, 2 thick, 3 dotted.

#include <array>
#include <optional>

#include "report/bb_data.h"

namespace qvbb {

/// The light grey the inner lines of a block too small to have a telling inner line
/// are reported in.
inline constexpr QvColor kSmallBlockInnerColour = 12632256;

enum BorderSide { kLeftSide = 0, kTopSide = 1, kRightSide = 2, kBottomSide = 3 };

/// Line settings of a block in the order they are exchanged: the four sides (left, top,
/// right, bottom), the inner lines and the background, each value with a flag. Reading,
/// a flag says the value holds throughout the block; writing, it says the value is set.
struct BorderSettings {
  std::array<int, 4> style{};
  std::array<bool, 4> styleSet{};
  std::array<QvColor, 4> colour{};
  std::array<bool, 4> colourSet{};
  int innerStyle = 0;
  bool innerStyleSet = false;
  QvColor innerColour = 0;
  bool innerColourSet = false;
  QvColor background = 0xFFFFFF;
  bool backgroundSet = false;
  bool operator==(const BorderSettings&) const = default;
};

/// The settings of the selected block (or the current cell). The inner values come from
/// the first inner horizontal line when the block is at least three rows high, else
/// from the first inner vertical line when it is at least three columns wide; a smaller
/// block reports style 1, colour kSmallBlockInnerColour and both inner flags false.
/// None for an empty report and for a selection of several areas.
[[nodiscard]] std::optional<BorderSettings> GetBorderState(const CQvbbData& report, const Selection& selection);

/// Writes the set values to the selected block (or the current cell): the sides to the
/// lines of its edges, the inner values to the lines between its cells, the background
/// to its cells. False (nothing written) for an empty report or several areas.
bool ApplyBorders(CQvbbData& report, const Selection& selection, const BorderSettings& settings);

/// The line commands with fixed values, in the order of their presets 0 to 8.
enum class BorderPreset {
  ThickFrameThinGrid,  // 框粗网细
  ThickFrameNoGrid,    // 框粗网无
  ThinFrameThinGrid,   // 框网皆细
  ThickFrame,          // 框粗
  ThinFrame,           // 框细
  ThickGrid,           // 网粗
  ThinGrid,            // 网细
  NoGrid,              // 去掉网格线
  NoLines,             // 去掉边框线
};
inline constexpr int kBorderPresetCount = 9;

/// The settings a preset writes: the sides it sets take black with their style (去掉边框线
/// leaves the side colours), the inner lines it sets take black; the background never.
[[nodiscard]] BorderSettings BorderPresetSettings(BorderPreset preset);
/// The command of a preset (43336-43343, 33354) and back; none for another command.
[[nodiscard]] int BorderPresetCommand(BorderPreset preset);
[[nodiscard]] std::optional<BorderPreset> BorderPresetOfCommand(int commandId);

}  // namespace qvbb
