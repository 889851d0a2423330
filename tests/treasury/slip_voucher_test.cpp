// Reviewed slips booked as one voucher: the month proposed, the entry lines and posting
// rows of the booking rule, slips that stay out, a payer account without accounting
// account refused, and a slip booked meanwhile undoing the whole voucher.
#include "accounting/voucher_generation.h"
#include "accounting/voucher_store.h"
#include "foundation/numbers.h"
#include "slip_fixture.h"
#include "treasury/slip_voucher.h"

namespace trtest {
namespace {

// Slips are stored and reviewed, BuildSlipVoucher turns them into entry lines and posting rows in
// a plan, and GenerateVoucher saves the voucher through two hooks. The generate hook supplies the
// lines; the afterSave hook calls LinkSlipVoucher, which writes the voucher's month and number
// into the slips. Either hook can return false, and then no voucher rows remain. The same plan
// object must serve both hooks, because the second one links the numbers that the first one kept.
class SlipVoucher : public SlipTest {
 protected:
  void SetUp() override {
    SlipTest::SetUp();
    for (const char* row : {"'101','国库存款','1','0'", "'130','基金未支付额度','1','0'", "'502','基金预算支出','1','a'"})
      db_.Execute(std::string("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) Values(") + row +
                  ",'0','','0',1,0,'3','8','','','9')");
    // This row ties account 502 to group 3, which the quota test relies on for its fund line.
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,3,'基金预算支出','502')");
    // The payer's accounting account becomes the credit side of the direct slips, seen below as
    // 101-10 and so on.
    db_.Execute("Update YsBank Set KKO='101' Where KNO='0001'");
  }
  static CVoucherHead Head() {
    CVoucherHead h;
    h.T = "20260320";
    h.TT = "03";
    h.CER = "0001";
    h.OPP = "101";
    return h;
  }
  /// Generates the voucher of the numbers as the dialog does; the refusal or "".
  std::string Generate(int kind, qvtreasury::SlipVoucherPlan& plan) {
    CVoucherHead head = Head();
    std::vector<CVoucherLine> lines;
    // The text is captured by reference and filled by whichever hook refuses, since the result of
    // GenerateVoucher is not used here.
    std::string refusal;
    qvacc::GenHooks hooks;
    hooks.generate = [&](std::vector<CVoucherLine>& out) {
      refusal = qvtreasury::BuildSlipVoucher(kind, head, plan, false, db_);
      out = plan.lines;
      return refusal.empty();
    };
    // The link uses the head handed back after saving and the database passed to the hook, not the
    // local head, so the slips point to the voucher as it was stored.
    hooks.afterSave = [&](const CVoucherHead& stored, const std::vector<CVoucherLine>&, CQvDatabase& db) {
      refusal = qvtreasury::LinkSlipVoucher(kind, stored, plan, db);
      return refusal.empty();
    };
    (void)qvacc::GenerateVoucher(head, lines, hooks, db_);
    return refusal;
  }
  // Writes a line as account, sign and amount: a debit of 10 on 501 reads 501+10, a credit on 101
  // reads 101-10.
  static std::string Lines(const std::vector<CVoucherLine>& lines) {
    std::string out;
    for (const CVoucherLine& l : lines) out += l.KNO + (l.F > 0 ? "+" : "-") + FormatPlainNumber(l.MY) + " ";
    return out;
  }
};

TEST_F(SlipVoucher, ReviewedSlipsBecomeOneVoucher) {
  Put(0, "00001", {Line(10, "甲"), Line(20, "乙")});
  Put(0, "00002", {Line(30, "丙"), Line(40, "丁")});
  Put(0, "00003", {Line(50, "未复核")});
  ASSERT_EQ(CSlipRecord::Review(0, "00001", db_), 1);
  ASSERT_EQ(CSlipRecord::Review(0, "00002", db_), 1);
  qvtreasury::SlipVoucherPlan plan;
  // Two numbers must drop out: 00003 was never reviewed and 00009 does not exist. The build
  // removes them from the plan without refusing the rest.
  plan.numbers = {"00001", "00002", "00003", "00009"};
  EXPECT_EQ(qvtreasury::BuildSlipVoucher(0, Head(), plan, false, db_), "");
  // The debits come first, then the credits, one pair for each slip line without adding up equal
  // accounts. Both sides come to 10+20+30+40 = 100.
  EXPECT_EQ(Lines(plan.lines), "501+10 501+20 501+30 501+40 101-10 101-20 101-30 101-40 ");
  EXPECT_EQ(plan.numbers, (std::vector<std::string>{"00001", "00002"}));
  // The plan has already been built once; generating with it builds again and must not double the
  // lines.
  EXPECT_EQ(Generate(0, plan), "");
  // Only the expenditure side leaves posting rows here; the credits on 101 have none.
  EXPECT_EQ(Rows("Select TT,CER,RN,KNO,KNO0,KNO1,KNO4,F,MY,JC From PM Order By RN"),
            "03|0001|1|501|3201|801|9101|1|10|0;03|0001|2|501|3201|801|9101|1|20|0;"
            "03|0001|3|501|3201|801|9101|1|30|0;03|0001|4|501|3201|801|9101|1|40|0");
  EXPECT_EQ(Rows("Select DH,KTT,Cer From YsMoney Group By DH,KTT,Cer"), "00001|03|0001;00002|03|0001;00003||");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From CerDir"), 1);
  // Booked slips stay out of the next generation.
  qvtreasury::SlipVoucherPlan again;
  again.numbers = {"00001", "00003"};
  EXPECT_EQ(qvtreasury::BuildSlipVoucher(0, Head(), again, false, db_), "无可生成记账凭证的拨款单！");
  EXPECT_TRUE(again.numbers.empty());
}

TEST_F(SlipVoucher, TheMonthProposedFollowsTheListOrTheChosenSlips) {
  Put(0, "00001", {Line(10)});
  Put(0, "00002", {Line(20)});
  Put(0, "00003", {Line(30)}, "20260420");
  CVoucherHead fresh;
  // The expected month comes from the function that fills a new voucher's head, so the test does
  // not depend on a fixed month.
  qvacc::InitNewVoucherHead(fresh, db_, std::string());
  struct Case {
    const char* name;
    std::string listMonth;
    std::vector<std::string> numbers;
    std::string month;
  };
  // A month chosen in the list wins even over the slips' own: the first case gives 05 for a March
  // slip. Without it, the found slips must agree on one month, and unknown numbers such as 00009
  // are ignored.
  const Case cases[] = {
      {"the list's month", "05", {"00001"}, "05"},
      {"every month listed: the slips' own month", "", {"00001", "00002", "00009"}, "03"},
      {"slips of two months: a new voucher's month", "", {"00001", "00003"}, fresh.TT},
      {"no slip found: a new voucher's month", "", {"00009"}, fresh.TT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvtreasury::SlipVoucherMonth(0, c.listMonth, c.numbers, db_), c.month) << c.name;
}

TEST_F(SlipVoucher, APayerWithoutAccountingAccountIsRefused) {
  Put(0, "00001", {Line(10)});
  ASSERT_EQ(CSlipRecord::Review(0, "00001", db_), 1);
  // Takes back the account set in SetUp. The build then refuses inside the generate hook, so
  // neither the voucher directory nor the postings get a row.
  db_.Execute("Update YsBank Set KKO='' Where KNO='0001'");
  qvtreasury::SlipVoucherPlan plan;
  plan.numbers = {"00001"};
  EXPECT_EQ(Generate(0, plan), "单据(00001)的付款账户没有对应会计科目！");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From CerDir"), 0);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From PM"), 0);
}

