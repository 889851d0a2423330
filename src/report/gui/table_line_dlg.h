#pragma once
// Dialog 828 "表线设置": the lines of the selected block's four sides and of its inner
// lines (style and colour per target) and the background, with a preview. Works on a
// qvbb::TableLineModel; after OK the caller writes GetResults().

#include <array>

#include "report/table_line_model.h"
#include "ui/qv_dlg.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QWidget;

class CTableLineDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 828;

  CTableLineDlg(const qvbb::BorderSettings& state, QWidget* parent = nullptr);

  [[nodiscard]] const qvbb::TableLineModel& Model() const { return model_; }
  [[nodiscard]] qvbb::BorderSettings GetResults() const { return model_.GetResults(); }

  /// Target radios in the order of qvbb::LineTarget; style radios none, thin, thick,
  /// dotted, keep.
  [[nodiscard]] QRadioButton* TargetRadio(qvbb::LineTarget target) const { return targets_[static_cast<int>(target)]; }
  [[nodiscard]] QRadioButton* StyleRadio(int index) const { return styles_[static_cast<std::size_t>(index)]; }
  [[nodiscard]] QPushButton* LineColourButton() const { return lineColour_; }
  [[nodiscard]] QPushButton* BackgroundButton() const { return background_; }
  [[nodiscard]] QWidget* Preview() const { return preview_; }

  /// The colour buttons: open the colour popup under their sample.
  void OnLineColour();
  void OnBackground();

 private:
  void ShowTarget();
  void Refresh();

  qvbb::TableLineModel model_;
  std::array<QRadioButton*, qvbb::kLineTargetCount> targets_{};
  std::array<QRadioButton*, 5> styles_{};
  QButtonGroup* styleGroup_ = nullptr;
  QPushButton* lineColour_ = nullptr;
  QPushButton* background_ = nullptr;
  QWidget* lineSample_ = nullptr;
  QWidget* backSample_ = nullptr;
  QWidget* preview_ = nullptr;
};
