// Carrying balances and rates into the next year; rates of foreign-currency accounts.
#include <gtest/gtest.h>

#include "accounting/exchange_rate.h"
#include "accounting/year_carry_over.h"
#include "accounting_fixture.h"
#include "foundation/db/scoped_transaction.h"

namespace acctest {

namespace {

// Keeps two year files side by side, 2026 in db_ and 2027 in next_, with charts that differ in two
// accounts, and posts the 2026 lines whose balances the tests carry over.
class AccountingCarry : public AccountingTest {
 protected:
  void SetUp() override {
    // The base setup comes first, because it creates the application that MakeYearFile needs.
    AccountingTest::SetUp();
    MakeYearFile(*app_, next_, Path("2027.bmd"), 2027);
    ScopedTransaction s(db_), t(next_);
    for (CQvDatabase* db : {&db_, &next_}) {
      Account(*db, "1001", "0", "");
      Account(*db, "1002", "0", "");
      Account(*db, "1201", "1", "吨");
      Account(*db, "1102", "2", "USD");
      Account(*db, "2001", "0", "");
      db->Execute("Insert Into Wbt(WNO,NA,HO) Values('USD','美元','6061')");
    }
    Account(db_, "1003", "0", "");       // gone next year
    Account(next_, "1002-01", "0", "");  // split next year
    // The two lines with MK '4' leave 300 - 100 = 200 for 1001; the 1000 with MK '0' must not be
    // carried.
    Line("1001", 1, 300, 0, "4");
    Line("1001", -1, 100, 0, "4");
    Line("1001", 1, 1000, 0, "0");  // not reviewed
    Line("1002", 1, 50, 0, "4");
    Line("1003", 1, 20, 0, "4");
    Line("1201", 1, 0, 7, "4");
    Line("2001", -1, 100, 0, "4");
    s.Commit();
    t.Commit();
  }
  // CLAS is 1 for every account here, even for 1002-01, so the carrying has to recognise
  // sub-accounts by their code.
  static void Account(CQvDatabase& db, const std::string& code, const std::string& fz, const std::string& fzn) {
    db.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN) Values(?,'户',1,'0',?,?)", {code, fz, fzn});
  }
  void Line(const std::string& code, int f, double my, double nu, const std::string& mk) {
    db_.Execute("Insert Into P0(TT,T,CER,KNO,F,MY,NU,MK) Values('03','20260301','记01',?,?,?,?,?)",
                {code, f, my, nu, mk});
  }
  // Opening lines are those with an empty CER, which sets them apart from the posted vouchers.
  std::string Opening() {
    return Rows(next_, "Select Rtrim(KNO),T,F,MY,NU,Rtrim(MRY) From P0 Where CER='' Order By KNO");
  }

  CQvDatabase next_;
};

}  // namespace

TEST_F(AccountingCarry, BalancesBecomeOneOpeningLineEachAndMissingAccountsAreTold) {
  // Openings are written with F=1 and a signed amount: the 100 posted to 2001 with F=-1 becomes
  // -100. 1201 has no money but a quantity of 7, which is enough for a line of its own.
  const char* expected =
      "1001|20270101|1|200|0|上年结转;1201|20270101|1|0|7|上年结转;2001|20270101|1|-100|0|上年结转";
  CZwDataType().CopyToYearFile(0, 3, db_, next_, nullptr);
  EXPECT_EQ(Opening(), expected);
  // The two accounts are left out for different reasons: 1003 does not exist in 2027, and 1002 has
  // the sub-account 1002-01 there.
  EXPECT_EQ(ui_.OnlyMessage(), "下列会计科目在目标账套中不存在或有下级科目，其余额没有结转：\n1002、1003");
  // A second run must replace the openings of the first: 1001 still has one line of 200, not two
  // lines or 400.
  CZwDataType().CopyToYearFile(0, 3, db_, next_, nullptr);
  EXPECT_EQ(Opening(), expected);
}

