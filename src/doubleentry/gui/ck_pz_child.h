#pragma once
// The window of the double-entry voucher (kind 100): the voucher window with the attached
// table (CCkKjView, "记账凭证附表") in a second grid below the voucher, the two panes in
// one vertical splitter (250 over 300; maximised the voucher gets half the height less 5
// and at least a quarter). F6 and 43805 move the focus to the other pane; F2 in the table
// opens its sub-account picker; an amount typed on a multi-dimensional line takes the
// person to the table.

#include <memory>

#include "accounting/gui/voucher_child_frm.h"
#include "doubleentry/ck_kj_view.h"

class CGridWidget;
class QSplitter;

class CCkpzChild : public CQvzwpzChild {
  Q_OBJECT
 public:
  static constexpr int kSwitchPaneCommand = 43805;
  static constexpr int kNextPaneCommand = 57680;

  CCkpzChild(CQvDoc& document, CForthView* view, QWidget* parent = nullptr);
  /// With the attached table of a deriving module (a CCkKjView of its own class).
  CCkpzChild(CQvDoc& document, CForthView* view, std::unique_ptr<CCkKjView> attached, QWidget* parent = nullptr);

  [[nodiscard]] CGridWidget* AttachedGrid() const { return attachedGrid_; }
  [[nodiscard]] CCkKjView* AttachedView() const { return attached_; }
  [[nodiscard]] QSplitter* Panes() const;

  /// The other pane (43805, 57680), the table's picker while the table has the focus,
  /// then the voucher window's commands.
  bool OnCommand(int commandId) override;
  [[nodiscard]] bool TakesCommand(int commandId) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitPanes();

  CCkKjView* attached_ = nullptr;
  CGridWidget* attachedGrid_ = nullptr;
};
