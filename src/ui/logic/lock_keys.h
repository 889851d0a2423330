#pragma once
// The Caps Lock and Num Lock panes of the status bars (main window, table and report
// windows): a pane names its lock, in Chinese, only while the lock is on. Where the
// platform cannot tell the state the pane stays empty rather than claim one.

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

/// The panes' texts while a lock is on.
inline constexpr const char* kCapsLockText = "大写";
inline constexpr const char* kNumLockText = "数字";

/// "大写" and "数字" for a lock that is on; "" for one that is off or unknown.
[[nodiscard]] LockPaneTexts LockPaneTextsOf(const LockKeys& keys);

}  // namespace qvui
