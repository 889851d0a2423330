#pragma once
// The window of a table document inside the main window: an MDI child holding the
// document's grid view (CGridWidget) above a status bar of three panes, the operator
// ("操作：" number "," name) and the caps-lock and num-lock panes, with the frame's keys
// Ctrl+S (save), Ctrl+F4 (close, the window's own key) and Ctrl+P (print).
//
// Closing the window closes the document (CQvDoc::OnFileClose: the save question first,
// a kept document keeps its window); the document's end then releases the window
// through the frame host, which deletes it later.

#include <QPointer>

#include "ui/qv_child_frm.h"

class CGridWidget;
class CQvDoc;
class CForthView;
class QLabel;
class QStatusBar;

class CFormChildFrm : public CQvChildFrm {
  Q_OBJECT

 public:
  /// Shows the document's view; the caller runs the view's OnInitialUpdate afterwards.
  CFormChildFrm(CQvDoc& document, CForthView* view, QWidget* parent = nullptr);
  ~CFormChildFrm() override;

  /// The document shown; null once the document has released the window.
  [[nodiscard]] CQvDoc* Document() const { return document_; }
  [[nodiscard]] CGridWidget* Grid() const { return grid_; }
  [[nodiscard]] QStatusBar* StatusBar() const { return status_; }
  [[nodiscard]] QLabel* OperatorPane() const { return operatorPane_; }
  [[nodiscard]] QLabel* CapsPane() const { return capsPane_; }
  [[nodiscard]] QLabel* NumPane() const { return numPane_; }

  /// The frame's commands: 57602 close, 57603 save, the grid's print commands. False
  /// for any other.
  bool OnCommand(int commandId) override;
  /// The document is closing: the window forgets it, hides and is deleted later.
  void Release();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdatePanes();

  CQvDoc* document_;
  CGridWidget* grid_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* operatorPane_ = nullptr;
  QLabel* capsPane_ = nullptr;
  QLabel* numPane_ = nullptr;
};
