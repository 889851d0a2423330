#pragma once
// While an object lives, no window closes at the window system's word (its close button,
// a key of the window manager): a close would take documents and windows away whose code
// still waits on the stack (a statement's lock wait, work the person waits for). The wait
// box takes its close as 取消. Objects nest; the hold lasts while any lives.

namespace qvui {

class ScopedCloseHold {
 public:
  ScopedCloseHold();
  ~ScopedCloseHold();
  ScopedCloseHold(const ScopedCloseHold&) = delete;
  ScopedCloseHold& operator=(const ScopedCloseHold&) = delete;
};

}  // namespace qvui
