#include "ui/logic/lock_keys.h"

namespace qvui {

LockPaneTexts LockPaneTextsOf(const LockKeys& keys) {
  return {keys.caps == LockState::On ? "CAP" : "", keys.num == LockState::On ? "NUM" : ""};
}

}  // namespace qvui
