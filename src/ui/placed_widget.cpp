#include "ui/placed_widget.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <cmath>

#include "ui/x11_display.h"

#if QT_CONFIG(xcb)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace qvui {

namespace {

// The margins measured last, of whichever window: the frame a window about to show
// will get from the same window manager.
std::optional<QMargins>& LastMeasured() {
  static std::optional<QMargins> last;
  return last;
}

QMargins Scaled(const QMargins& m, qreal ratio) {
  if (ratio <= 0 || ratio == 1) return m;
  auto s = [ratio](int v) { return static_cast<int>(std::lround(v / ratio)); };
  return {s(m.left()), s(m.top()), s(m.right()), s(m.bottom())};
}

#if QT_CONFIG(xcb)
// The frame of a mapped X11 window in the display's pixels; nullopt while it is not
// viewable or cannot be asked about.
std::optional<QMargins> X11Margins(_XDisplay* display, Window window) {
  XWindowAttributes attrs;
  if (XGetWindowAttributes(display, window, &attrs) == 0 || attrs.map_state != IsViewable) return std::nullopt;
  // What the window manager says it draws around the window.
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (extents != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
      std::optional<QMargins> found;
      if (type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);  // left, right, top, bottom
        found = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                         static_cast<int>(v[3]));
      }
      XFree(data);
      if (found) return found;
    }
  }
  // Otherwise the window it was put into, the child of the root that holds it.
  Window top = window;
  for (int depth = 0; depth < 32; ++depth) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, top, &root, &parent, &children, &n) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) break;
    top = parent;
  }
  if (top == window) return QMargins();  // shown and not framed: no window manager frames it
  XWindowAttributes frame;
  if (XGetWindowAttributes(display, top, &frame) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = None;
  if (XTranslateCoordinates(display, window, top, 0, 0, &x, &y, &child) == 0) return std::nullopt;
  const int left = x + frame.border_width;
  const int topEdge = y + frame.border_width;
  return QMargins(left, topEdge, frame.width + 2 * frame.border_width - attrs.width - left,
                  frame.height + 2 * frame.border_width - attrs.height - topEdge);
}
#endif

}  // namespace

std::optional<QMargins> MeasuredFrameMargins(QWidget& window) {
  if (!window.isWindow() || !window.isVisible()) return std::nullopt;
#if QT_CONFIG(xcb)
  if (_XDisplay* display = X11Display()) {
    const WId id = window.internalWinId();
    if (id == 0) return std::nullopt;
    const std::optional<QMargins> m = X11Margins(display, static_cast<Window>(id));
    if (!m) return std::nullopt;
    return Scaled(*m, window.devicePixelRatioF());
  }
#endif
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

QMargins FrameMargins(QWidget& window) {
  if (const std::optional<QMargins> m = MeasuredFrameMargins(window)) {
    LastMeasured() = *m;
    return *m;
  }
  if (LastMeasured()) return *LastMeasured();
  if (QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr) {
    if (const std::optional<QMargins> m = MeasuredFrameMargins(*owner)) return *m;
  }
  return {};
}

}  // namespace qvui

QvRect QtPlacedWindow::ScreenRect() const {
  if (!widget_) return {};
  QRect r;
  if (widget_->isWindow())
    r = widget_->geometry().marginsAdded(qvui::FrameMargins(*widget_));
  else
    r = QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtPlacedWindow::MoveTo(const QvRect& rect) {
  if (!widget_) return;
  if (!widget_->isWindow()) {
    QPoint target(rect.left, rect.top);
    if (widget_->parentWidget()) target = widget_->parentWidget()->mapFromGlobal(target);
    widget_->move(target);
    const QSize size(rect.right - rect.left, rect.bottom - rect.top);
    if (size.isValid() && size != widget_->size()) widget_->resize(size);
    widget_->update();
    return;
  }
  const QMargins frame = qvui::FrameMargins(*widget_);
  const QPoint client(rect.left + frame.left(), rect.top + frame.top());
  if (widget_->testAttribute(Qt::WA_WState_Created)) {
    // Qt moves a made window by the frame it knows of (none before the window manager
    // has framed it): the offset takes that frame out again, so the client area lands
    // exactly at `client`.
    widget_->move(client + (widget_->pos() - widget_->geometry().topLeft()));
  } else {
    // A window not made yet is put with its frame at the point.
    widget_->move(rect.left, rect.top);
  }
  const QSize size(rect.right - rect.left - frame.left() - frame.right(),
                   rect.bottom - rect.top - frame.top() - frame.bottom());
  if (size.isValid() && size != widget_->size()) widget_->resize(size);
  widget_->update();
}

PlacedWindow* QtPlacedWindow::Parent() const {
  QWidget* p = widget_ ? widget_->parentWidget() : nullptr;
  if (!p) return nullptr;
  if (!parent_) parent_ = std::make_unique<QtPlacedWindow>();
  parent_->SetWidget(p->window());
  return parent_.get();
}

void AttachWindowPlaces(CWindowPlaces& places, QWidget* mainWindow) {
  static QtPlacedWindow main;
  main.SetWidget(mainWindow);
  if (mainWindow)
    places.m_pMainWindow = &main;
  else if (places.m_pMainWindow == &main)
    places.m_pMainWindow = nullptr;
  QStyle* style = mainWindow ? mainWindow->style() : QApplication::style();
  int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  places.m_metrics.frameWidth = frame;
  places.m_metrics.frameHeight = frame;
  places.m_metrics.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
  QScreen* sc = mainWindow && mainWindow->screen() ? mainWindow->screen() : QApplication::primaryScreen();
  places.m_metrics.screenHeight = sc ? sc->geometry().height() : 0;
}
