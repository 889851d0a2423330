#pragma once
// The X11 display the application shows on, for the few requests Qt has no call for
// (the keyboard's lock indicators, a window's background before it is mapped).

struct _XDisplay;  // Xlib's Display

namespace qvui {

/// The application's X11 display; null without an application object or when the
/// platform is not X11 (offscreen, Wayland).
_XDisplay* X11Display();

}  // namespace qvui