TEST_F(AccountingCarry, TheDateFollowsTheTargetsCalendar) {
  // Moves the start of the target's first period, and the opening date has to follow it instead of
  // staying at 20270101.
  next_.Execute("Update SysCsTab Set CsVal='20261226' Where Cs=4 And CsN=1");
  std::vector<std::string> texts;
  ProgressCallback progress;
  progress.text = [&](const std::string& t) { texts.push_back(t); };
  qvacc::CarryResult r = qvacc::CarryLedgerBalances(qvacc::LedgerKind::Accounts, db_, next_, &progress);
  // 1001, 1201 and 2001 are counted; 1002 and 1003 are not, as they were left out.
  EXPECT_EQ(r.carried, 3);
  EXPECT_EQ(Rows(next_, "Select Distinct T From P0 Where CER=''"), "20261226");
  EXPECT_EQ(texts.front(), "结转分类账余额：1001");
  // Called directly, the function shows no message about the accounts left out; the person is told
  // when the carrying runs through CopyToYearFile.
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(AccountingCarry, RatesCarryTheLatestOfKnownCurrencies) {
  // Of the two USD rates the later one wins, and its pair 100 and 712.5 is copied as it stands,
  // not reduced to 1 and 7.125. EUR has no row in the target's Wbt, so it is reported and not
  // copied.
  const char* const rates[] = {"Insert Into Wbr(WNO,T,MY1,MY2) Values('USD','20260110',1,7.1)",
                               "Insert Into Wbr(WNO,T,MY1,MY2) Values('USD','20260610',100,712.5)",
                               "Insert Into Wbr(WNO,T,MY1,MY2) Values('EUR','20260610',1,7.9)"};
  for (const char* r : rates) db_.Execute(r);
  CZwDataType().CopyToYearFile(1, 1, db_, next_, nullptr);
  EXPECT_EQ(Rows(next_, "Select WNO,T,MY1,MY2 From Wbr"), "USD|20260610|100|712.5");
  EXPECT_EQ(ui_.OnlyMessage(), "下列外币在目标账套中不存在，其汇率没有结转：\nEUR");
}

TEST_F(AccountingCarry, AccountsAreNotCopiedOverExistingOnes) {
  const std::string before = Snapshot(next_);
  // SetUp has already given the target accounts, which is what makes the copy refuse.
  CZwDataType().CopyToYearFile(0, 0, db_, next_, nullptr);
  EXPECT_EQ(ui_.OnlyMessage(), "目标账套已有会计科目，不能复制！");
  EXPECT_EQ(Snapshot(next_), before);
}

TEST_F(AccountingCarry, RateOfAnAccountAtADate) {
  db_.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values('USD','20260110',1,7.1)");
  // The lookup takes the latest row on or before the date: nothing for 0109, the row of 0110 up to
  // 0609. From 0610 the newer row counts, and its MY1 of 0 gives 0 without going back to 7.1.
  db_.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values('USD','20260610',0,7.2)");
  EXPECT_EQ(qvacc::LookupExchangeRate("20260109", "1102", db_, 1), 0);
  EXPECT_DOUBLE_EQ(qvacc::LookupExchangeRate("20260110", "1102", db_, 1), 7.1);
  EXPECT_DOUBLE_EQ(qvacc::LookupExchangeRate("20260609", "1102", db_, 1), 7.1);
  EXPECT_EQ(qvacc::LookupExchangeRate("20260610", "1102", db_, 1), 0);  // MY1 = 0
  EXPECT_EQ(qvacc::LookupExchangeRate("20260110", "1001", db_, 1), 0);  // no currency
  EXPECT_EQ(qvacc::LookupExchangeRate("20260110", "", db_, 1), 0);
  // Must come after the checks above: with a sub-account, 1102 gives 0 for the same date that gave
  // 7.1 before.
  Account(db_, "1102-01", "2", "USD");
  EXPECT_EQ(qvacc::LookupExchangeRate("20260110", "1102", db_, 1), 0);  // has sub-accounts
  std::string name, account;
  EXPECT_TRUE(CCurrency::Load("USD", name, account, db_));
  EXPECT_EQ(name + "/" + account, "美元/6061");
  // The quote has to be handled as a plain value: the currency is not found, and no SQL error is
  // raised.
  EXPECT_FALSE(CCurrency::Load("'", name, account, db_));
  EXPECT_EQ(qvacc::GetCurrencyName("USD", db_), "美元");
}

}  // namespace acctest
