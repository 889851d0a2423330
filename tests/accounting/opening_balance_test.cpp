// Opening balances: their lines, their sums by level, and their archive form.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "accounting/opening_balance.h"
#include "accounting/zw_subt.h"
#include "accounting_fixture.h"

namespace acctest {

namespace {

class AccountingOpening : public AccountingTest {
 protected:
  // The second argument decides about quantities: an account with "0" is summed by amount only.
  static CZwSubt Account(const std::string& code, const std::string& fz = "1") {
    CZwSubt a(CZwSubt::kAccounts);
    a.KNO() = code;
    a.FZ() = fz;
    return a;
  }
  int Write(const std::string& code, int f, double q, double a) {
    // The flag beside the operator number selects the text of the line: false gives 期初余额, true
    // 上年结转.
    return COpeningBalance().Write(code, f, q, a, db_, {"102", false});
  }
  std::string Lines() {
    return Rows(db_, "Select Rtrim(KNO),T,F,MY,NU,Rtrim(MRY),OPNO,TT,MK From P0 Order By KNO");
  }
};

}  // namespace

TEST_F(AccountingOpening, LevelSumsAreSigned) {
  ASSERT_EQ(Write("1001-1", 1, 2, 100), 1);
  ASSERT_EQ(Write("1001-2", -1, 0.5, 30), 1);
  COpeningBalanceArray level;
  // The results come back in the order of the accounts passed in, one element for each.
  COpeningBalance().SumUnder("1001", {Account("1001-1"), Account("1001-2", "0")}, level, db_);
  ASSERT_EQ(level.GetSize(), 2u);
  EXPECT_DOUBLE_EQ(level[0].amount, 100);
  EXPECT_DOUBLE_EQ(level[0].quantity, 2);
  EXPECT_DOUBLE_EQ(level[1].amount, -30);
  EXPECT_DOUBLE_EQ(level[1].quantity, 0);  // kept without quantities
  COpeningBalanceArray top;
  COpeningBalance().SumUnder("", {Account("1001")}, top, db_);
  // Both children are added with their signs: 100 - 30 = 70 and 2 - 0.5 = 1.5. The quantity of
  // 1001-2 counts here because 1001 itself is kept with quantities.
  EXPECT_DOUBLE_EQ(top[0].amount, 70);
  EXPECT_DOUBLE_EQ(top[0].quantity, 1.5);

  COpeningBalance read;
  // Read answers the direction and leaves the amount unsigned, so a credit of 30 is -1 and 30.
  // Without a line it answers 0 and resets the amount left from the previous read.
  EXPECT_EQ(read.Read("1001-2", db_), -1);
  EXPECT_DOUBLE_EQ(read.amount, 30);
  EXPECT_EQ(read.Read("1009", db_), 0);
  EXPECT_EQ(read.amount, 0);
}

TEST_F(AccountingOpening, WritingReplacesTheLineAndTheParents) {
  ASSERT_EQ(Write("1001", 1, 0, 80), 1);
  EXPECT_EQ(Lines(), "1001|20260101|1|80|0|期 初 余 额|102|01|4");
  // Writing below 1001 removes the line of 1001, since otherwise the same balance would count
  // twice. Amounts are rounded to two places and quantities to four: 100.006 becomes 100.01 and
  // 1.23456 becomes 1.2346.
  ASSERT_EQ(COpeningBalance().Write("1001-1", 1, 1.23456, 100.006, db_, {"103", true}), 1);
  EXPECT_EQ(Lines(), "1001-1|20260101|1|100.01|1.2346|上 年 结 转|103|01|4");
  // A zero balance leaves no line and still answers 1.
  EXPECT_EQ(Write("1001-1", 1, 0, 0), 1);
  EXPECT_EQ(Lines(), "");
}

TEST_F(AccountingOpening, WithoutACalendarNothingIsLost) {
  ASSERT_EQ(Write("1001", 1, 0, 80), 1);
  db_.Execute("Delete From SysCsTab Where Cs=4");
  const std::string before = Lines();
  EXPECT_EQ(Write("1001", 1, 0, 90), 0);
  // Writing 1001-1 would normally replace the line of its parent. The failure must leave that line
  // in place.
  EXPECT_EQ(Write("1001-1", 1, 0, 90), 0);
  EXPECT_EQ(Lines(), before);
}

TEST(AccountingOpeningArchive, RoundTripIsLittleEndian) {
  COpeningBalanceArray a;
  COpeningBalance b(0);
  b.quantity = 1.5;
  b.amount = -2;
  EXPECT_EQ(a.Add(b), 0);
  // The first element was built with flag 0; the one added by growing has flag 1, so the two can
  // be told apart in the bytes.
  a.SetSize(2);
  std::string bytes;
  a.Store(bytes);
  ASSERT_EQ(bytes.size(), 4u + 2 * COpeningBalanceArray::kElementBytes);
  // The first four bytes are the count, 2, and the next four are the flag of the first element, 0.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x02\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(bytes.substr(12, 8), std::string("\0\0\0\0\0\0\xF8\x3F", 8));  // 1.5
  // Four bytes of count and 24 of the first element put the second one at offset 28, where its
  // flag comes first.
  EXPECT_EQ(bytes[28], 1);  // a grown element keeps flag 1
  COpeningBalanceArray back;
  std::size_t pos = 0;
  ASSERT_TRUE(back.Load(bytes, pos));
  EXPECT_EQ(pos, bytes.size());
  ASSERT_EQ(back.GetSize(), 2u);
  EXPECT_EQ(back[0].ledgerFlag, 0);
  EXPECT_EQ(back[0].quantity, 1.5);
  EXPECT_EQ(back[0].amount, -2);
  EXPECT_EQ(back[1].ledgerFlag, 1);
}

// Archives cut short, with huge or negative counts, or with random bytes: the reader
// never reads past the end and never keeps more elements than the bytes hold.
TEST(AccountingOpeningArchive, MutatedArchivesAreReadSafely) {
  COpeningBalanceArray a;
  for (int i = 0; i < 5; ++i) {
    COpeningBalance b;
    b.amount = i * 10.5;
    a.Add(b);
  }
  std::string good;
  a.Store(good);
  // A fixed seed repeats the same sequence of changes on each run, and the deadline only limits
  // how many rounds are reached.
  std::mt19937 random(20260101);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int round = 0; round < 20000 && std::chrono::steady_clock::now() < deadline; ++round) {
    std::string bytes = good;
    switch (round % 4) {
      case 0:
        // The "+ 1" lets the full length come up as well, so intact archives are among the inputs.
        bytes.resize(random() % (bytes.size() + 1));
        break;
      case 1:
        // These four bytes are the element count, which may now be huge or negative while the data
        // behind it stays the same.
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(random());
        break;
      case 2:
        bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      default:
        bytes.resize(random() % 64);
        for (char& c : bytes) c = static_cast<char>(random());
        break;
    }
    COpeningBalanceArray read;
    // About a third of the rounds start at offset 0 to 7, which can lie beyond the end of a short
    // input.
    std::size_t pos = random() % 3 == 0 ? random() % 8 : 0;
    const std::size_t start = pos;
    const bool whole = read.Load(bytes, pos);
    // If the start is already past the end, the position may stay there but must not move further.
    ASSERT_LE(pos, bytes.size() < start ? start : bytes.size());
    // This is the number of whole elements that fit behind the count. The good archive has 124
    // bytes: from offset 0 that gives 120 / 24 = 5, from offset 3 only 4.
    const std::size_t room = bytes.size() > start + 4 ? (bytes.size() - start - 4) / 24 : 0;
    ASSERT_LE(read.GetSize(), room);
    if (whole && bytes == good && start == 0) {
      ASSERT_EQ(read.GetSize(), 5u);
    }
  }
}

}  // namespace acctest
