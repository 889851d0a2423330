#include "ui/menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace qvui {
namespace {

constexpr const char* kFilterName = "qvMenuBarKeys";

// Makes the bar leave its keyboard mode as its own Escape does: the highlighted title goes
// and the widget that had the keyboard before gets it back.
void LeaveKeyboardMode(QMenuBar* bar, bool& leaving) {
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  leaving = true;
  QCoreApplication::sendEvent(bar, &escape);
  leaving = false;
  if (!bar->hasFocus()) return;
  // No widget had the keyboard before (the bar took it from nobody): the current document
  // window of the bar's main window takes it, else the window itself.
  auto* main = qobject_cast<QMainWindow*>(bar->window());
  auto* area = main != nullptr ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
  if (QMdiSubWindow* current = area != nullptr ? area->activeSubWindow() : nullptr) {
    QWidget* inside = current->focusWidget() != nullptr ? current->focusWidget() : current->widget();
    (inside != nullptr ? inside : current)->setFocus(Qt::OtherFocusReason);
  } else {
    bar->clearFocus();
  }
}

class MenuBarKeyFilter : public QObject {
 public:
  explicit MenuBarKeyFilter(QMenuBar* bar) : QObject(bar), bar_(bar) { setObjectName(kFilterName); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || watched != bar_ || leaving_) return false;
    // The bar keeps the keyboard only while it has the focus and no menu of it is open.
    if (!bar_->hasFocus() || QApplication::activePopupWidget() != nullptr) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (MenuBarKeepsKey(key)) return false;
    LeaveKeyboardMode(bar_, leaving_);
    // Before the shortcuts are matched (ShortcutOverride) the key now meets the widget that
    // has the keyboard again, a window key or the widget's own. A key delivered to the bar
    // without that step is handed on to that widget.
    if (type == QEvent::ShortcutOverride) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == bar_) return false;
    QKeyEvent again(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                    key.nativeModifiers(), key.text(), key.isAutoRepeat(), static_cast<quint16>(key.count()));
    QCoreApplication::sendEvent(focus, &again);
    return true;
  }

 private:
  QMenuBar* bar_;
  bool leaving_ = false;
};

}  // namespace

bool MenuBarKeepsKey(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: break;
  }
  if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
    case Qt::Key_Escape: return true;
    default: break;
  }
  // A menu letter: one printable character, typed plainly or with Alt.
  const QString text = key.text();
  return text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
}

void LetWindowKeysPassMenuBar(QMenuBar* bar) {
  if (bar == nullptr || bar->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly) != nullptr) return;
  bar->installEventFilter(new MenuBarKeyFilter(bar));
}

}  // namespace qvui
