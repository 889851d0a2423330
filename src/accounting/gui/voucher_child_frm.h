#pragma once
// The voucher window's frame: the table document window with the fetch-flag combo (1100,
// items "0" to "9") on its tool bar and the voucher keys (Ctrl+F2, Ctrl+PageUp/PageDown,
// F11). Voucher commands go to the view (CQvzwpzView::RunVoucherCommand).

#include "docframe/gui/form_child_frm.h"

class QComboBox;
class CQvzwpzView;

class CQvzwpzChild : public CFormChildFrm {
  Q_OBJECT
 public:
  static constexpr int kFetchFlagCombo = 1100;
  CQvzwpzChild(CQvDoc& document, CForthView* view, QWidget* parent = nullptr);

  [[nodiscard]] QComboBox* FetchFlagCombo() const { return combo_; }
  /// The voucher commands first, then the frame's.
  bool OnCommand(int commandId) override;
  /// The voucher commands (CQvzwpzView::TakesVoucherCommand) and the window's.
  [[nodiscard]] bool TakesCommand(int commandId) const override;
  /// The combo shows the voucher's fetch flag and is enabled unless it is read-only.
  void SyncFetchFlag();

 private:
  [[nodiscard]] CQvzwpzView* VoucherView() const;
  QComboBox* combo_ = nullptr;
};
