#include "foundation/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace qvheap {
namespace {

// The end of the main heap marked so far; 0 while the policy is not set.
std::atomic<std::uintptr_t> markedEnd{0};

}  // namespace

bool KeepFreedMemory() {
#if defined(__GLIBC__) && !defined(QV_SANITIZED)
  // Either setting also stops the C library from moving its thresholds by itself (it
  // raised them after a large block was freed, and so kept some windows' memory and not
  // others', depending on what the session had opened before).
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeBytes)) == 1;
  const bool padded = mallopt(M_TOP_PAD, static_cast<int>(kGrowthBytes)) == 1;
  if (!(mapped && trimmed && padded)) return false;
  // Marking starts at the heap's end as it stands; what was touched before stays in
  // small pages. A block just below the mapping size grows the heap now, by it and the
  // pad; freed, it stays at the top (below what is kept), untouched, for what comes.
  std::uintptr_t unmarked = 0;
  markedEnd.compare_exchange_strong(unmarked, reinterpret_cast<std::uintptr_t>(::sbrk(0)),
                                    std::memory_order_relaxed);
  std::free(std::malloc(kOwnMappingBytes / 2));
  AdviseLargePages();
  return true;
#else
  return false;
#endif
}

void AdviseLargePages() {
#if defined(__GLIBC__) && !defined(QV_SANITIZED)
  std::uintptr_t from = markedEnd.load(std::memory_order_relaxed);
  if (from == 0) return;
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));  // the break as last set: no system call
  if (end == from) return;
  if (end < from) {
    // The heap gave memory back: what stands is marked, growth from here on is not.
    markedEnd.compare_exchange_strong(from, end, std::memory_order_relaxed);
    return;
  }
  if (!markedEnd.compare_exchange_strong(from, end, std::memory_order_relaxed)) return;  // another thread marks it
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = from & ~(page - 1);
  // A refusal (no large pages in this system) leaves the memory as it was.
  (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace qvheap
