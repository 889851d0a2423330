#include "foundation/heap_policy.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

// The system's setting for large pages: "always", "madvise", "never", or "" where it has none.
std::string LargePagesSetting() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  std::getline(in, line);
  const std::size_t open = line.find('['), close = line.find(']');
  return open == std::string::npos || close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

// Whether the mapping holding `address` may take large pages, as the system reports it; -1
// where the report names no such mapping.
int LargePagesEligible(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> start >> dash >> end && dash == '-' && line.find(' ') > line.find('-')) {
      inside = start <= at && at < end;
      continue;
    }
    if (inside && line.rfind("THPeligible:", 0) == 0) return std::stoi(line.substr(12));
  }
  return -1;
}

// The heap's memory grown after the policy is set may take large pages once it has been
// marked: the first piece, grown as the policy is set, any later one, and one taken again
// after the heap gave memory back. A ledger's rows then fault in 2 MiB at a time.
TEST(HeapPolicy, GrownHeapIsMarkedForLargePages) {
  const std::string setting = LargePagesSetting();
  if (setting != "madvise" && setting != "always") GTEST_SKIP() << "no large pages in this system";
  ASSERT_TRUE(qvheap::KeepFreedMemory());
  char* first = static_cast<char*>(std::malloc(kBlock));  // from the piece the policy grew
  const int eligible = LargePagesEligible(first + kBlock / 2);
  std::free(first);
  if (eligible < 0) GTEST_SKIP() << "the system does not report which memory may take large pages";
  EXPECT_EQ(eligible, 1);

  const std::size_t count = qvheap::kGrowthBytes * 3 / kBlock;  // past the first piece and the next
  for (int round = 0; round < 2; ++round) {
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    qvheap::AdviseLargePages();
    EXPECT_EQ(LargePagesEligible(blocks.front() + kBlock / 2), 1) << "round " << round;
    EXPECT_EQ(LargePagesEligible(blocks[count / 2] + kBlock / 2), 1) << "round " << round;
    EXPECT_EQ(LargePagesEligible(blocks.back() + kBlock / 2), 1) << "round " << round;
    for (char* block : blocks) std::free(block);
    // More than is kept, freed at once: the heap gives it back before the next round.
    TakeAndFree(qvheap::kKeptFreeBytes / kBlock + 32, false);
  }
}
#endif

}  // namespace
