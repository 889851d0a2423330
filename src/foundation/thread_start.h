#pragma once
// Threads started for work the calling thread could do as well (a table read in parts,
// the fonts read ahead): when the system refuses one more thread (the limit of processes
// of the user, no room for its stack in the address space), the work is not lost and the
// program does not end; the caller does it on its own thread.

#include <functional>
#include <thread>

namespace qvthreads {

/// A copy of `work` started on a thread of its own; an empty thread (not joinable) when
/// the system refuses one, and then `work` has not run and is the caller's to do. The
/// thread is the caller's to join before anything it uses goes.
[[nodiscard]] std::thread TryStart(const std::function<void()>& work);

/// The processors this process may run on (its affinity; the machine's where that cannot
/// be read), at least 1.
[[nodiscard]] int UsableProcessors();

/// For tests: while it lives, the starts from the `first`-th on (1 the next TryStart), `count`
/// of them, are refused as the system refuses a thread; the others start. Scopes do not nest.
class ScopedRefusedStarts {
 public:
  ScopedRefusedStarts(int first, int count);
  ~ScopedRefusedStarts();
  ScopedRefusedStarts(const ScopedRefusedStarts&) = delete;
  ScopedRefusedStarts& operator=(const ScopedRefusedStarts&) = delete;
  /// The starts asked for since the scope began, refused ones included.
  [[nodiscard]] int Asked() const;
};

}  // namespace qvthreads
