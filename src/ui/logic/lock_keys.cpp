/*
 * Turns two lock states into pane texts; Off and Unknown both give "".
 */
#include "ui/logic/lock_keys.h"

namespace qvui {

LockPaneTexts LockPaneTextsOf(const LockKeys& keys) {
  return {keys.caps == LockState::On ? kCapsLockText : "", keys.num == LockState::On ? kNumLockText : ""};
}

}  // namespace qvui
