// Closing business months: the checks, the questions, the close and its log entry.
#include <gtest/gtest.h>

#include "accounting/month_close.h"
#include "accounting/voucher_rules.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

class MonthClose : public Vouchers {
 protected:
  // A reviewed voucher of the month.
  void Reviewed(const std::string& month, const std::string& number, double amount = 100) {
    WriteBalanced(month, number, amount);
    // The mark is set in both tables, for the voucher's header and for its entries. A voucher from
    // WriteBalanced alone counts as not reviewed.
    db_.Execute("Update CerDir Set MK='4',OPN='103' Where TT=? And CER=?", {month, number});
    db_.Execute("Update P0 Set MK='4' Where TT=? And CER=?", {month, number});
  }
  // Runs the closing of the month to close with the answers given; the month closed
  // afterwards and what the person saw.
  std::string Run(std::vector<Answer> answers = {}) {
    ui_.Clear();
    for (Answer a : answers) ui_.QueueAnswer(a);
    // The month is read from the database on each run, so a successful run makes the next one work
    // on the following month.
    const std::string month = qvacc::MonthToClose(db_);
    qvacc::CloseOutcome outcome = qvacc::RunMonthClose(month, db_);
    // The leading number is read after the run, so "0 kept" means nothing was closed and "1
    // closed" that January now is. Each message follows as caption and text joined by ":".
    std::string seen = std::to_string(qvacc::ClosedMonths(db_)) + " " +
                       (outcome == qvacc::CloseOutcome::Closed ? "closed" : outcome == qvacc::CloseOutcome::Kept ? "kept" : "refused");
    for (const ShownMessage& m : ui_.shown) seen += " | " + m.caption + ":" + m.text;
    return seen;
  }
  // The full-width colon belongs to the caption; the ":" after it is the separator that Run puts
  // in.
  static constexpr const char* kEmpty =
      "黄牌警告：:    本月没有处理任何账务，建议不做月结；若要坚持\n\n进行月结，则月结后将永远不能在本月处理任何账务。\n\n"
      "您是否坚持现在就做月结？";
  static constexpr const char* kSure = "黄牌警告：:结账后，永远不能操纵本月数据。\n\n立即结账吗？";
};

}  // namespace

TEST_F(MonthClose, AnEmptyMonthClosesOnlyWhenThePersonInsists) {
  EXPECT_EQ(qvacc::MonthToClose(db_), "01");
  EXPECT_EQ(Run({Answer::No}), std::string("0 kept | ") + kEmpty);
  EXPECT_TRUE(LogRows().empty());
  EXPECT_EQ(Run({Answer::Yes}), std::string("1 closed | ") + kEmpty);
  EXPECT_EQ(LogRows(), std::vector<std::string>{"104 01 月份结账"});
  EXPECT_EQ(qvacc::MonthToClose(db_), "02");
}

TEST_F(MonthClose, AMonthInOrderClosesAfterTheWarning) {
  // With two months marked as closed, March is next, and January and February need no data.
  db_.Execute("Update SysTab Set MM=2");
  Reviewed("03", "1001");
  Reviewed("03", "1002");
  // Each class has its own run of numbers: 1001 and 1002 for class 1, and 2001 starting again for
  // class 2.
  Reviewed("03", "2001");
  EXPECT_EQ(Run({Answer::No}), std::string("2 kept | ") + kSure);
  // A warning, with No the default.
  EXPECT_EQ(ui_.shown.back().icon, MessageIcon::Warning);
  EXPECT_EQ(ui_.shown.back().defaultButton, Answer::No);
  EXPECT_EQ(Run({Answer::Yes}), std::string("3 closed | ") + kSure);
  EXPECT_EQ(LogRows(), std::vector<std::string>{"104 03 月份结账"});
}

