#pragma once
// The windows go on while the program waits for the database: for the life of the
// object, a wait for another program's lock and a watched statement (a maintainer's own
// statement) give the interface its turn (CQvDatabase::SetEventPump). A turn paints the
// windows and runs their timers; the person's input waits for the end of the statement,
// unless a wait box that offers "取消" shows (it is modal, so input reaches only it).
// No window closes at the window system's word during a turn.
// The program keeps one from start-up to shut-down (CQvAppRunner).

#include <functional>

namespace qvui {

class DatabaseEventPump {
 public:
  DatabaseEventPump();
  ~DatabaseEventPump();
  DatabaseEventPump(const DatabaseEventPump&) = delete;
  DatabaseEventPump& operator=(const DatabaseEventPump&) = delete;

 private:
  std::function<void()> previous_;
};

}  // namespace qvui
