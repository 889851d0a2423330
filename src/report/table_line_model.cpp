/*
 * Converts between the exchanged settings, which keep a flag beside each style, and the model,
 * which folds that flag into the style as kKeepStyle. The constructor and GetResults are mirror
 * images and must change together.
 */
#include "report/table_line_model.h"

namespace qvbb {

namespace {
// The side of the exchanged settings for each of the first four targets.
constexpr BorderSide kSideOf[4] = {kTopSide, kBottomSide, kLeftSide, kRightSide};
}  // namespace

TableLineModel::TableLineModel(const BorderSettings& s) {
  for (int t = 0; t < 4; ++t) {
    const BorderSide side = kSideOf[t];
    style_[static_cast<std::size_t>(t)] = s.styleSet[side] ? s.style[side] : kKeepStyle;
    // The colour is stored even when its flag is off, so it can still be shown and goes back
    // unchanged.
    colour_[static_cast<std::size_t>(t)] = s.colour[side];
    colourSet_[static_cast<std::size_t>(t)] = s.colourSet[side];
  }
  style_[Index(LineTarget::Inner)] = s.innerStyleSet ? s.innerStyle : kKeepStyle;
  colour_[Index(LineTarget::Inner)] = s.innerColour;
  colourSet_[Index(LineTarget::Inner)] = s.innerColourSet;
  background_ = s.background;
  backgroundSet_ = s.backgroundSet;
}

void TableLineModel::SetStyle(int style) {
  // Any other value is ignored and the former style stays.
  if (style == kKeepStyle || (style >= 0 && style <= 3)) style_[Index(current_)] = style;
}

void TableLineModel::ChooseColour(QvColor colour) {
  colour_[Index(current_)] = colour;
  colourSet_[Index(current_)] = true;
}

BorderSettings TableLineModel::GetResults() const {
  BorderSettings s;
  for (int t = 0; t < 4; ++t) {
    const BorderSide side = kSideOf[t];
    const auto i = static_cast<std::size_t>(t);
    s.styleSet[side] = style_[i] != kKeepStyle;
    // The keep marker must not leak out as a style: a target on keep gives styleSet false and
    // style 0, whatever style the settings held at the start.
    s.style[side] = s.styleSet[side] ? style_[i] : 0;
    s.colour[side] = colour_[i];
    s.colourSet[side] = colourSet_[i];
  }
  const auto inner = Index(LineTarget::Inner);
  s.innerStyleSet = style_[inner] != kKeepStyle;
  s.innerStyle = s.innerStyleSet ? style_[inner] : 0;
  s.innerColour = colour_[inner];
  s.innerColourSet = colourSet_[inner];
  s.background = background_;
  s.backgroundSet = backgroundSet_;
  return s;
}

}  // namespace qvbb
