#include "foundation/thread_start.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <new>
#include <system_error>

namespace qvthreads {

namespace {

// The refusals a test asked for: the starts first .. last (counted from the scope's
// beginning) fail; none while `active` is false.
struct Refusals {
  std::atomic<bool> active{false};
  std::atomic<int> asked{0};
  std::atomic<int> first{0};
  std::atomic<int> last{0};
};

Refusals& TestRefusals() {
  static Refusals refusals;
  return refusals;
}

// Raises what std::thread raises when the system has no thread to give (EAGAIN).
void RefuseWhenAsked() {
  Refusals& r = TestRefusals();
  if (!r.active.load(std::memory_order_acquire)) return;
  const int n = r.asked.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n >= r.first.load(std::memory_order_relaxed) && n <= r.last.load(std::memory_order_relaxed))
    throw std::system_error(EAGAIN, std::generic_category(), "thread refused for a test");
}

}  // namespace

int UsableProcessors() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  if (::sched_getaffinity(0, sizeof usable, &usable) == 0) return std::max(1, CPU_COUNT(&usable));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::thread TryStart(const std::function<void()>& work) {
  try {
    RefuseWhenAsked();
    // The thread takes a copy: on a refusal the caller's work is still whole.
    return std::thread(work);
  } catch (const std::system_error&) {
    return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
}

ScopedRefusedStarts::ScopedRefusedStarts(int first, int count) {
  Refusals& r = TestRefusals();
  r.asked.store(0, std::memory_order_relaxed);
  r.first.store(first, std::memory_order_relaxed);
  r.last.store(count > INT_MAX - first ? INT_MAX : first + count - 1, std::memory_order_relaxed);
  r.active.store(true, std::memory_order_release);
}

ScopedRefusedStarts::~ScopedRefusedStarts() { TestRefusals().active.store(false, std::memory_order_release); }

int ScopedRefusedStarts::Asked() const { return TestRefusals().asked.load(std::memory_order_relaxed); }

}  // namespace qvthreads
