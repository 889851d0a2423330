#include "foundation/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace qvheap {
namespace {

// The main heap's break when the policy was set (0 before), and the break the last marking
// saw: the heap from the first to the second is marked for large pages.
std::atomic<std::uintptr_t> markedFrom{0};
std::atomic<std::uintptr_t> markedTo{0};

// Whether KeepFreedMemory set the policy, and the pieces of work under way (WorkMemory).
std::atomic<bool> policySet{false};
std::mutex workMutex;
int worksUnderWay = 0;

#if defined(__GLIBC__) && !defined(QV_SANITIZED)
// What the heaps keep free at their top, and how much more a heap grows by than it needs.
// (The C library reads these on every thread without a lock, as it changes them itself.)
void SetKeptAndGrowth(std::size_t kept, std::size_t growth) {
  (void)mallopt(M_TRIM_THRESHOLD, static_cast<int>(kept));
  (void)mallopt(M_TOP_PAD, static_cast<int>(growth));
}
#endif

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
  // small pages.
  const auto now = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::uintptr_t unset = 0;
  if (markedFrom.compare_exchange_strong(unset, now, std::memory_order_relaxed))
    markedTo.store(now, std::memory_order_relaxed);
  // A block of half the mapping size grows the heap now, by it and the pad; freed, it
  // stays at the top (below what is kept), untouched, for what comes. (Held through a
  // volatile pointer: the compiler may not drop the pair.)
  void* volatile grown = std::malloc(kOwnMappingBytes / 2);
  std::free(grown);
  AdviseLargePages();
  policySet.store(true, std::memory_order_relaxed);
  return true;
#else
  return false;
#endif
}

WorkMemory::WorkMemory() {
#if defined(__GLIBC__) && !defined(QV_SANITIZED)
  const std::lock_guard lock(workMutex);
  // A thread's heap gives back what is freed at its top, and each whole heap of it (at
  // most 64 MiB) once free, only while the kept bound is below its size and the growth
  // below what it has free: so both are small while the work runs.
  if (worksUnderWay++ == 0 && policySet.load(std::memory_order_relaxed))
    SetKeptAndGrowth(kWorkKeptBytes, kWorkGrowthBytes);
#endif
}

WorkMemory::~WorkMemory() {
#if defined(__GLIBC__) && !defined(QV_SANITIZED)
  const std::lock_guard lock(workMutex);
  if (--worksUnderWay > 0) return;
  // Every heap: its free pages back to the system, the main heap's top too (a thread's
  // heap gave back its top as it was freed).
  (void)malloc_trim(0);
  if (policySet.load(std::memory_order_relaxed)) SetKeptAndGrowth(kKeptFreeBytes, kGrowthBytes);
#endif
}

void AdviseLargePages() {
#if defined(__GLIBC__) && !defined(QV_SANITIZED)
  const std::uintptr_t from = markedFrom.load(std::memory_order_relaxed);
  if (from == 0) return;
  std::uintptr_t seen = markedTo.load(std::memory_order_relaxed);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));  // the break as last set: no system call
  if (end == seen) return;
  if (!markedTo.compare_exchange_strong(seen, end, std::memory_order_relaxed)) return;  // another thread marks it
  if (end <= from) return;
  // The whole marked stretch again, not only what was added: a heap that gave memory back
  // and grew again lost the mark on what it took anew. Marking what is marked costs
  // nothing, and the heap grows kGrowthBytes at a time, so this is rare.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = from & ~(page - 1);
  // A refusal (no large pages in this system) leaves the memory as it was.
  (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace qvheap
