#pragma once
// Waited work run on a thread of its own while the calling thread waits, as under the
// program's wait box: for tests and benches of work whose memory or locks belong to the
// thread that does it.

#include <exception>
#include <functional>
#include <thread>
#include <utility>

#include "foundation/work_watch.h"

namespace qvtest {

/// Runs work(watch) on a new thread; meanwhile (when given) runs here, as a person at the
/// box does; returns once the work has ended, rethrowing what it threw.
inline void RunWorkOnAThread(const qvwork::Work& work, qvwork::WorkWatch& watch,
                             const std::function<void(qvwork::WorkWatch&)>& meanwhile = {}) {
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      work(watch);
    } catch (...) {
      error = std::current_exception();
    }
  });
  if (meanwhile) meanwhile(watch);
  worker.join();
  if (error) std::rethrow_exception(error);
}

/// While it lives, waited work runs on a thread of its own (RunWorkOnAThread, a watch of
/// its own); the runner before comes back at the end.
class ScopedThreadRunner {
 public:
  ScopedThreadRunner()
      : previous_(qvwork::SetWaitRunner([](const std::string&, const qvwork::Work& work) {
          qvwork::WorkWatch watch;
          RunWorkOnAThread(work, watch);
        })) {}
  ~ScopedThreadRunner() { (void)qvwork::SetWaitRunner(std::move(previous_)); }
  ScopedThreadRunner(const ScopedThreadRunner&) = delete;
  ScopedThreadRunner& operator=(const ScopedThreadRunner&) = delete;

 private:
  qvwork::WaitRunner previous_;
};

}  // namespace qvtest