TEST_F(SlipVoucher, QuotaLinesCreditTheUnpaidQuotaOfTheirGroup) {
  CSlipRecord fund = Line(70, "基金", 8);
  // The account 502 puts this line into group 3 instead of the general expenditure's group.
  fund.KNO = "502";
  Put(8, "00001", {fund});
  ASSERT_EQ(CSlipRecord::Review(8, "00001", db_), 1);
  qvtreasury::SlipVoucherPlan plan;
  plan.numbers = {"00001"};
  // Without an account of group 13 the line is left out.
  EXPECT_EQ(qvtreasury::BuildSlipVoucher(8, Head(), plan, false, db_), "无可生成记账凭证的拨款单！");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,13,'基金未支付额度','130')");
  // The numbers are set again because a build that finds nothing to book empties the list.
  plan.numbers = {"00001"};
  EXPECT_EQ(qvtreasury::BuildSlipVoucher(8, Head(), plan, false, db_), "");
  EXPECT_EQ(Lines(plan.lines), "502+70 130-70 ");
  ASSERT_EQ(plan.postings.size(), 2u);
  EXPECT_EQ(plan.postings[0].KNOn[0] + "," + plan.postings[0].KNOn[4], "3201,9101");
  // A quota slip posts its credit side too. That row keeps the unit 9101 but carries no budget
  // account, hence the empty middle part.
  EXPECT_EQ(plan.postings[1].KNO + "," + plan.postings[1].KNOn[0] + "," + plan.postings[1].KNOn[4], "130,,9101");
  EXPECT_EQ(plan.postings[1].F, -1);
}

TEST_F(SlipVoucher, ASlipBookedMeanwhileUndoesTheVoucher) {
  Put(0, "00001", {Line(10)});
  ASSERT_EQ(CSlipRecord::Review(0, "00001", db_), 1);
  qvtreasury::SlipVoucherPlan plan;
  plan.numbers = {"00001"};
  CVoucherHead head = Head();
  std::vector<CVoucherLine> lines;
  std::string refusal;
  qvacc::GenHooks hooks;
  hooks.generate = [&](std::vector<CVoucherLine>& out) {
    refusal = qvtreasury::BuildSlipVoucher(0, head, plan, false, db_);
    // Another operator books the slip after the lines were built.
    CSlipRecord::LinkVoucher(0, "00001", "03", "0099", db_);
    out = plan.lines;
    return refusal.empty();
  };
  hooks.afterSave = [&](const CVoucherHead& stored, const std::vector<CVoucherLine>&, CQvDatabase& db) {
    refusal = qvtreasury::LinkSlipVoucher(0, stored, plan, db);
    return refusal.empty();
  };
  EXPECT_FALSE(qvacc::GenerateVoucher(head, lines, hooks, db_).ok);
  EXPECT_EQ(refusal, "单据(00001)已生成记账凭证！");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From CerDir"), 0);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From PM"), 0);
  // The other voucher's number 0099 must survive: the refused link neither overwrites it nor
  // clears it when the voucher is undone.
  EXPECT_EQ(Rows("Select Distinct KTT,Cer From YsMoney"), "03|0099");
}

TEST(SlipVoucherText, ExplanationFollowsKindAndForm) {
  EXPECT_EQ(qvtreasury::SlipVoucherDescription(8, true),
            "　　根据被选择单据生成如下记账凭证：\r\n　　借：一般预算外支出\r\n　　    贷：未支付额度\r\n"
            "    这里借方科目是单据中录入的会计科目\r\n");
  EXPECT_NE(qvtreasury::SlipVoucherDescription(2, false).find("贷方科目是付款银行账户对应的会计科目"), std::string::npos);
  // A kind without a voucher rule gives an empty text rather than a general one.
  EXPECT_EQ(qvtreasury::SlipVoucherDescription(5, false), "");
}

}  // namespace
}  // namespace trtest
