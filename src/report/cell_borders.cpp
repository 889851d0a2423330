/*
 * Reads and writes the lines and background of one block of cells, and supplies ready-made
 * settings for the line commands. GetBorderState and ApplyBorders walk the same grid points, one
 * column and one row more than the block has cells, and sort each line into a side or the inner
 * lines. BorderSettings carries the values between them, with flags deciding what counts. A
 * command goes through BorderPresetOfCommand to a preset and through BorderPresetSettings to
 * settings that ApplyBorders can write.
 */
#include "report/cell_borders.h"

#include <algorithm>

#include "report/cell_alignment.h"

namespace qvbb {

namespace {

// Grid-point index of (column, row); the arrays are as long as PointCount.
std::size_t PointIndex(const CQvbbData& r, int column, int row) {
  // A row has one point more than it has cells, for the closing right edge: with 5 columns, point
  // (2, 3) has index 3 * 6 + 2 = 20.
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(r.nColNum + 1) + static_cast<std::size_t>(column);
}

// One rule for reading and writing: several areas are refused, and a single cell is a block of
// one.
bool BlockOf(const CQvbbData& r, const Selection& s, Rect& block) {
  if (r.nRowNum <= 0 || r.nColNum <= 0) return false;
  if (s.mode == kSelectRange && !s.extraAreas.empty()) return false;
  return SelectedBlock(r, s, block);
}

// One line command: the styles and colour flags for the sides and the inner lines. Rows are found
// by the preset's number, so they must stay in the order of BorderPreset.
struct PresetRow {
  int sides;       // style of the four sides, -1 not set
  bool sideColours;
  int inner;       // -1 not set
  bool innerColour;
  int command;
};

// The table of the line commands.
constexpr PresetRow kPresets[kBorderPresetCount] = {
    {2, true, 1, true, 43336},   {2, true, 0, true, 43337},   {1, true, 1, true, 43338},
    {2, true, -1, false, 43339}, {1, true, -1, false, 43340}, {-1, false, 2, true, 43341},
    {-1, false, 1, true, 43342}, {-1, false, 0, true, 43343}, {0, false, 0, true, 33354},
};

}  // namespace

std::optional<BorderSettings> GetBorderState(const CQvbbData& report, const Selection& selection) {
  Rect b;
  if (!BlockOf(report, selection, b)) return std::nullopt;
  CQvbbData copy;  // only when the arrays are short (damaged data): read from a fitted copy
  const CQvbbData* r = &report;
  if (report.aLineStyle.size() < static_cast<std::size_t>(report.PointCount()) ||
      report.aLineColor.size() < static_cast<std::size_t>(report.PointCount()) ||
      report.aBackColor.size() < static_cast<std::size_t>(report.CellCount())) {
    // The report is const and stays as it is; only the copy is fitted, and r then makes the
    // readers below use it.
    copy = report;
    copy.FitArrays();
    r = &copy;
  }
  const auto style = [&](int c, int row) { return r->aLineStyle[PointIndex(*r, c, row)]; };
  const auto colour = [&](int c, int row) { return r->aLineColor[PointIndex(*r, c, row)]; };

  BorderSettings s;
  // The right and bottom edges are stored at the points just past the block. For columns 1 to 2
  // the right edge is the vertical line at point column 3.
  s.style = {style(b.left, b.top).first, style(b.left, b.top).second, style(b.right + 1, b.top).first,
             style(b.right, b.bottom + 1).second};
  s.colour = {colour(b.left, b.top).first, colour(b.left, b.top).second, colour(b.right + 1, b.top).first,
              colour(b.right, b.bottom + 1).second};
  // These flags start true and the walk below lowers them at the first line that differs from the
  // sampled value.
  s.styleSet.fill(true);
  s.colourSet.fill(true);
  const int rows = b.bottom - b.top + 1, columns = b.right - b.left + 1;
  if (rows >= 3) {
    s.innerStyle = style(b.left, b.top + 1).second;
    s.innerColour = colour(b.left, b.top + 1).second;
    s.innerStyleSet = s.innerColourSet = true;
  } else if (columns >= 3) {
    s.innerStyle = style(b.left + 1, b.top).first;
    s.innerColour = colour(b.left + 1, b.top).first;
    s.innerStyleSet = s.innerColourSet = true;
  } else {
    // The inner flags stay false here, and since the walk can only lower flags, these values are
    // never reported as holding throughout.
    s.innerStyle = 1;
    s.innerColour = kSmallBlockInnerColour;
  }
  s.background = r->aBackColor[static_cast<std::size_t>(r->CellIndex(b.left, b.top))];
  s.backgroundSet = true;

  const auto check = [](auto value, auto expected, bool& flag) {
    if (value != expected) flag = false;
  };
  // The points past the last row have only horizontal lines of this block, those past the last
  // column only vertical ones; the corner past both adds nothing.
  for (int row = b.top; row <= b.bottom + 1; ++row)
    for (int c = b.left; c <= b.right + 1; ++c) {
      const Pair st = style(c, row);
      const ColorPair co = colour(c, row);
      const bool cellRow = row <= b.bottom, cellColumn = c <= b.right;
      if (cellRow) {  // the vertical line going down from the point
        if (c == b.left) check(st.first, s.style[kLeftSide], s.styleSet[kLeftSide]), check(co.first, s.colour[kLeftSide], s.colourSet[kLeftSide]);
        else if (c == b.right + 1) check(st.first, s.style[kRightSide], s.styleSet[kRightSide]), check(co.first, s.colour[kRightSide], s.colourSet[kRightSide]);
        else check(st.first, s.innerStyle, s.innerStyleSet), check(co.first, s.innerColour, s.innerColourSet);
      }
      if (cellColumn) {  // the horizontal line going right from the point
        if (row == b.top) check(st.second, s.style[kTopSide], s.styleSet[kTopSide]), check(co.second, s.colour[kTopSide], s.colourSet[kTopSide]);
        else if (row == b.bottom + 1) check(st.second, s.style[kBottomSide], s.styleSet[kBottomSide]), check(co.second, s.colour[kBottomSide], s.colourSet[kBottomSide]);
        else check(st.second, s.innerStyle, s.innerStyleSet), check(co.second, s.innerColour, s.innerColourSet);
      }
      // Backgrounds belong to cells, not points, so the extra row and column are left out;
      // CellIndex could not serve them at the grid's edge.
      if (cellRow && cellColumn)
        check(r->aBackColor[static_cast<std::size_t>(r->CellIndex(c, row))], s.background, s.backgroundSet);
    }
  return s;
}

bool ApplyBorders(CQvbbData& report, const Selection& selection, const BorderSettings& s) {
  Rect b;
  if (!BlockOf(report, selection, b)) return false;
  // Short arrays (damaged data) grow to cover the points written.
  const auto points = static_cast<std::size_t>(report.PointCount());
  // Points added here start as thin black lines and added cells as white, so those the block does
  // not cover have defined values too.
  if (report.aLineStyle.size() < points) report.aLineStyle.resize(points, Pair{1, 1});
  if (report.aLineColor.size() < points) report.aLineColor.resize(points, ColorPair{0, 0});
  if (report.aBackColor.size() < static_cast<std::size_t>(report.CellCount()))
    report.aBackColor.resize(static_cast<std::size_t>(report.CellCount()), 0xFFFFFF);

  const auto put = [](auto& target, auto value, bool set) {
    if (set) target = value;
  };
  // For the single cell (2, 1), point (2, 1) takes the left and top lines, (3, 1) the right one,
  // (2, 2) the bottom one, and (3, 2) nothing.
  for (int row = b.top; row <= b.bottom + 1; ++row)
    for (int c = b.left; c <= b.right + 1; ++c) {
      Pair& st = report.aLineStyle[PointIndex(report, c, row)];
      ColorPair& co = report.aLineColor[PointIndex(report, c, row)];
      if (row <= b.bottom) {
        // -1 stands for a line between two cells of the block, which takes the inner values.
        const int side = c == b.left ? kLeftSide : (c == b.right + 1 ? kRightSide : -1);
        if (side >= 0) put(st.first, s.style[side], s.styleSet[side]), put(co.first, s.colour[side], s.colourSet[side]);
        else put(st.first, s.innerStyle, s.innerStyleSet), put(co.first, s.innerColour, s.innerColourSet);
      }
      if (c <= b.right) {
        const int side = row == b.top ? kTopSide : (row == b.bottom + 1 ? kBottomSide : -1);
        if (side >= 0) put(st.second, s.style[side], s.styleSet[side]), put(co.second, s.colour[side], s.colourSet[side]);
        else put(st.second, s.innerStyle, s.innerStyleSet), put(co.second, s.innerColour, s.innerColourSet);
      }
      if (row <= b.bottom && c <= b.right && s.backgroundSet)
        report.aBackColor[static_cast<std::size_t>(report.CellIndex(c, row))] = s.background;
    }
  // True means the block was accepted, even if no flag was set and nothing changed.
  return true;
}

// The preset is used directly as the row index, so it must be one of the named values.
BorderSettings BorderPresetSettings(BorderPreset preset) {
  const PresetRow& p = kPresets[static_cast<int>(preset)];
  BorderSettings s;
  // With -1 the style flags stay false and ApplyBorders leaves those lines alone. ThickFrame, for
  // example, sets all four sides to style 2 in black and does not touch the inner lines.
  if (p.sides >= 0) {
    s.style.fill(p.sides);
    s.styleSet.fill(true);
  }
  s.colourSet.fill(p.sideColours);  // colours black
  if (p.inner >= 0) {
    s.innerStyle = p.inner;
    s.innerStyleSet = true;
  }
  // The inner colour keeps its default 0, which is black, when the flag is set.
  s.innerColourSet = p.innerColour;
  return s;
}

int BorderPresetCommand(BorderPreset preset) { return kPresets[static_cast<int>(preset)].command; }

// Searches the same table that BorderPresetCommand reads, so the two agree: 33354 is in row 8 and
// gives NoLines. The command numbers must stay distinct, as the first match is returned.
std::optional<BorderPreset> BorderPresetOfCommand(int commandId) {
  for (int i = 0; i < kBorderPresetCount; ++i)
    if (kPresets[i].command == commandId) return static_cast<BorderPreset>(i);
  return std::nullopt;
}

}  // namespace qvbb
