#pragma once
// Work of seconds a person waits for (the compaction of a year file): it runs on a thread
// of its own while the interface shows the program's wait box, with how far the work is
// and "取消", and the windows go on painting. The interface installs the runner
// (qvui::WaitedWorkRunner, kept by the program from start to end); without one (tools,
// headless tests) the work runs on the calling thread and nobody stops it.
//
//   qvwork::RunWaited("正在整理……", [&](qvwork::WorkWatch& watch) {
//     ... watch.Progress(40); if (watch.StopRequested()) return; ...
//   });
//
// The work reaches nothing of the interface: no message, no question, no window, no
// database object the interface uses. It leaves its outcome to the caller, who tells the
// person once RunWaited has returned.

#include <atomic>
#include <functional>
#include <string>

namespace qvwork {

/// What the work and the person waiting for it share. Every function may be called from
/// either thread.
class WorkWatch {
 public:
  /// How far the work is, 0 to 100 (a value outside is brought within).
  void Progress(int percent);
  [[nodiscard]] int Percent() const { return percent_.load(std::memory_order_relaxed); }
  /// The person asks the work to stop (the wait box's 取消).
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  /// True once the person asked the work to stop: the work ends as soon as it can and
  /// leaves what it has not yet changed as it was.
  [[nodiscard]] bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> percent_{0};
  std::atomic<bool> stop_{false};
};

using Work = std::function<void(WorkWatch&)>;
/// Runs work while the person waits (text: what the wait box says) and returns once it has
/// ended; what the work raised is raised here again.
using WaitRunner = std::function<void(const std::string& text, const Work& work)>;

/// Runs work through the installed runner, or on the calling thread without one.
void RunWaited(const std::string& text, const Work& work);

/// Installs the runner (an empty one: the work runs on the calling thread); returns the
/// one installed before. Installed and used on the interface thread.
WaitRunner SetWaitRunner(WaitRunner runner);

}  // namespace qvwork
