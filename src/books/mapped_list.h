#pragma once
// A list of plain values (copied byte by byte) for lists of many megabytes that grow as
// they are filled and are read and written at random (the account-days of a year's
// ledger): its memory is mapped straight from the system, in large pages where the system
// offers them, grows in place or is moved by the system's page tables (never copied
// value by value, and pages once touched stay touched). So a list made room for as the
// values come costs what its values take, whatever the number of values was guessed to
// be. The pages just ahead of the values are made the program's a stretch at a time, in
// one call to the system each, not by a page fault each as they are first written. A list
// let go leaves its memory for the next one (the largest one let go, one at a time), whose
// pages then need not be asked of the system again; any other goes back at once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "books/large_pages.h"

namespace qvbooks {

template <class T>
class MappedList {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved byte by byte");

 public:
  MappedList() = default;
  MappedList(MappedList&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        ready_(std::exchange(other.ready_, 0)),
        bytes_(std::exchange(other.bytes_, 0)) {}
  MappedList& operator=(MappedList&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      ready_ = std::exchange(other.ready_, 0);
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  MappedList(const MappedList&) = delete;
  MappedList& operator=(const MappedList&) = delete;
  ~MappedList() { Free(); }

  [[nodiscard]] T* data() { return data_; }
  [[nodiscard]] const T* data() const { return data_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] std::size_t capacity() const { return bytes_ / sizeof(T); }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& back() { return data_[size_ - 1]; }

  void push_back(const T& value) {
    // At or past ready_: AppendZeros and TakeSpare move size_ and the room without it.
    if (size_ >= ready_) MakeReady();
    data_[size_++] = value;
  }
  /// Room for `n` values (more is mapped only as the list grows past it).
  void reserve(std::size_t n) {
    if (n > capacity()) Grow(n);
  }
  /// An empty list takes the memory a list let go left (MappedList above) whole as its
  /// room, its pages already touched; nothing when there is none.
  void TakeSpare() {
#if defined(__linux__)
    if (data_ != nullptr) return;
    Spare& spare = TheSpare();
    const std::lock_guard<std::mutex> lock(spare.mutex);
    if (spare.block == nullptr) return;
    data_ = static_cast<T*>(std::exchange(spare.block, nullptr));
    bytes_ = std::exchange(spare.bytes, 0);
#endif
  }
  /// `n` more values, each of zero bytes.
  void AppendZeros(std::size_t n) {
    // None to append: an empty list has no memory, and memset may not be given its null.
    if (n == 0) return;
    reserve(size_ + n);
    std::memset(static_cast<void*>(data_ + size_), 0, n * sizeof(T));
    size_ += n;
    ready_ = std::max(ready_, size_);  // the zeros made these pages the program's
  }
  /// Drops the values from `n` on (a list never grows this way).
  void shrink(std::size_t n) {
    if (n < size_) size_ = n;
  }
  /// No values; the memory goes back to the system.
  void clear() {
    Free();
  }

  /// The first `done` values are no longer read (a list copied elsewhere from its front):
  /// the large pages they wholly cover go back to the system, and read as zeros if read
  /// again. The list stays as it is otherwise.
  void ReleaseFront(std::size_t done) noexcept {
#if defined(__linux__) && defined(MADV_DONTNEED)
    const auto begin = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t first = (begin + kPage - 1) / kPage * kPage;
    const std::uintptr_t last = (begin + done * sizeof(T)) / kPage * kPage;
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)done;
#endif
  }

 private:
  static constexpr std::size_t kPage = kLargePage;

  static std::size_t RoundedUp(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

  // Room for the value at size_: the list grown when it is full, and the pages of the
  // stretch ahead made the program's (all of the room where the system cannot do so).
  // A refusal of the system (no memory to spare at that moment, a system without the
  // advice) leaves the rest of this room to the page faults; the room the list grows into
  // next is asked for again.
  void MakeReady() {
    if (size_ == capacity()) Grow(size_ + 1);
    ready_ = capacity();
#if defined(__linux__)
    const std::size_t from = size_ * sizeof(T) / kSmallPage * kSmallPage;
    const std::size_t to = std::min(bytes_, (size_ * sizeof(T) + sizeof(T) + kAhead) / kSmallPage * kSmallPage);
    if (!PopulateForWrite(reinterpret_cast<char*>(data_) + from, to - from)) return;
    ready_ = to / sizeof(T);
#endif
  }
  static constexpr std::size_t kSmallPage = 4096;
  // The stretch made ready at once: 32 small pages (a large page where the list is in
  // large pages: the first of its pages brings all of it).
  static constexpr std::size_t kAhead = 32 * kSmallPage;

  // At least `n` values of room, and at least twice the room there was.
  void Grow(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
    std::size_t bytes = RoundedUp(n * sizeof(T));
    if (bytes < 2 * bytes_) bytes = 2 * bytes_;
#if defined(__linux__)
    if (data_ == nullptr) {
      data_ = static_cast<T*>(Map(bytes));
      bytes_ = bytes;
      return;
    }
    // In place when the addresses after the list are free, else moved to a new range of
    // addresses that starts on a large page (the pages move with their contents).
    void* grown = ::mremap(data_, bytes_, bytes, 0);
    if (grown == MAP_FAILED) {
      void* target = Map(bytes);
      grown = ::mremap(data_, bytes_, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
      if (grown == MAP_FAILED) {
        (void)::munmap(target, bytes);
        throw std::bad_alloc();
      }
    }
    data_ = static_cast<T*>(grown);
    bytes_ = bytes;
    Advise(data_, bytes_);
#else
    void* grown = std::realloc(data_, bytes);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    bytes_ = bytes;
#endif
  }

#if defined(__linux__)
  // The memory of the last list let go, kept for the next list (of whatever type: the
  // list of a reading is let go when the next reading is made): its pages, once touched,
  // are not asked of the system again. One at most, while it is not larger than kSpareMost.
  struct Spare {
    std::mutex mutex;
    void* block = nullptr;
    std::size_t bytes = 0;
  };
  static Spare& TheSpare() {
    static Spare* const spare = new Spare;  // never destroyed: lists may go as the program ends
    return *spare;
  }
  static constexpr std::size_t kSpareMost = std::size_t{256} << 20;

  // `bytes` (a multiple of kPage) starting on a large page: the spare memory when it is at
  // least that large (its pages beyond `bytes` go back), else fresh memory.
  static void* Map(std::size_t bytes) {
    {
      Spare& spare = TheSpare();
      const std::lock_guard<std::mutex> lock(spare.mutex);
      if (spare.block != nullptr && spare.bytes >= bytes) {
        void* block = std::exchange(spare.block, nullptr);
        if (spare.bytes > bytes) (void)::munmap(static_cast<char*>(block) + bytes, spare.bytes - bytes);
        spare.bytes = 0;
        return block;
      }
    }
    return MapFresh(bytes);
  }

  // `bytes` (a multiple of kPage) of fresh memory starting on a large page.
  static void* MapFresh(std::size_t bytes) {
    void* block = MapOnLargePage(bytes);
    Advise(block, bytes);
    return block;
  }

  // Large pages for a list of two of them or more: a pass over it then costs a few page
  // faults and address look-ups instead of one for every 4 KiB (read at random, the list
  // of a year's days took a third more time in small pages). Not for a smaller one, which
  // its last large page, taken whole at its first value, would make much larger.
  static void Advise(void* block, std::size_t bytes) { AdviseLargePages(block, bytes, kLargePagesFrom); }
  static constexpr std::size_t kLargePagesFrom = 4 * kPage;
#endif

  void Free() noexcept {
    if (data_ != nullptr) {
#if defined(__linux__)
      // Kept for the next list when it is larger than the spare there is, else given back.
      void* block = data_;
      std::size_t bytes = bytes_;
      if (bytes <= kSpareMost) {
        Spare& spare = TheSpare();
        const std::lock_guard<std::mutex> lock(spare.mutex);
        if (bytes > spare.bytes) {
          std::swap(block, spare.block);
          std::swap(bytes, spare.bytes);
        }
      }
      if (block != nullptr) (void)::munmap(block, bytes);
#else
      std::free(data_);
#endif
    }
    data_ = nullptr;
    size_ = 0;
    ready_ = 0;
    bytes_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  // The values up to ready_ have room whose pages are the program's (push_back needs no
  // more than a write below it).
  std::size_t ready_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace qvbooks
