#pragma once
// An allocator for lists of megabytes that are read and written at random (the hash of
// the account-days of a reading): their memory is asked of the system in large pages where
// it offers them, so that a pass over them costs a few page faults and address lookups
// instead of one for every 4 KiB, and given back to it as soon as they are let go. A list
// is written whole as soon as it is made (a hash filled with empty slots): from a few
// pages on, its pages are made the program's in one call to the system, not by a page
// fault each. Small lists are allocated as usual (the heap keeps their memory for the next
// ones).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "books/large_pages.h"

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
    if (bytes < kMapped) return static_cast<T*>(::operator new(bytes));
    const std::size_t size = RoundedUp(bytes);
#if defined(__linux__)
    // Straight from the system, so that a list let go gives its memory back at once: the
    // heap would keep it for later, still counted as the program's.
    if (size < kLargePagesFrom) {
      void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (block == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(block);
    }
    void* block = MapOnLargePage(size);
    AdviseLargePages(block, size, kLargePagesFrom);
    (void)PopulateForWrite(block, size);
    return static_cast<T*>(block);
#else
    void* block = std::aligned_alloc(kPage, (size + kPage - 1) / kPage * kPage);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
#endif
  }

  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kMapped)
      ::operator delete(p);
    else
#if defined(__linux__)
      (void)::munmap(p, RoundedUp(n * sizeof(T)));
#else
      std::free(p);
#endif
  }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr std::size_t kPage = kLargePage;
  // From 64 KiB: below, the heap's memory is mostly touched already.
  static constexpr std::size_t kMapped = std::size_t{64} << 10;
  // A hash is filled whole at once and sized in powers of two: from one large page on, it
  // takes whole large pages.
  static constexpr std::size_t kLargePagesFrom = kPage;
  static std::size_t RoundedUp(std::size_t bytes) {
    const std::size_t unit = bytes >= kLargePagesFrom ? kPage : kSmallPage;
    return (bytes + unit - 1) / unit * unit;
  }
  static constexpr std::size_t kSmallPage = 4096;
};

}  // namespace qvbooks
