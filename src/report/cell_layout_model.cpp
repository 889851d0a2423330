/*
 * Turns a selection's alignment into one radio per direction, lets the caller change it and hands
 * back the codes to write. The Choose methods silently keep the old radio when the new one is out
 * of range or disabled, and ReadCodes reads the model without changing it.
 */
#include "report/cell_layout_model.h"

namespace qvbb {

namespace {
// Indexed by the vertical radio. An opening code 3 selects radio 3 and so reads back as 4.
constexpr int kVerticalCodes[4] = {0, 1, 2, 4};
}  // namespace

CellLayoutModel::CellLayoutModel(const AlignmentState& state)
    : setHorizontal_(state.sameHorizontal), setVertical_(state.sameVertical), multiple_(state.multiple) {
  // Negative codes land on 7 too.
  if (state.sameHorizontal) horizontalRadio_ = state.codes.first >= 0 && state.codes.first <= 6 ? state.codes.first : 7;
  if (state.sameVertical) verticalRadio_ = state.codes.second >= 0 && state.codes.second <= 2 ? state.codes.second : 3;
}

void CellLayoutModel::ChooseHorizontal(int radio) {
  if (radio >= 0 && radio < 8 && HorizontalEnabled(radio)) horizontalRadio_ = radio;
}

void CellLayoutModel::ChooseVertical(int radio) {
  if (radio >= 0 && radio < 4 && VerticalEnabled(radio)) verticalRadio_ = radio;
}

CellLayoutModel::Codes CellLayoutModel::ReadCodes() const {
  Codes codes;
  codes.horizontal = horizontalRadio_;
  // The test comes first because kNoRadio would index before the table.
  codes.vertical = verticalRadio_ == kNoRadio ? -1 : kVerticalCodes[verticalRadio_];
  codes.setHorizontal = setHorizontal_ || horizontalRadio_ != kNoRadio;
  codes.setVertical = setVertical_ || verticalRadio_ != kNoRadio;
  // A direction without a radio has no code to write.
  if (horizontalRadio_ == kNoRadio) codes.setHorizontal = false;
  if (verticalRadio_ == kNoRadio) codes.setVertical = false;
  return codes;
}

}  // namespace qvbb
