#pragma once
// The loop of a test that races the program against another process (a swapper, a killer,
// another writer). What such a test asserts are the invariants, checked after every round
// and at the end: how often each side of the race won depends on the machine's load and
// is never asserted. That each side was met at all is: the loop goes on until it has
// been, within a minute; a run where both were met in the fixed rounds returns at once.

#include <chrono>

namespace qvtest {

/// How long a race loop may go on looking for a side of the race it has not met yet.
inline constexpr std::chrono::seconds kRaceDeadline{60};

/// Runs round() `always` times, however slow the machine, then again while `met()` is
/// false and the deadline (from the first round) has not passed. Returns met() at the
/// end: false only when a side of the race was not met within the deadline.
template <typename Round, typename Met>
[[nodiscard]] bool RaceRounds(int always, Round&& round, Met&& met) {
  const auto deadline = std::chrono::steady_clock::now() + kRaceDeadline;
  for (int n = 0; n < always; ++n) round();
  while (!met() && std::chrono::steady_clock::now() < deadline) round();
  return met();
}

}  // namespace qvtest
