#include "foundation/heap_policy.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Allocates `count` blocks of 1 MiB, touching every page of each when `touch`, and frees them.
void TakeAndFree(std::size_t count, bool touch) {
  std::vector<char*> blocks;
  blocks.reserve(count);  // nothing of the test's own between the blocks
  for (std::size_t i = 0; i < count; ++i) {
    auto* block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    for (std::size_t at = 0; at < (touch ? kBlock : 1); at += 4096) static_cast<volatile char*>(block)[at] = 1;
    blocks.push_back(block);
  }
  for (char* block : blocks) std::free(block);
}

#if defined(QV_SANITIZED)
TEST(HeapPolicy, FreedMemoryIsTakenAgainWithoutFreshPages) { GTEST_SKIP() << "the sanitizer keeps its own heap"; }
#else
// A window's memory (here 96 MiB, more than the C library ever keeps by itself) is freed when
// it closes; the next window takes it again without a page fault for each page, and what
// is kept stays within the bound.
TEST(HeapPolicy, FreedMemoryIsTakenAgainWithoutFreshPages) {
  ASSERT_TRUE(qvheap::KeepFreedMemory());
  const std::size_t blocks = 96;
  TakeAndFree(blocks, true);
  const long before = MinorFaults();
  TakeAndFree(blocks, true);
  const long fresh = MinorFaults() - before;
  const long pages = static_cast<long>(blocks * kBlock / 4096);
  EXPECT_LT(fresh, pages / 20) << fresh << " page faults for " << pages << " pages taken again";

  // More than the bound freed at once: the heap gives it back and keeps less than the bound.
  TakeAndFree(qvheap::kKeptFreeBytes / kBlock + 32, false);
  EXPECT_LT(mallinfo2().fordblks, qvheap::kKeptFreeBytes);
}
#endif

}  // namespace
