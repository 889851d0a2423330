#pragma once
// The windows go on while the program waits for the database: for the life of the
// object, a wait for another program's lock and a watched statement (a maintainer's own
// statement) give the interface its turn (CQvDatabase::SetEventPump). A turn paints the
// windows and runs their timers; the person's input waits for the end of the statement,
// unless a wait box that offers "取消" shows (it is modal, so input reaches only it).
// No window closes at the window system's word during a turn, nor during a turn of a
// wait nested in it.
// A lock wait that lasts (CQvDatabase::kLongLockWaitMs) shows the box "数据文件正被别的
// 程序使用，正在等待……" with "取消" (CQvDatabase::SetLongLockWait): the wait lasts until
// the lock is free or the person presses 取消; the box goes a moment after the wait ends.
// The program keeps one from start-up to shut-down (CQvAppRunner).

#include <QString>
#include <functional>
#include <memory>

namespace qvui {

/// What a wait box says while the work waits for another program's lock: the long wait's
/// own box, and the box of work run off the window (WaitedWorkRunner) alike.
[[nodiscard]] QString WaitingForOtherProgramText();

class DatabaseEventPump {
 public:
  DatabaseEventPump();
  ~DatabaseEventPump();
  DatabaseEventPump(const DatabaseEventPump&) = delete;
  DatabaseEventPump& operator=(const DatabaseEventPump&) = delete;

 private:
  class LongWaitBox;
  std::unique_ptr<LongWaitBox> box_;
  std::function<void()> previous_;
  std::function<bool()> previousLongWait_;
};

}  // namespace qvui
