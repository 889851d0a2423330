/*
 * Shows a window with a menu bar and an MDI area, installs a frame host that hands out both, and
 * sends a test's keys and context menu clicks to the document windows. The input methods make the
 * bench window active first and turn the event loop afterwards, so a command's direct effects can
 * be checked on return.
 */
#include "window_bench.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "docframe/frame_host.h"
#include "docframe/gui/form_child_frm.h"
#include "docframe/gui/grid_widget.h"
#include "docframe/module_api.h"
#include "menu_input.h"

namespace qvtest {

// The host's functions capture this and read area_ and bar_ when called, so the bench must outlive
// every use of the host. Both widgets are children of window_.
WindowBench::WindowBench(QSize size)
    : bar_(new QMenuBar(&window_)),
      area_(new QMdiArea(&window_)),
      host_([this] { return area_; }, [this] { return bar_; }) {
  auto* layout = new QVBoxLayout(&window_);
  layout->setMenuBar(bar_);
  layout->addWidget(area_);
  window_.resize(size);
  window_.show();
  (void)QTest::qWaitForWindowExposed(&window_);
  docframe::InstallFrameHost(&host_);
}

// Runs before the members are destroyed, so host_ is no longer installed when it goes.
WindowBench::~WindowBench() { docframe::InstallFrameHost(nullptr); }

void WindowBench::PressKey(QWidget* documentWindow, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QApplication::setActiveWindow(&window_);
  QWidget* focus = QApplication::focusWidget();
  // A focus already in the document window is kept, so the key reaches the field a test chose.
  if (focus == nullptr || (focus != documentWindow && !documentWindow->isAncestorOf(focus))) {
    // Where the window last had the focus, else its grid, else the window itself.
    focus = documentWindow->focusWidget();
    auto* frame = qobject_cast<CFormChildFrm*>(documentWindow);
    if ((focus == nullptr || !focus->isVisible()) && frame != nullptr && frame->Grid() != nullptr &&
        frame->Grid()->isVisible())
      focus = frame->Grid();
    // Reached with no visible widget when the window is no CFormChildFrm or its grid is missing or
    // hidden.
    if (focus == nullptr || !focus->isVisible()) focus = documentWindow;
    focus->setFocus(Qt::OtherFocusReason);
  }
  QTest::keyClick(focus, key, modifiers);
  QCoreApplication::processEvents();
}

bool WindowBench::ContextCommandAtCaret(CFormChildFrm* documentWindow, int commandId) {
  CGridWidget* grid = documentWindow->Grid();
  CForthView* view = grid != nullptr ? grid->View() : nullptr;
  if (view == nullptr) return false;
  QApplication::setActiveWindow(&window_);
  const qvdraw::Rect cell =
      view->GetCellRect(view->CurrentRow(), view->CurrentCol(), docframe::RegionName::TEXT, nullptr);
  // A point 4 pixels inside the cell's corner, with the horizontal scroll taken off: left 300
  // scrolled by 120 gives x 184. The top is used as it comes.
  const QPoint at(cell.left + 4 - grid->horizontalScrollBar()->value(), cell.top + 4);
  const bool clicked = ClickContextCommand(grid->viewport(), at, commandId);
  QCoreApplication::processEvents();
  return clicked;
}

bool WindowBench::CloseWithKey(QWidget* documentWindow) {
  // Closing may delete the window, and the QPointer then turns null instead of dangling.
  QPointer<QWidget> open(documentWindow);
  PressKey(documentWindow, Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Deleted and merely hidden both count as closed. A window that stays open, for instance behind
  // a refused close, gives false after 2 seconds.
  return QTest::qWaitFor([&open] { return open.isNull() || !open->isVisible(); }, 2000);
}

}  // namespace qvtest
