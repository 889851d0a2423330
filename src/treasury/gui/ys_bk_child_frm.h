#pragma once
// The window of the slip card (kind 237): the month list of direct-payment slips
// (CYsBkListView, a sixth of the width) beside the card form (CYsBkFrmView) in one
// splitter; the focus goes to the form. Delete, Ctrl+X, C, V, Z, Insert and Shift+Insert
// reach the form's edit controls instead of the window's commands.

#include "docframe/gui/form_child_frm.h"

class CYsBkDoc;
class CYsBkFrmView;
class CYsBkListView;
class QSplitter;

class CYsBkChildFrm : public CFormChildFrm {
  Q_OBJECT
 public:
  CYsBkChildFrm(CYsBkDoc& document, CForthView* view, QWidget* parent = nullptr);

  [[nodiscard]] CYsBkListView* List() const { return list_; }
  [[nodiscard]] CYsBkFrmView* Form() const { return form_; }
  [[nodiscard]] QSplitter* Panes() const { return panes_; }

  /// The editing keys an edit control of the form keeps for itself (Delete; Ctrl with X,
  /// C, V, Z or Insert; Shift+Insert).
  [[nodiscard]] static bool IsEditKey(int key, Qt::KeyboardModifiers modifiers);

  /// Save through the form; print, preview and overlay print of the card with its values;
  /// the list's delete; 重新读取 (F5) after the save question: the slip chosen in the list
  /// read again (a new slip as it was made); then the frame's.
  bool OnCommand(int commandId) override;
  [[nodiscard]] bool TakesCommand(int commandId) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillPanes();

  CYsBkDoc* card_;
  QSplitter* panes_;
  CYsBkListView* list_;
  CYsBkFrmView* form_;
};

namespace qvtreasury::gui {
/// Installs the frame class "CYsBkChildFrm".
void InstallSlipCardWindows();
}  // namespace qvtreasury::gui
