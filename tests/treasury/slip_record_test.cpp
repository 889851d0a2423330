// Slips stored through the one entry point: numbering per family, lines without amount
// left out, refusals of deletion in their order, review, replacements that change
// nothing when refused, and unsound input refused with nothing written.
#include <cmath>
#include <limits>

#include "foundation/db/db_exception.h"
#include "indicators/slip_source.h"
#include "slip_fixture.h"
#include "other_program.h"

namespace trtest {
namespace {

using qvtreasury::SlipStoreOutcome;

// The tests write slips through Put, Store or StoreSlip, act on them with the CSlipRecord
// functions, and read the table back as text. A refusal is therefore checked twice: by its message
// and by a table that has not changed. A replacement names the old slip by kind and number in the
// request's replaced field. States a case needs, such as a reviewer or a voucher, are partly set
// by direct SQL, and closing months decides which dates can still be written.
class SlipRecord : public SlipTest {};

TEST_F(SlipRecord, NumbersRunPerFamily) {
  EXPECT_EQ(CSlipRecord::NextNumber(0, db_), "00001");
  Put(0, "00007", {Line(10)});
  // Kinds 0 to 3 share one sequence, since KindCondition selects them together with Fs<='3'. The
  // 00007 of kind 0 therefore moves kind 2 on to 00008, while kind 8 still starts at 00001.
  EXPECT_EQ(CSlipRecord::NextNumber(2, db_), "00008");
  EXPECT_EQ(CSlipRecord::NextNumber(8, db_), "00001");
  Put(8, "00001", {Line(10, "下额度", 8)});
  Put(9, "00001", {Line(10, "支取", 9)});
  Put(3, "00002", {Line(10)});
  // A kind of the direct-payment family cannot take a number another kind of it holds.
  const qvtreasury::SlipStoreResult taken = Store(1, "00002", {Line(10)});
  EXPECT_EQ(taken.outcome, SlipStoreOutcome::NumberTaken);
  EXPECT_EQ(taken.message, "该单号已被使用！");
  // The refused kind 1 slip must be absent here. Number 00001 appears under both 8 and 9, so these
  // two kinds do not block each other.
  EXPECT_EQ(Slips(), "0|00007|0|10|101|;3|00002|0|10|101|;8|00001|0|10|101|;9|00001|0|10|101|");
  // Nothing follows 99999: the empty number is refused.
  Put(9, "99999", {Line(1, "末号", 9)});
  EXPECT_EQ(CSlipRecord::NextNumber(9, db_), "");
  const qvtreasury::SlipStoreResult none = Store(9, CSlipRecord::NextNumber(9, db_), {Line(1)});
  EXPECT_EQ(none.outcome, SlipStoreOutcome::NoNumber);
  EXPECT_EQ(none.message, "未录入有效凭证号\n\n不能存盘！");
}

TEST_F(SlipRecord, LinesWithoutAmountAreLeftOut) {
  ASSERT_TRUE(Store(0, "00001", {Line(10), Line(0), Line(0.00005), Line(5)}).Stored());
  // Line numbers are given after the filtering: the amounts 10 and 5 were the first and fourth
  // lines handed in but are stored as 0 and 1, without a gap.
  EXPECT_EQ(Rows("Select RN,My From YsMoney Order By RN"), "0|10;1|5");
  // Lines that all lack an amount store nothing and say so: a new slip is not made, and a
  // stored one is not emptied (that is its deletion's business).
  const std::string before = Slips();
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing 00001" : "new 00002");
    // A tiny negative amount counts as no amount, just like zero, so neither line of this request
    // survives.
    qvtreasury::SlipStoreRequest r = Request(0, replacing ? "00001" : "00002", {Line(0), Line(-0.00001)});
    if (replacing) {
      r.replaced = CSlipRecord();
      r.replaced->Fs = 0;
      r.replaced->DH = "00001";
    }
    const qvtreasury::SlipStoreResult empty = qvtreasury::StoreSlip(r, db_);
    EXPECT_EQ(empty.outcome, SlipStoreOutcome::NoLines);
    EXPECT_EQ(empty.message, "没有有效记录行！");
    EXPECT_EQ(empty.written, 0);
    EXPECT_EQ(Slips(), before);
  }
}

TEST_F(SlipRecord, HeadsAndTotalsReadTheLines) {
  Put(0, "00001", {Line(10, "第一行"), Line(5, "第二行", 0, "92001")});
  std::vector<CSlipRecord> heads;
  ASSERT_EQ(CSlipRecord::QueryHeads("Where " + CSlipRecord::KindCondition(0), heads, db_), 1);
  EXPECT_EQ(heads[0].DH, "00001");
  // One head stands for both lines but does not copy a single one of them: the summary is that of
  // the first line, the unit 92001 that of the second.
  EXPECT_EQ(heads[0].Mry, "第一行");
  EXPECT_EQ(heads[0].KNOs[4], "92001");
  EXPECT_EQ(heads[0].OPNO[0], "101");
  CSlipRecord total;
  // The start value -5 is no expected result, so the 0 checked below proves that LoadTotal wrote
  // the variable.
  int accountClass = -5;
  EXPECT_EQ(total.LoadTotal("00001", &accountClass, db_), 2);
  EXPECT_DOUBLE_EQ(total.My, 15);
  EXPECT_EQ(total.Mry, "第一行");
  EXPECT_EQ(accountClass, 0);
  // The list is handed in with 9101 already in it. CollectUnits adds to it rather than starting
  // anew, and 92001 ends up last.
  std::vector<std::string> units{"9101"};
  EXPECT_EQ(CSlipRecord::CollectUnits("00001", units, db_), 2);
  EXPECT_EQ(units.back(), "92001");
  CSlipRecord missing;
  // The number 00001 exists, but only under kind 0; a head is looked up by kind and number
  // together.
  EXPECT_FALSE(missing.LoadHead(8, "00001", db_));
}

TEST_F(SlipRecord, DeletionRefusalsComeInTheirOrder) {
  struct Case {
    const char* name;
    bool voucher;
    bool reviewed;
    const char* maker;
    int closed;
    const char* message;  // "" deleted
  };
  // The closed month stays set in the first four cases while a different reason stands before it,
  // so each message shows which check wins. In the last case only February is closed, and the
  // March slip can go.
  const Case cases[] = {
      {"voucher first", true, true, "101", 3, "单据(00001)已生成记账凭证！"},
      {"reviewed before the closed month", false, true, "101", 3, "单据(00001)已经复核！"},
      {"another maker", false, false, "102", 3, "单据(00001)制作员不是当前操作员！"},
      {"month closed", false, false, "101", 3, "单据(00001)所在会计月已结账！"},
      {"earlier month closed", false, false, "101", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.Execute("Delete From YsMoney");
    // The months are reopened before Put because the previous case left them closed, and a slip
    // dated in a closed month is refused.
    CloseMonths(0);
    Put(0, "00001", {Line(10)});
    // OPNO0 holds the maker, OPNO1 the reviewer, KTT and Cer the month and number of the voucher.
    // Writing them directly lets a case combine states freely.
    db_.Execute("Update YsMoney Set OPNO0=?,OPNO1=?,KTT=?,Cer=?",
                {c.maker, c.reviewed ? "102" : "", c.voucher ? "03" : "", c.voucher ? "0001" : ""});
    CloseMonths(c.closed);
    ui_.Clear();
    EXPECT_EQ(CSlipRecord::Delete(0, "00001", db_), std::string(c.message).empty());
    EXPECT_EQ(ui_.shown.empty() ? "" : ui_.OnlyMessage(), c.message);
    EXPECT_EQ(SqlLong(&db_, "Select Count(*) From YsMoney"), std::string(c.message).empty() ? 0 : 1);
  }
  ui_.Clear();
  EXPECT_FALSE(CSlipRecord::Delete(0, "00009", db_));
  EXPECT_EQ(ui_.OnlyMessage(), "单据(00009)已不存在！");
}

TEST_F(SlipRecord, ReviewKeepsTheFirstReviewerAndOnlyHeCancels) {
  Put(0, "00001", {Line(10), Line(20)});
  // The result is 1 for a slip of two lines, so it tells success and not the number of rows.
  EXPECT_EQ(CSlipRecord::Review(0, "00001", db_), 1);
  SignInAs("102");
  EXPECT_EQ(CSlipRecord::Review(0, "00001", db_), 0);
  EXPECT_EQ(CSlipRecord::CancelReview(0, "00001", db_), 0);
  EXPECT_EQ(Rows("Select Distinct OPNO1 From YsMoney"), "101");
  SignInAs("101");
  // The signed-in user is the reviewer again, so the closed month alone explains the refusal that
  // follows. With only February closed the same call succeeds.
  CloseMonths(3);
  EXPECT_EQ(CSlipRecord::CancelReview(0, "00001", db_), 0);
  CloseMonths(2);
  EXPECT_EQ(CSlipRecord::CancelReview(0, "00001", db_), 1);
  EXPECT_EQ(Rows("Select Distinct OPNO1 From YsMoney"), "");
  // The review was cancelled just before, yet the link is written: LinkVoucher itself does not ask
  // for a review. Both lines get it, hence one distinct row.
  CSlipRecord::LinkVoucher(0, "00001", "03", "0007", db_);
  EXPECT_EQ(Rows("Select Distinct KTT,Cer From YsMoney"), "03|0007");
  // A missing slip also gives 1, so a caller cannot take this result as proof that a slip exists.
  EXPECT_EQ(CSlipRecord::Review(0, "00009", db_), 1);  // nothing to review
}

TEST_F(SlipRecord, RefusedReplacementKeepsTheOldSlip) {
  Put(1, "00001", {Line(10, "旧")});
  Put(0, "00002", {Line(30, "别的")});
  const std::string before = Rows("Select * From YsMoney Order By DH,RN");
  // The old slip is kind 1, number 00001 in each call; only the kind and number of the new one
  // vary.
  auto replace = [&](int kind, const std::string& dh) {
    qvtreasury::SlipStoreRequest r = Request(kind, dh, {Line(20, "新")});
    r.replaced = CSlipRecord();
    r.replaced->Fs = 1;
    r.replaced->DH = "00001";
    return qvtreasury::StoreSlip(r, db_);
  };
  // Kind 3 belongs to the same family as the kind 0 slip holding 00002, so the move to that number
  // collides with it.
  EXPECT_EQ(replace(3, "00002").message, "该单号已被使用！");
  db_.Execute("Update YsMoney Set OPNO1='102' Where DH='00001'");
  EXPECT_EQ(replace(1, "00001").message, "单据(00001)已经复核！");
  // The reviewer is taken out again so that the comparison with the first snapshot can hold and
  // the later replacements are not refused for the review.
  db_.Execute("Update YsMoney Set OPNO1='' Where DH='00001'");
  const std::string open = Rows("Select * From YsMoney Order By DH,RN");
  EXPECT_EQ(open, before);
  // The insert fails after the old lines were deleted: the old slip stays.
  db_.ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON YsMoney WHEN NEW.Mry='新' BEGIN SELECT RAISE(ABORT,'disk'); END");
  // A database failure leaves StoreSlip as an exception, whereas a refusal comes back as a result
  // with a message. Callers have to handle both.
  EXPECT_THROW((void)replace(2, "00001"), CQvDbException);
  EXPECT_EQ(Rows("Select * From YsMoney Order By DH,RN"), before);
  db_.ExecNative("DROP TRIGGER refuse");
  // Same family and number, another kind: no number check; the maker is the signed-in one.
  ASSERT_TRUE(replace(2, "00001").Stored());
  EXPECT_EQ(Rows("Select Fs,Mry,My,OPNO0 From YsMoney Where DH='00001'"), "2|新|20|101");
  // Into another family the number is checked there, and free.
  qvtreasury::SlipStoreRequest r = Request(8, "00002", {Line(20, "额度", 8)});
  r.replaced = CSlipRecord();
  // The previous replacement turned the slip from kind 1 into kind 2, so the old slip must now be
  // named with 2.
  r.replaced->Fs = 2;
  r.replaced->DH = "00001";
  ASSERT_TRUE(qvtreasury::StoreSlip(r, db_).Stored());
  // The old 2|00001 is gone, and 00002 now exists once in each of two families, which is allowed.
  EXPECT_EQ(Rows("Select Fs,DH From YsMoney Order By Fs,DH"), "0|00002;8|00002");
}

TEST_F(SlipRecord, ClosedMonthAndUnsoundInputWriteNothing) {
  CloseMonths(3);
  EXPECT_EQ(Store(0, "00001", {Line(10)}).message, "本月已作月结，不能再作凭证！");
  // The date decides, not the day of saving: with March closed, the same slip dated in April is
  // stored.
  EXPECT_TRUE(Store(0, "00001", {Line(10)}, "20260410").Stored());
  const std::string before = Slips();
  struct Case {
    const char* name;
    CSlipRecord line;
    const char* message;
  };
  CSlipRecord wideCode = Line(1);
  // 17 bytes are one more than the 16 allowed, and the payer 00011 below is one more than its 4,
  // so both cases sit right at the limit.
  wideCode.KNOs[0] = std::string(17, '3');
  CSlipRecord widePayer = Line(1);
  widePayer.MNO[0] = "00011";
  const Case cases[] = {
      {"summary of 42 bytes", Line(1, "一二三四五六七八九十一二三四五六七八九十一"), "摘要不能超过40个字节！"},
      {"budget account over 16", wideCode, "预算科目不能超过16个字节！"},
      {"payer over 4", widePayer, "付款账户不能超过4个字节！"},
      {"not a number", Line(std::numeric_limits<double>::quiet_NaN()), "金额不合适，不能存盘！"},
      {"infinite", Line(std::numeric_limits<double>::infinity()), "金额不合适，不能存盘！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sound line comes first, so the unchanged table shows that one bad line holds back the
    // whole slip. The April date keeps the closed March from being the reason.
    const qvtreasury::SlipStoreResult r = Store(0, "00002", {Line(5), c.line}, "20260410");
    EXPECT_EQ(r.outcome, SlipStoreOutcome::BadLine);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(Slips(), before);
  }
  // Quotes, "%s" and tabs are plain text.
  const std::string odd = "O'Neil \"甲\"\t%s%d";
  ASSERT_TRUE(Store(0, "00003", {Line(5, odd)}, "20260410").Stored());
  EXPECT_EQ(Rows("Select Mry From YsMoney Where DH='00003'"), odd);
}

TEST_F(SlipRecord, SameComparesAllButTheLineNumber) {
  CSlipRecord a = Line(10);
  CSlipRecord b = a;
  b.RN = 7;
  // Amounts are compared with a tolerance: a difference of 0.0009 still counts as equal, one of
  // 0.002 does not.
  b.My = 10.0009;
  EXPECT_TRUE(a.IsSame(b));
  b.My = 10.002;
  EXPECT_FALSE(a.IsSame(b));
  b = a;
  b.OPNO[1] = "101";
  EXPECT_FALSE(a.IsSame(b));
  b.Clear();
  // Clear must bring back every compared field, including the reviewer set above, to the state of
  // a new record.
  EXPECT_TRUE(b.IsSame(CSlipRecord()));
  EXPECT_EQ(CSlipRecord::KindCondition(2), "Fs<='3'");
  EXPECT_EQ(CSlipRecord::KindCondition(8), "Fs='8'");
}

TEST_F(SlipRecord, IndicatorLedgersReadTheStoredSlips) {
  Put(0, "00001", {Line(10, "甲"), Line(5, "乙", 0, "92001")});
  Put(8, "00001", {Line(7, "丙", 8)});
  std::vector<qvind::SlipRow> installed;
  std::vector<qvind::SlipRow> plain;
  // Two of the three stored lines match, because the second line of the first slip belongs to
  // 92001. QuerySlips has to return the same rows in the same order as ReadYsMoneySlips.
  ASSERT_EQ(qvind::QuerySlips("Where KNO4=?", "Order By Fs,DH,RN", installed, db_, {"9101"}), 2);
  ASSERT_EQ(qvind::ReadYsMoneySlips("Where KNO4=?", "Order By Fs,DH,RN", plain, db_, {"9101"}), 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(installed[i].Fs, plain[i].Fs);
    EXPECT_EQ(installed[i].Mry + installed[i].KNO0 + installed[i].KNO1 + installed[i].OPNO0 + installed[i].T,
              plain[i].Mry + plain[i].KNO0 + plain[i].KNO1 + plain[i].OPNO0 + plain[i].T);
    EXPECT_DOUBLE_EQ(installed[i].My, plain[i].My);
  }
  EXPECT_EQ(installed[1].Fs, 8);
}

// Another program writes the year file for a second: a slip saved meanwhile waits for it
// and is written after it.
TEST_F(SlipRecord, ASaveWaitsForAnotherProgramWritingTheFile) {
  testfaults::OtherProgram other(db_.GetName());
  // Run waits for the answer, so the write lock is held before Store begins. The sleep and the
  // commit are only sent, and their two answers are fetched after the save.
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  other.Send("sleep 1000");
  other.Send("COMMIT");
  const qvtreasury::SlipStoreResult stored = Store(0, "00001", {Line(10)});
  EXPECT_TRUE(stored.Stored()) << stored.message;
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From YsMoney Where DH='00001'"), 1);
  EXPECT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Answer(), "ok") << "the other program's commit";
}

}  // namespace
}  // namespace trtest
