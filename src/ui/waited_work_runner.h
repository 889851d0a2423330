#pragma once
// The runner of work a person waits for (qvwork::RunWaited, foundation/work_watch.h): for
// the life of the object the work runs on a thread of its own while the program's wait
// box shows what it does, how far it is ("已完成 35％") and "取消", and the windows go on
// painting and running their timers. While the work waits for another program's lock
// (WorkWatch::SetWaitingForOther) the box says "数据文件正被别的程序使用，正在等待……", as
// the interface's own long waits do; 取消 then ends the wait. The box is modal, so the
// person's input reaches only it; no window closes at the window system's word
// meanwhile. 取消 (or Escape) asks the work to stop and says so in the box; the work
// decides what it can still take back.
// Where the system gives no thread the work runs on the interface thread under the box.
// The program keeps one from start-up to shut-down (CQvAppRunner).

#include "foundation/work_watch.h"

namespace qvui {

class WaitedWorkRunner {
 public:
  WaitedWorkRunner();
  ~WaitedWorkRunner();
  WaitedWorkRunner(const WaitedWorkRunner&) = delete;
  WaitedWorkRunner& operator=(const WaitedWorkRunner&) = delete;

  /// Runs work as the installed runner does (text: what the box says).
  static void Run(const std::string& text, const qvwork::Work& work);

 private:
  qvwork::WaitRunner previous_;
};

}  // namespace qvui
