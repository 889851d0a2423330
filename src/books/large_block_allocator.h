#pragma once
// An allocator for lists of many megabytes that are read and written at random (the
// account-days of a year's ledger): their memory is asked of the system in large pages
// where it offers them, so that a pass over them costs a few page faults and address
// lookups instead of one for every 4 KiB. Smaller lists are allocated as usual.

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qvbooks {

template <class T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  LargeBlockAllocator() noexcept = default;
  template <class U>
  explicit LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
    void* block = std::aligned_alloc(kPage, RoundedUp(bytes));
    if (block == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: without large pages the memory is the same, in small ones.
    (void)::madvise(block, RoundedUp(bytes), MADV_HUGEPAGE);
#endif
    return static_cast<T*>(block);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kLarge)
      ::operator delete(p);
    else
      std::free(p);
  }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr std::size_t kPage = std::size_t{2} << 20;  // a large page of x86-64
  static constexpr std::size_t kLarge = std::size_t{4} << 20;
  static std::size_t RoundedUp(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
};

}  // namespace qvbooks
