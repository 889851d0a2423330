/*
 * Asks the X server whether each lock key's named indicator is lit, and returns the
 * default-constructed LockKeys when there is no X display to ask.
 */
#include "ui/lock_key_reader.h"

#include <QGuiApplication>

#include "ui/x11_display.h"

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace qvui {

namespace {

#if QT_CONFIG(xcb)
LockState NamedIndicator(Display* display, const char* name) {
  // True means look up only: a name the server has not interned yields None instead of a new atom.
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return LockState::Unknown;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return LockState::Unknown;
  return on ? LockState::On : LockState::Off;
}
#endif

}  // namespace

LockKeys ReadLockKeys() {
  LockKeys keys;
#if QT_CONFIG(xcb)
  Display* display = X11Display();
  if (display == nullptr) return keys;
  keys.caps = NamedIndicator(display, "Caps Lock");
  keys.num = NamedIndicator(display, "Num Lock");
#endif
  return keys;
}

}  // namespace qvui
