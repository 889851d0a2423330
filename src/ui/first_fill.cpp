#include "ui/first_fill.h"

#include <QPointer>
#include <QWidget>

#include "ui/deferred_work.h"
#include "ui/x11_display.h"

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

namespace qvui {

namespace {

#if QT_CONFIG(xcb)
// One channel of `fill` in the bits `mask` holds it in.
unsigned long Channel(int value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long most = mask >> shift;
  return ((static_cast<unsigned long>(value) * most + 127) / 255) << shift;
}
#endif

// The X server fills a window's exposed parts with its background colour itself, before
// and without any painting of the program's. The colour's pixel is worked out from the
// screen's true-colour visual, without asking the server.
void FillOnDisplay(QWidget& window, const QColor& fill) {
#if QT_CONFIG(xcb)
  Display* display = X11Display();
  if (display == nullptr) return;
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  if (visual == nullptr || visual->c_class != TrueColor) return;
  const unsigned long pixel = Channel(fill.red(), visual->red_mask) | Channel(fill.green(), visual->green_mask) |
                              Channel(fill.blue(), visual->blue_mask);
  XSetWindowBackground(display, static_cast<Window>(window.winId()), pixel);
  // Ahead of the request that maps the window, which Qt sends on its own connection.
  XFlush(display);
#else
  (void)window;
  (void)fill;
#endif
}

// Gives the window back the background Qt makes it with (none: what the program paints
// stays until it paints again, so a resize does not flash the fill colour).
void StopFillOnDisplay(QWidget& window) {
#if QT_CONFIG(xcb)
  Display* display = X11Display();
  if (display == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return;
  XSetWindowBackgroundPixmap(display, static_cast<Window>(window.winId()), None);
  XFlush(display);
#else
  (void)window;
#endif
}

}  // namespace

void PaintAfterFirstDialog(QWidget& window, const QColor& fill) {
  FillOnDisplay(window, fill);
  window.setUpdatesEnabled(false);
  QPointer<QWidget> held = &window;
  AfterFirstDialogPainted([held] {
    if (!held) return;
    held->setUpdatesEnabled(true);
    StopFillOnDisplay(*held);
  });
}

}  // namespace qvui
