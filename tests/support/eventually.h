#pragma once
// Waiting for an effect in a test without an event loop (another process's writes seen in
// a file): looked at again and again, the thread given up between two looks, until the
// effect holds or the deadline has passed. A passing check returns the moment it holds.

#include <chrono>
#include <thread>

namespace qvtest {

/// Whether effect() held within `deadline` (looked at once more at its end).
template <typename Effect>
[[nodiscard]] bool Eventually(Effect&& effect, std::chrono::steady_clock::duration deadline = std::chrono::minutes(1)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!effect()) {
    if (std::chrono::steady_clock::now() > end) return effect();
    std::this_thread::yield();
  }
  return true;
}

}  // namespace qvtest
