#pragma once
// The list of the fixed-asset cards of one account ("代码", "名称"), the left pane of the
// card window. Selecting one row shows its card in the form; Delete (43007, or the
// Delete key) removes the selected cards after a question, with right 30 only.

#include <functional>

#include "ui/qv_list_view.h"

class CAstCardDoc;

class CAstCardListView : public CQvListView {
  Q_OBJECT
 public:
  explicit CAstCardListView(CAstCardDoc& document, QWidget* parent = nullptr);

  void GetColumns(std::vector<int>& widths, std::vector<std::string>& headings) override;
  /// The document's cards; the row of its current card selected (without telling).
  void LoadItems() override;
  /// Without 43004, 43006, 43005, 57635, 57634, 57637.
  void CustomizeContextMenu(QMenu* menu) override;
  void GetIconIds(std::vector<int>& ids) override;
  /// 43007 needs right 30.
  bool IsCommandAllowed(int commandId) override;
  /// Deletes the selected cards (the document asks); one card deleted: the row at its
  /// place (the last when it was the last) is selected and shown.
  void OnDelete() override;
  /// Fills the rows again from the document.
  void Reload();

  /// Told when exactly one row is selected after a change of the selection.
  std::function<void(const std::string& code)> onCardSelected;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnSelectionChanged();
  CAstCardDoc& document_;
  bool filling_ = false;
};
