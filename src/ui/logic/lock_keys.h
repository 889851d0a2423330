#pragma once
// The Caps Lock and Num Lock panes of the main window's status bar: a pane names its
// lock only while the lock is on. Where the platform cannot tell the state the pane
// stays empty rather than claim one.

#include <string>

namespace qvui {

enum class LockState { Unknown, Off, On };

struct LockKeys {
  LockState caps = LockState::Unknown;
  LockState num = LockState::Unknown;
};

struct LockPaneTexts {
  std::string caps;
  std::string num;
  bool operator==(const LockPaneTexts&) const = default;
};

/// "CAP" and "NUM" for a lock that is on; "" for one that is off or unknown.
[[nodiscard]] LockPaneTexts LockPaneTextsOf(const LockKeys& keys);

}  // namespace qvui
