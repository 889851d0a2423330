#include "foundation/work_watch.h"

#include <algorithm>
#include <utility>

namespace qvwork {

namespace {

WaitRunner& InstalledRunner() {
  static WaitRunner runner;
  return runner;
}

}  // namespace

void WorkWatch::Progress(int percent) { percent_.store(std::clamp(percent, 0, 100), std::memory_order_relaxed); }

void RunWaited(const std::string& text, const Work& work) {
  // Copied: the work may end the runner's installation (a program ending meanwhile).
  const WaitRunner runner = InstalledRunner();
  if (runner) {
    runner(text, work);
    return;
  }
  WorkWatch watch;
  work(watch);
}

WaitRunner SetWaitRunner(WaitRunner runner) { return std::exchange(InstalledRunner(), std::move(runner)); }

}  // namespace qvwork
