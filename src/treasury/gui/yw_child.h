#pragma once
// The voucher window of the treasury module (template 100 in every variant): the
// double-entry voucher window with the attached table CYwKjView and, only in the
// extra-budgetary form, the tool-bar check box "统筹" (1101) after the fetch-flag combo
// (1100): checked while the voucher carries the pooling mark, enabled while the voucher
// may be marked (CYwView::IsPoolingEnabled). In other variants it is the plain
// double-entry voucher window.

#include "doubleentry/gui/ck_pz_child.h"

class QCheckBox;
class CYwView;

class CYwChild : public CCkpzChild {
  Q_OBJECT
 public:
  static constexpr int kPoolingBox = 1101;
  CYwChild(CQvDoc& document, CForthView* view, QWidget* parent = nullptr);

  /// The check box "统筹"; null outside the extra-budgetary form.
  [[nodiscard]] QCheckBox* PoolingBox() const { return pooling_; }
  /// 1101 toggles the mark on the voucher pane; every command then brings the box up to
  /// date.
  bool OnCommand(int commandId) override;
  [[nodiscard]] bool TakesCommand(int commandId) const override;
  /// The box shows the voucher's mark and whether it may change.
  void SyncPooling();

 private:
  [[nodiscard]] CYwView* PoolingView() const;
  QCheckBox* pooling_ = nullptr;
};
