#pragma once
// The windows of the indicator documents: the head form of the kind above the grid, in a
// vertical splitter (CYsZbChildFrm0 form 921, CYsZbChildFrm1 form 922, CYsZbChildFrm2
// form 923). The head form's edits keep their own cut, copy, paste, undo and delete keys
// (a focused line edit takes those shortcuts before the window's).

#include "docframe/gui/form_child_frm.h"

class CYsZbDoc;
class CYsZbFormView;

class CYsZbChildFrm : public CFormChildFrm {
  Q_OBJECT
 public:
  /// `form` 921, 922 or 923; `formHeight` the head form's initial height.
  CYsZbChildFrm(CYsZbDoc& document, CForthView* view, int form, int formHeight, QWidget* parent = nullptr);

  [[nodiscard]] CYsZbFormView* HeadForm() const { return form_; }
  /// Print (57607) and print preview (57609) while the head form has the focus print the
  /// document as an official paper; everything else is the frame's.
  bool OnCommand(int commandId) override;

 private:
  CYsZbFormView* form_;
};

class CYsZbChildFrm0 : public CYsZbChildFrm {
  Q_OBJECT
 public:
  CYsZbChildFrm0(CYsZbDoc& document, CForthView* view) : CYsZbChildFrm(document, view, 921, 70) {}
};
class CYsZbChildFrm1 : public CYsZbChildFrm {
  Q_OBJECT
 public:
  CYsZbChildFrm1(CYsZbDoc& document, CForthView* view) : CYsZbChildFrm(document, view, 922, 145) {}
};
class CYsZbChildFrm2 : public CYsZbChildFrm {
  Q_OBJECT
 public:
  CYsZbChildFrm2(CYsZbDoc& document, CForthView* view) : CYsZbChildFrm(document, view, 923, 270) {}
};

namespace qvind::gui {
/// Installs the three frame classes, dialogs 924/925 and dialog 937.
void InstallIndicatorDocWindows();
}  // namespace qvind::gui
