#pragma once
// The window of the slip sheet: the month list of slips (CBkListView) above the sheet's
// grid, and the month box (1031) at the end of the tool bar. The list is a list view of
// the framework (select all, invert, find, view modes, Ctrl-click, its keys); what the
// slip commands may do and where the selection may go qvtreasury::SlipListPresenter
// decides.

#include <string>
#include <vector>

#include "docframe/gui/form_child_frm.h"
#include "ui/qv_list_view.h"

class CBkDoc;
class CBkView;
class QComboBox;

class CBkListView : public CQvListView {
  Q_OBJECT
 public:
  CBkListView(CBkDoc& document, CBkView& view, QWidget* parent = nullptr);

  /// One column "单号"; the list shows in list mode after its first update.
  void GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) override;
  /// The month's slips by number, then "新单" (see the presenter); the selection kept
  /// where its rows are still listed. The sheet is not told.
  void LoadItems() override;
  /// Reads the month's slips again and selects the texts (the slip shown follows).
  void Refill(const std::vector<std::string>& select);
  /// Selects the last entry (the first display).
  void SelectLast();
  /// The selected texts in list order.
  [[nodiscard]] std::vector<std::string> SelectedTexts();
  /// The texts of the rows in list order.
  [[nodiscard]] std::vector<std::string> Texts() const;
  /// The month box closed on an index (0 all months).
  void OnMonthChosen(int index);
  /// Runs a slip command (print, review, cancel review, vouchers, delete) when it is
  /// allowed now.
  void RunCommand(int command);
  /// The slip commands before 剪切 (by the sheet's kind), and without new, open, modify,
  /// cut, copy and paste.
  void CustomizeContextMenu(QMenu* menu) override;
  /// The presenter's rules with the sheet's unsaved edits; other commands: the list's.
  bool IsCommandAllowed(int commandId) override;
  /// "真的要删除这 %d 张凭证吗？" over the selected slips.
  void OnDelete() override;
  bool OnCommand(int commandId) override;

 protected:
  bool AllowSelectionChange(const std::vector<SelectionStep>& steps) override;
  void OnSelectionAccepted() override { Follow(); }

 private:
  void Select(const std::vector<std::string>& texts);
  void Follow();

  CBkDoc& doc_;
  CBkView& view_;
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
