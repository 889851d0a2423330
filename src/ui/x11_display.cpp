/*
 * Asks Qt's native interface for the Xlib display, and yields null in builds without the xcb
 * feature.
 */
#include "ui/x11_display.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

namespace qvui {

_XDisplay* X11Display() {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->display() : nullptr;
#else
  return nullptr;
#endif
}

}  // namespace qvui
