#pragma once
// The window of the fixed-asset cards (kind 111): the document window with the list of
// the cards (120 wide) beside the entry form (662) in one splitter. Printing prints the
// card of the form with its values; F6 and 43713 move the focus to the other pane.

#include "docframe/gui/form_child_frm.h"

class CAstCardDoc;
class CAstCardListView;
class CAstCardFrmView;
class QSplitter;

class CAstCardChildFrm : public CFormChildFrm {
  Q_OBJECT
 public:
  static constexpr int kOtherPaneCommand = 43713;
  CAstCardChildFrm(CAstCardDoc& document, CForthView* view, QWidget* parent = nullptr);

  [[nodiscard]] CAstCardListView* List() const { return list_; }
  [[nodiscard]] CAstCardFrmView* Form() const { return form_; }
  [[nodiscard]] QSplitter* Panes() const { return panes_; }

  /// The panes' commands first (print with the values, save through the form, the
  /// other pane), then the frame's.
  bool OnCommand(int commandId) override;
  [[nodiscard]] bool TakesCommand(int commandId) const override;

 private:
  // The document's rows are loaded: the list and the form show them.
  void FillPanes();
  void OtherPane();

  CAstCardDoc* card_;
  QSplitter* panes_;
  CAstCardListView* list_;
  CAstCardFrmView* form_;
};

namespace qvde::gui {
/// Installs the frame class "CAstCardChildFrm" and the chart of accounts as the cards'
/// account chooser.
void InstallAssetCardWindows();
}  // namespace qvde::gui
