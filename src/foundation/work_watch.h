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
// person once RunWaited has returned; a question it cannot leave to the end (a row the
// file refuses: go on or stop?) goes to the interface's thread through
// WorkWatch::OnInterface, the work waiting for the answer.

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
  /// The work waits for another program's lock of a file, and has waited a while
  /// (CQvDatabase::kLongLockWaitMs): the box says so until it is told false.
  void SetWaitingForOther(bool waiting) { waiting_.store(waiting, std::memory_order_relaxed); }
  [[nodiscard]] bool WaitingForOther() const { return waiting_.load(std::memory_order_relaxed); }

  /// Runs task on the interface's thread (a question to the person, a message, a use of
  /// the interface's database objects) and returns once it has run; the work waits
  /// meanwhile. Where no runner dispatches (the work runs on the interface's thread, or
  /// no interface), task runs at once on the calling thread. Called by the work.
  void OnInterface(const std::function<void()>& task) const {
    if (dispatch_) dispatch_(task);
    else task();
  }
  /// Installed by the runner before the work starts: how a task reaches the interface's
  /// thread, returning once it has run there.
  void SetDispatcher(std::function<void(const std::function<void()>&)> dispatch) { dispatch_ = std::move(dispatch); }

 private:
  std::function<void(const std::function<void()>&)> dispatch_;
  std::atomic<int> percent_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> waiting_{false};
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
