#pragma once
// The window of the slip sheet: the month list of slips (CBkListView) above the sheet's
// grid, and the month box (1031) at the end of the tool bar. The list decides nothing
// itself: qvtreasury::SlipListPresenter does (entries, command states, the guard).

#include <QListWidget>
#include <string>
#include <vector>

#include "docframe/gui/form_child_frm.h"
#include "ui/window_command_target.h"

class CBkDoc;
class CBkView;
class QComboBox;

class CBkListView : public QListWidget, public CWindowCommandTarget {
  Q_OBJECT
 public:
  CBkListView(CBkDoc& document, CBkView& view, QWidget* parent = nullptr);

  /// Reads the month's slips again and selects the texts (the slip shown follows).
  void Refill(const std::vector<std::string>& select);
  /// Selects the last entry (the first display).
  void SelectLast();
  /// The selected texts in list order.
  [[nodiscard]] std::vector<std::string> SelectedTexts() const;
  /// The month box closed on an index (0 all months).
  void OnMonthChosen(int index);
  /// Runs a list command when it is allowed now.
  void RunCommand(int command);
  [[nodiscard]] bool IsCommandAllowed(int command) const;
  /// The window's keys whose commands the list's menu offers (Delete) act on the list
  /// while it has the focus.
  [[nodiscard]] bool TakesWindowCommand(int command) override;
  void RunWindowCommand(int command) override { RunCommand(command); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnSelectionChanged();
  void Select(const std::vector<std::string>& texts);
  void Follow();

  CBkDoc& doc_;
  CBkView& view_;
  std::vector<std::string> accepted_;
  bool filling_ = false;
};

class CBkChildFrm : public CFormChildFrm {
  Q_OBJECT
 public:
  static constexpr int kMonthBoxId = 1031;
  CBkChildFrm(CBkDoc& document, CBkView* view);

  [[nodiscard]] CBkListView* List() const { return list_; }
  [[nodiscard]] QComboBox* MonthBox() const { return month_; }

 private:
  // The choosers of F2 on cells whose choice is a window: units and other sub-account
  // items, bank accounts, accounting accounts.
  void PickFor(CBkDoc& doc, CBkView& view);

  CBkListView* list_;
  QComboBox* month_ = nullptr;
};

namespace qvtreasury::gui {
/// Installs the frame class "CBkChildFrm".
void InstallSlipSheetWindows();
}  // namespace qvtreasury::gui
