// Exchange gain and loss carry-over on the fixture's year file with euro accounts.

#include <gtest/gtest.h>

#include <cstdio>

#include "books/fx_carry_over.h"
#include "books_fixture.h"

namespace bookstest {
namespace {

// Posts foreign-currency lines into a year file, has BuildFxCarryOverLines revalue the balances
// for March, and compares the proposed voucher lines as one text. SetUp supplies the currency, its
// exchange-difference account and two dated rates; the tests add the accounts and movements. Text
// flattens the result, so order, side, amount and summary are checked together.
class FxCarryOver : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    Account("6061");
    db_.Execute("Insert Into WBT(WNO,NA,HO) Values('EUR','欧元','6061')");
    db_.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('EUR','20260301',1,6.9)");
    db_.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('EUR','20260401',1,7.5)");  // after March
  }
  static std::string Text(const std::vector<CVoucherLine>& lines) {
    std::string out;
    for (const CVoucherLine& l : lines) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", l.MY);
      out += (out.empty() ? "" : "|") + l.KNO + " " + std::to_string(l.F) + " " + amount + " " + l.MRY;
    }
    return out;
  }
};

TEST_F(FxCarryOver, RevaluesAtTheMonthEndRateWithOneCounterLinePerCurrency) {
  Account("1010", "2", "EUR");
  // 1,000 euros booked at 6,800 are worth 6,900 at the March rate of 6.9, hence a gain of 100; the
  // April rate of 7.5 would give 700.
  Line("02", "20260210", "0009", 1, "1010", 1, 6800, 1000);
  Line("03", "20260310", "0010", 1, "1010", 1, 1000, 100, "0");  // not reviewed
  Line("04", "20260410", "0011", 1, "1010", 1, 5000, 500);       // after the month
  qvbooks::FxCarryOverResult r = qvbooks::BuildFxCarryOverLines("03", db_);
  EXPECT_EQ(Text(r.lines), "1010 1 100.00 转出3月份汇兑收益|6061 -1 100.00 转入3月份汇兑收益");
  EXPECT_TRUE(r.currenciesWithoutAccount.empty());

  // A second account of the currency losing as much: two lines, the counter nets out.
  Account("1011", "2", "EUR");
  // 100 euros are worth 690 against 790 booked. This loss of 100 cancels the gain of 1010, so no
  // line for 6061 is left.
  Line("02", "20260211", "0012", 1, "1011", 1, 790, 100);
  r = qvbooks::BuildFxCarryOverLines("03", db_);
  EXPECT_EQ(Text(r.lines), "1010 1 100.00 转出3月份汇兑收益|1011 -1 100.00 转出3月份汇兑损失");
}

// One euro is worth 6.9: 6.8991 leaves 0.0009 and yields nothing, while 6.8989 leaves 0.0011 and
// yields lines, although their amounts print as 0.00. With a loss the counter line is the debit
// and comes first.
TEST_F(FxCarryOver, DifferencesBelowATenthOfACentAreIgnored) {
  struct Case {
    double local;
    const char* lines;
  } cases[] = {
      {6.8991, ""},
      {6.8989, "1010 1 0.00 转出3月份汇兑收益|6061 -1 0.00 转入3月份汇兑收益"},
      {6.9011, "6061 1 0.00 转入3月份汇兑损失|1010 -1 0.00 转出3月份汇兑损失"},
  };
  Account("1010", "2", "EUR");
  for (const Case& c : cases) {
    // Without this the balances of the cases would add up.
    db_.Execute("Delete From P0 Where KNO='1010'");
    Line("02", "20260210", "0009", 1, "1010", 1, c.local, 1);
    EXPECT_EQ(Text(qvbooks::BuildFxCarryOverLines("03", db_).lines), c.lines) << c.local;
  }
}

TEST_F(FxCarryOver, ACurrencyWithoutExchangeDifferenceAccountIsNamed) {
  // 9999 is not created as an account, so the gain of 100 x 9 - 800 = 100 gets its own line but no
  // counter line.
  db_.Execute("Insert Into WBT(WNO,NA,HO) Values('GBP','英镑','9999')");
  db_.Execute("Insert Into WBR(WNO,T,MY1,MY2) Values('GBP','20260101',1,9)");
  Account("1020", "2", "GBP");
  Line("01", "20260110", "0009", 1, "1020", 1, 800, 100);
  const qvbooks::FxCarryOverResult r = qvbooks::BuildFxCarryOverLines("03", db_);
  EXPECT_EQ(Text(r.lines), "1020 1 100.00 转出3月份汇兑收益");
  EXPECT_EQ(qvbooks::MissingCounterAccountMessage(r.currenciesWithoutAccount),
            "外币“GBP”的汇兑损益科目未设置或不在会计科目中，未生成对应的结转分录，凭证借贷不平衡！");
}

}  // namespace
}  // namespace bookstest
