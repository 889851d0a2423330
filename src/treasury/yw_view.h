#pragma once
// The panes of the treasury voucher window (template 100 in every variant, frame
// CYwChild): the double-entry voucher pane and attached table with the pooling mark of
// the extra-budgetary form. A voucher whose income is to be pooled carries the source
// LY "d" instead of "0"; command 1101 (the tool-bar box "统筹" of the frame) switches it,
// and the screen shows a yellow "统筹" box at the top left while it is set (never
// printed). Vouchers of any other source (generated ones) cannot be marked.

#include "doubleentry/ck_kj_view.h"
#include "doubleentry/ck_view.h"

class CYwView : public CCkView {
 public:
  /// The command of the frame's check box "统筹".
  static constexpr int kCmdPooling = 1101;
  /// The mark's box: 60 x 30 device units, yellow, "统筹" centred at 30 across, 6 down.
  static constexpr int kMarkWidth = 60;
  static constexpr int kMarkHeight = 30;
  static constexpr const char* kMarkText = "统筹";

  /// 1101: LY "d" (any case) becomes "0", anything else "d"; the pane is modified and
  /// repainted. Nothing while the command is disabled.
  void OnTogglePooling();
  /// Enabled when the voucher may be edited and LY is exactly "0" or "d".
  [[nodiscard]] bool IsPoolingEnabled();
  /// Checked when LY is "d" (any case).
  [[nodiscard]] bool IsPoolingChecked() const;
  /// The voucher, then on the screen only and while the mark is set the yellow box.
  void OnDraw(docframe::DrawContext& dc) override;
  /// 1101, then the double-entry pane's commands.
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
};

class CYwKjView : public CCkKjView {
 public:
  /// 1101 goes to the voucher pane of the document; the table's commands otherwise.
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  /// The voucher pane as a CYwView; null without one.
  [[nodiscard]] CYwView* PoolingPane() const;
};
