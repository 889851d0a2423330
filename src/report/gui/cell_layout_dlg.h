#pragma once
// Dialog 826 "对齐格式": one horizontal alignment of eight and one vertical of four for
// the selection. A direction whose codes vary opens with no radio; with several areas the
// spanning radios are disabled. Works on a qvbb::CellLayoutModel; after OK the caller
// writes ReadCodes().

#include <array>

#include "report/cell_layout_model.h"
#include "ui/qv_dlg.h"

class QRadioButton;

class CCellLayoutDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 826;

  explicit CCellLayoutDlg(const qvbb::AlignmentState& state, QWidget* parent = nullptr);

  [[nodiscard]] qvbb::CellLayoutModel::Codes ReadCodes() const { return model_.ReadCodes(); }
  [[nodiscard]] QRadioButton* HorizontalRadio(int index) const { return horizontal_[static_cast<std::size_t>(index)]; }
  [[nodiscard]] QRadioButton* VerticalRadio(int index) const { return vertical_[static_cast<std::size_t>(index)]; }

 private:
  qvbb::CellLayoutModel model_;
  std::array<QRadioButton*, 8> horizontal_{};
  std::array<QRadioButton*, 4> vertical_{};
};