// The data breaks one rule at a time, and each repair lets the next check be reached: numbering
// first, then review, then balance.
TEST_F(MonthClose, EachCheckRefusesWithItsMessage) {
  auto refused = [](const std::string& text) { return "0 refused | Quvane软件:" + text; };
  Reviewed("01", "1001");
  Reviewed("01", "1002");
  // Number 1003 is missing between 1002 and 1004. The renumbering below closes the gap.
  Reviewed("01", "1004");
  EXPECT_EQ(Run(), refused("本月“1”类凭证号不连续，不能结账!"));
  db_.Execute("Update CerDir Set CER='1003' Where CER='1004'");
  db_.Execute("Update P0 Set CER='1003' Where CER='1004'");
  // Class 2 has a single voucher, but its number is 2002. A run has to begin at 1, so this counts
  // as a gap too.
  Reviewed("01", "2002");
  EXPECT_EQ(Run(), refused("本月“2”类凭证号不连续，不能结账!"));
  db_.Execute("Update CerDir Set CER='2001' Where CER='2002'");
  // Number 2002 now follows 2001 without a gap, so the missing review is what stops the close.
  WriteBalanced("01", "2002");
  EXPECT_EQ(Run(), refused("本月尚有未复核的凭证，不能结账!"));
  db_.Execute("Update CerDir Set MK='4'");

  // A one-sided entry of 0.00002 is already too much. Reduced to 0.000005 it no longer stops the
  // close, so the tolerance lies between the two.
  db_.Execute("Insert Into P0(TT,CER,KNO,F,MY) Values('01','1001','1001',1,0.00002)");
  EXPECT_EQ(Run(), refused("本月账务未平衡，不能结账!"));
  db_.Execute("Update P0 Set MY=0.000005 Where MY<0.001");
  // January's opening lines count too.
  db_.Execute("Insert Into P0(T,TT,CER,KNO,F,MY,MK) Values('20260101','01','','1001',1,500,'4')");
  EXPECT_EQ(Run(), refused("本月账务未平衡，不能结账!"));
  // The credit of 500 offsets the opening debit of 500, and January balances again.
  db_.Execute("Insert Into P0(T,TT,CER,KNO,F,MY,MK) Values('20260101','01','','2001',-1,500,'4')");
  EXPECT_EQ(Run({Answer::Yes}), std::string("1 closed | ") + kSure);
  EXPECT_EQ(LogRows(), std::vector<std::string>{"104 01 月份结账"});

  // Without classes the numbers are one run.
  db_.Execute("Delete From CerCls");
  Reviewed("02", "0001");
  Reviewed("02", "0003");
  // Number 0002 is missing. The message names no class, and the leading 1 is January, closed
  // above.
  EXPECT_EQ(Run(), "1 refused | Quvane软件:本月凭证号不连续，不能结账!");
}

TEST_F(MonthClose, TheCloseDecidesAgainUnderTheWriteLock) {
  // What was checked before the question no longer holds when the answer comes.
  EXPECT_EQ(qvacc::CheckMonthClose("01", db_).verdict, qvacc::CloseVerdict::NoVouchers);
  WriteBalanced("01", "1001");
  // The close repeats the checks itself. The earlier answer was that the month is empty, but by
  // now it holds a voucher that is not reviewed.
  qvacc::CloseCheck late = qvacc::CloseMonth("01", true, db_);
  EXPECT_EQ(late.message, "本月尚有未复核的凭证，不能结账!");
  EXPECT_EQ(qvacc::ClosedMonths(db_), 0);
  // Another program closed the month meanwhile.
  db_.Execute("Update SysTab Set MM=1");
  EXPECT_EQ(qvacc::CloseMonth("01", true, db_).message, "本月已结账，不能重复结账!");
  EXPECT_EQ(qvacc::ClosedMonths(db_), 1);
  // None of the refused closes may leave a log entry.
  EXPECT_TRUE(LogRows().empty());

  db_.Execute("Update SysTab Set MM=12");
  // After December the next month reads "13", a value past the end that both the check and the
  // close must refuse.
  EXPECT_EQ(qvacc::MonthToClose(db_), "13");
  EXPECT_EQ(qvacc::CheckMonthClose("13", db_).message, "本年度12月份已月结！");
  EXPECT_EQ(qvacc::CloseMonth("13", true, db_).message, "本年度12月份已月结！");
  EXPECT_EQ(qvacc::ClosedMonths(db_), 12);
}

}  // namespace acctest
