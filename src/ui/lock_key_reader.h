#pragma once
// Reads the state of Caps Lock and Num Lock from the platform: on X11 the keyboard's
// XKB indicators ("Caps Lock", "Num Lock"); on any other platform (offscreen, Wayland
// without X11) the state is unknown.

#include "ui/logic/lock_keys.h"

namespace qvui {

[[nodiscard]] LockKeys ReadLockKeys();

}  // namespace qvui
