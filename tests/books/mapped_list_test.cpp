// The books' mapped list: zeros appended to a list without memory, and the system's
// refusal to make its pages the program's ahead of the values, which costs that room
// only (the room the list grows into is asked for again) and loses no value.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "books/large_pages.h"
#include "books/mapped_list.h"

namespace {

using qvbooks::MappedList;

// An empty list has no memory at all: appending no zeros to it (the first widening of an
// empty day matrix) touches none, and the zeros that follow read as zeros.
TEST(MappedList, NoZerosAppendedToAListWithoutMemory) {
  MappedList<std::int64_t> list;
  list.AppendZeros(0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.capacity(), 0u);
  list.AppendZeros(3);
  list.push_back(7);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0] + list[1] + list[2], 0);
  EXPECT_EQ(list[3], 7);
}

std::atomic<int> g_populateCalls{0};

// The system's answer to the first call: no memory to spare now; then its own answer.
int RefusesTheFirst(void* block, std::size_t bytes) {
  if (g_populateCalls.fetch_add(1) == 0) return -1;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  return ::madvise(block, bytes, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
  return 0;
#endif
}

class RefusedPopulate {
 public:
  RefusedPopulate() {
    g_populateCalls = 0;
    qvbooks::PopulateCallInPlace().store(RefusesTheFirst);
  }
  ~RefusedPopulate() { qvbooks::PopulateCallInPlace().store(nullptr); }
  RefusedPopulate(const RefusedPopulate&) = delete;
  RefusedPopulate& operator=(const RefusedPopulate&) = delete;
};

// One refusal does not turn the advice off: the list that was refused asks again for the
// room it grows into, and so does the next list; every value is where it was put.
TEST(MappedList, ARefusalCostsThatRoomOnly) {
  const RefusedPopulate refused;
  MappedList<std::int64_t> list;
  list.push_back(0);
  ASSERT_EQ(g_populateCalls.load(), 1);
  const std::size_t first = list.capacity();
  for (std::int64_t i = 1; i < static_cast<std::int64_t>(first) + 10; ++i) list.push_back(i);
  EXPECT_GT(list.capacity(), first);
  EXPECT_GE(g_populateCalls.load(), 2) << "the grown room is not asked for again";
  for (std::size_t i = 0; i < list.size(); ++i)
    ASSERT_EQ(list[i], static_cast<std::int64_t>(i)) << i;

  const int before = g_populateCalls.load();
  MappedList<std::int64_t> next;
  next.push_back(1);
  EXPECT_GT(g_populateCalls.load(), before) << "the next list is not asked for";
}

}  // namespace
