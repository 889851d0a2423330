#pragma once
// Memory asked of the system starting on a large page (2 MiB on x86-64), for the books'
// lists of megabytes that are read at random: a pass over them then costs a few page
// faults and address look-ups instead of one for every 4 KiB. Linux only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qvbooks {

/// A large page of x86-64.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

#if defined(__linux__)

/// `bytes` of fresh zeroed memory mapped from the system, starting on a large page; what
/// the alignment left before and after goes back at once. Given back with
/// `munmap(block, bytes)`. Throws std::bad_alloc when the system has none.
inline void* MapOnLargePage(std::size_t bytes) {
  void* mapped = ::mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t block = (start + kLargePage - 1) / kLargePage * kLargePage;
  if (block > start) (void)::munmap(mapped, block - start);
  (void)::munmap(reinterpret_cast<void*>(block + bytes), start + kLargePage - block);
  return reinterpret_cast<void*>(block);
}

/// Asks for large pages over the block when it spans `from` bytes or more. Only advice:
/// without large pages the memory is the same, in small ones.
inline void AdviseLargePages(void* block, std::size_t bytes, std::size_t from) {
#if defined(MADV_HUGEPAGE)
  if (bytes >= from) (void)::madvise(block, bytes, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
  (void)from;
#endif
}

/// The call PopulateForWrite makes to the system, 0 when it was done: null for the
/// system's own (madvise). Tests put one in its place that refuses as the system may (no
/// memory to spare at that moment).
using PopulateCall = int (*)(void* block, std::size_t bytes);
inline std::atomic<PopulateCall>& PopulateCallInPlace() {
  static std::atomic<PopulateCall> call{nullptr};
  return call;
}

/// Makes the pages of [block, block + bytes) the program's now, in one call to the
/// system, for memory about to be written: each page touched for the first time would
/// otherwise cost a page fault of its own (on a virtual machine, a trip to the host). The
/// memory is the same as if it were written. Only advice: false (nothing done) where the
/// system does not offer it or refuses it this time.
inline bool PopulateForWrite(void* block, std::size_t bytes) {
  if (bytes == 0) return true;
  if (const PopulateCall call = PopulateCallInPlace().load(std::memory_order_relaxed)) return call(block, bytes) == 0;
#if defined(MADV_POPULATE_WRITE)
  return ::madvise(block, bytes, MADV_POPULATE_WRITE) == 0;
#else
  (void)block;
  return false;
#endif
}

#endif

}  // namespace qvbooks
