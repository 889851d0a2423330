/*
 * Checks the find history kept per list caption, then the text comparisons used when searching.
 * The history functions reach their storage through one global pointer, which the fixture aims at
 * a fresh in-memory store for each test.
 */
#include <gtest/gtest.h>

#include "foundation/text_helpers.h"
#include "ui/logic/find_history.h"

using namespace qvui;

class FindHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFindHistoryStore(&store); }
  // The pointer is reset before the store is destroyed with the fixture.
  void TearDown() override { SetFindHistoryStore(nullptr); }
  MemoryValueStore store;
};

TEST_F(FindHistoryTest, KeyPerCaptionWithFallbackName) {
  EXPECT_EQ(FindHistoryKey("科目"), "Software\\RoZuziv\\QvListCtrl\\科目");
  EXPECT_EQ(FindHistoryKey(""), "Software\\RoZuziv\\QvListCtrl\\Quvane列表框");
  AddFindHistory("科目", "101");
  EXPECT_EQ(ReadFindHistory("科目"), std::vector<std::string>{"101"});
  EXPECT_TRUE(ReadFindHistory("其他").empty());
}

TEST_F(FindHistoryTest, StopsAtFiftyEntries) {
  // Entries past the fiftieth are dropped: t51 and t52 are missing while t1 stays.
  for (int i = 1; i <= 52; ++i) AddFindHistory("w", "t" + std::to_string(i));
  auto h = ReadFindHistory("w");
  ASSERT_EQ(h.size(), 50u);
  EXPECT_EQ(h.front(), "t1");
  EXPECT_EQ(h.back(), "t50");
}

TEST(FindText, NoteAndCaseInsensitiveSearch) {
  EXPECT_EQ(FindColumnNote(2), "注：在第 3 栏中查找");
  EXPECT_TRUE(EqualsNoCase("Abc", "aBC"));
  EXPECT_FALSE(EqualsNoCase("Abc", "Abcd"));
  EXPECT_TRUE(StartsWithIgnoreCase("收到货款", "收到"));
  EXPECT_FALSE(StartsWithIgnoreCase("收到", "收到货款"));
}
