#pragma once
// The left pane of the slip card window: the direct-payment slips of one business month
// ("单号", "制作", "复核", "会计凭证"), then "新单" for operators with right 61. Selecting
// one row loads that slip into the card; none or several leave the card empty and
// read-only. While the card holds unsaved edits the selection cannot move to another
// slip (the list's selection guard refuses and the former selection stays). Its commands
// overlay-print (all selected slips in one print run), review, cancel review, make
// vouchers from and delete the selected slips; what they may do is decided by
// qvtreasury::SlipListPresenter.

#include <string>
#include <vector>

#include "foundation/printing/print_job.h"
#include "ui/qv_list_view.h"

class CYsBkDoc;
class CYsBkFrmView;

class CYsBkListView : public CQvListView {
  Q_OBJECT
 public:
  explicit CYsBkListView(CYsBkDoc& document, QWidget* parent = nullptr);

  /// The form the selection loads (set once by the frame).
  void SetForm(CYsBkFrmView* form) { form_ = form; }

  void GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) override;
  /// The rows of the list filters (month, unprinted only, kind, unit), then "新单"; the
  /// rows selected before stay selected when they are still listed. The card is not
  /// told: callers that change the selection load the slip (LoadSelectedSlip).
  void LoadItems() override;
  /// Reloads and selects the texts (the card follows).
  void Reload(const std::vector<std::string>& select);
  /// The slip commands before 剪切, and without new, modify, open, cut, copy, paste;
  /// 44422 checked while print-on-save is on.
  void CustomizeContextMenu(QMenu* menu) override;
  /// Delete: right 61 and one row; print, review, vouchers: see the presenter, with the
  /// card's unsaved edits.
  bool IsCommandAllowed(int commandId) override;
  /// "真的要删除%s月份第%s号凭证吗？"; after a deletion the row at the same place (or the
  /// one before) is selected and loaded.
  void OnDelete() override;
  /// The slip commands (43125, 44403, 44404, 44409, 44422) first.
  bool OnCommand(int commandId) override;

  /// Loads the selected slip into the card: one stored slip, a new slip for "新单", an
  /// empty read-only card otherwise; then the form shows it.
  void LoadSelectedSlip();
  /// The image index of a row: 1 booked, 2 printed, 3 both, 0 neither.
  [[nodiscard]] int RowImage(int row) const;
  /// The first-column texts of the rows.
  [[nodiscard]] std::vector<std::string> Texts() const;
  [[nodiscard]] std::vector<std::string> Selected();

  /// Where overlay printing goes (the current printer in the program; tests write PDF).
  qvprint::PrintRequest printRequest{qvprint::PrintTarget::Direct, {}};

 protected:
  bool AllowSelectionChange(const std::vector<SelectionStep>& steps) override;
  void OnSelectionAccepted() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OverlayPrint();
  void ReviewSelected(bool cancel);
  void MakeVouchers();
  [[nodiscard]] bool HasChanges();

  CYsBkDoc& doc_;
  CYsBkFrmView* form_ = nullptr;
};
