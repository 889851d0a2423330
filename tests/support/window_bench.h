#pragma once
// A main window for a module's document windows, as the program's main window holds
// them: its menu bar shows the current document window's menus, the document windows
// open in its area, and the frame host is installed for the bench's lifetime. A test
// opens a document from its template; the window that comes up is Host().FrameOf(doc),
// and a person's commands reach it through the bar (menu_input.h) or its keys.

#include <QMdiArea>
#include <Qt>
#include <QMenuBar>
#include <QSize>
#include <QWidget>

#include "docframe/gui/form_frame_host.h"

class CFormChildFrm;

namespace qvtest {

class WindowBench {
 public:
  explicit WindowBench(QSize size = {1000, 640});
  ~WindowBench();
  WindowBench(const WindowBench&) = delete;
  WindowBench& operator=(const WindowBench&) = delete;

  [[nodiscard]] QWidget& Window() { return window_; }
  [[nodiscard]] QMenuBar* Bar() const { return bar_; }
  [[nodiscard]] QMdiArea* Area() const { return area_; }
  [[nodiscard]] CFormFrameHost& Host() { return host_; }

  /// A key as a person presses it in the document window: the window made the active
  /// one, the key on its widget with the focus (the window's grid when the focus is
  /// elsewhere); what it opens modally runs inside (when_shown.h).
  void PressKey(QWidget* documentWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  /// A right click on the cell with the caret in the window's grid, and a click on the
  /// entry of the command in the menu that comes up; false when it is missing or greyed.
  bool ContextCommandAtCaret(CFormChildFrm* documentWindow, int commandId);
  /// The window's own close key (Ctrl+F4); true when the window is gone or hidden.
  bool CloseWithKey(QWidget* documentWindow);

 private:
  QWidget window_;
  QMenuBar* bar_;
  QMdiArea* area_;
  CFormFrameHost host_;
};

}  // namespace qvtest
