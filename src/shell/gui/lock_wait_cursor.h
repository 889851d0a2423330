#pragma once
// The busy cursor while the program waits for another program's lock on a database
// file: shown the moment a wait begins (nothing flickers when no lock is met), taken
// away when the wait ends in vain (before the refusal is told) or when the object goes.
// Objects nest; each passes the news on to the one made before it.

#include <functional>

class CLockWaitCursor {
 public:
  CLockWaitCursor();
  ~CLockWaitCursor();
  CLockWaitCursor(const CLockWaitCursor&) = delete;
  CLockWaitCursor& operator=(const CLockWaitCursor&) = delete;

 private:
  void Waiting(bool waiting);

  std::function<void(bool)> previous_;
  bool shown_ = false;
};
