// Slips are stored only within what remains of their indicator or quota: the limits of
// the figure sets, the lines of one slip added together, the replaced slip left out, the
// question and its accepted answer, statements, and the extra-budgetary form.
#include "slip_fixture.h"
#include "treasury/slip_quota.h"

namespace trtest {
namespace {

using qvtreasury::QuotaOverrun;
using qvtreasury::SlipStoreOutcome;

class SlipQuota : public SlipTest {};

TEST_F(SlipQuota, LinesAreTestedAgainstTheIndicatorLeft) {
  struct Case {
    const char* name;
    std::vector<double> amounts;
    const char* unit;
    std::vector<QuotaOverrun> over;
  };
  const Case cases[] = {
      {"within a thousandth", {1000.0005}, "9101", {}},
      {"two thousandths over", {1000.002}, "9101", {{0, "101 - 201", 1000.002, 1000}}},
      {"two lines over together", {600, 600}, "9101", {{1, "101 - 201", 1200, 1000}}},
      {"own-level unit 91 is never checked", {5000}, "91", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CSlipRecord> lines;
    for (double a : c.amounts) lines.push_back(Line(a, "办公费", 0, c.unit));
    const qvtreasury::SlipStoreResult r = Store(0, "00001", lines);
    EXPECT_EQ(r.outcome, c.over.empty() ? SlipStoreOutcome::Stored : SlipStoreOutcome::OverQuota);
    EXPECT_EQ(r.overruns, c.over);
    db_.Execute("Delete From YsMoney");
  }
}

TEST_F(SlipQuota, KindsCompareTheirOwnFigure) {
  Put(8, "00001", {Line(300, "下额度", 8)});
  // Kind 9 draws on the quota issued (300), kind 0 on what was not issued (700).
  EXPECT_EQ(Store(9, "00001", {Line(300)}).outcome, SlipStoreOutcome::Stored);
  EXPECT_EQ(Store(9, "00002", {Line(0.01)}).outcome, SlipStoreOutcome::OverQuota);
  EXPECT_EQ(Store(0, "00001", {Line(700)}).outcome, SlipStoreOutcome::Stored);
  EXPECT_EQ(Store(0, "00002", {Line(0.01)}).outcome, SlipStoreOutcome::OverQuota);
  // A postings of a voucher no slip made counts against the indicator; one a slip made does not.
  db_.Execute("Delete From YsMoney Where Fs<='3'");
  db_.Execute("Insert Into PM(T,TT,Cer,RN,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,JC,MK,OPNO,LY,bz) "
              "Values('20260310','03','0001',1,'','501','3201','','','','9101',1,200,0,'0','0','101','0','0')");
  qvtreasury::QuotaFigures f{};
  qvtreasury::ComputeAccountQuota(0, "", "501", "3201", "9101", f, db_);
  EXPECT_EQ(std::vector<double>(f.begin(), f.begin() + 7), (std::vector<double>{1000, 300, 0, 200, 500, 300, 0}));
  db_.Execute("Update YsMoney Set KTT='03',Cer='0001' Where Fs='9'");
  qvtreasury::ComputeAccountQuota(0, "", "501", "3201", "9101", f, db_);
  EXPECT_DOUBLE_EQ(f[3], 0);
}

TEST_F(SlipQuota, AReplacedSlipLeavesItselfOut) {
  Put(0, "00001", {Line(600)});
  qvtreasury::SlipStoreRequest again = Request(0, "00001", {Line(900)});
  again.replaced = CSlipRecord();
  again.replaced->Fs = 0;
  again.replaced->DH = "00001";
  EXPECT_TRUE(qvtreasury::StoreSlip(again, db_).Stored());
  const qvtreasury::SlipStoreResult other = Store(1, "00002", {Line(100.5)});
  EXPECT_EQ(other.outcome, SlipStoreOutcome::OverQuota);
  EXPECT_DOUBLE_EQ(other.overruns.at(0).limit, 100);
}

TEST_F(SlipQuota, TheQuestionIsAskedWithoutLockAndTheAnswerHoldsOnlyForItsFigures) {
  Put(0, "00001", {Line(600)});
  // No: nothing stored.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(qvtreasury::SaveSlip(Request(0, "00002", {Line(300), Line(200)}), db_));
  EXPECT_EQ(ui_.OnlyMessage(), "下列（单位 - 科目）金额超标：\n\n101 - 201\n\n继续吗？");
  // Asked with the information picture and 否 as the button Enter presses.
  EXPECT_EQ(ui_.shown.at(0).icon, MessageIcon::Information);
  EXPECT_EQ(ui_.shown.at(0).defaultButton, Answer::No);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From YsMoney"), 1);
  // Yes: stored over the limit.
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(qvtreasury::SaveSlip(Request(0, "00002", {Line(300), Line(200)}), db_));
  EXPECT_DOUBLE_EQ(SqlDouble(&db_, "Select Sum(My) From YsMoney"), 1100);
  // Accepted against a limit that fell since: asked again.
  qvtreasury::SlipStoreRequest late = Request(0, "00003", {Line(50)});
  late.accepted = {{0, "101 - 201", 50, 0}};
  qvtreasury::SlipStoreResult r = qvtreasury::StoreSlip(late, db_);
  EXPECT_EQ(r.outcome, SlipStoreOutcome::OverQuota);
  EXPECT_DOUBLE_EQ(r.overruns.at(0).limit, -100);
  late.accepted = r.overruns;
  EXPECT_TRUE(qvtreasury::StoreSlip(late, db_).Stored());
}

TEST_F(SlipQuota, StatementShowsTheFiguresOfTheLine) {
  Put(0, "00001", {Line(600)});
  EXPECT_EQ(qvtreasury::QuotaStatementText(0, "", "501", "3201", "9101", false, db_),
            "本单位本科目状况为：\n\n"
            "　　⒈已下单位指标数：1,000.00\n"
            "　　⒉已下达单位额度：\n"
            "　　⒊财政直接支付数：600.00\n"
            "　　⒋其他转账支出数：\n"
            "　　⒌未下额度(1-2-3-4)：400.00\n"
            "　　⒍单位已支取额度：\n"
            "　　⒎未支取额度(2-6)：\n");
  // The slip being edited leaves itself out; a two-character unit has no statement.
  EXPECT_NE(qvtreasury::QuotaStatementText(0, "00001", "501", "3201", "9101", false, db_).find("⒌未下额度(1-2-3-4)：1,000.00"),
            std::string::npos);
  EXPECT_EQ(qvtreasury::QuotaStatementText(0, "", "501", "3201", "91", false, db_), "");
  qvtreasury::ShowQuotaStatement(0, "", "501", "3201", "9101", db_);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Information);
}

TEST(SlipQuotaLines, OverrunsAddEarlierLinesOfTheSameKey) {
  const std::vector<qvtreasury::QuotaProbe> probes = {
      {0, "a", "A", 600, 1000}, {1, "b", "B", 600, 1000}, {2, "a", "A", 400.0005, 1000}, {3, "a", "A", 1, 1000}};
  const std::vector<QuotaOverrun> over = qvtreasury::FindQuotaOverruns(probes);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].line, 3);
  EXPECT_DOUBLE_EQ(over[0].amount, 1001.0005);
}

class ExtraBudgetQuota : public SlipTest {
 protected:
  ExtraBudgetQuota() : SlipTest("ywd") {}
};

TEST_F(ExtraBudgetQuota, AUnitWithoutIncomeAccountHasNothingToIssue) {
  ASSERT_TRUE(qvtreasury::IsExtraBudgetForm());
  const qvtreasury::SlipStoreResult r = Store(8, "00001", {Line(10, "甲", 8), Line(0.5, "乙", 8), Line(20, "丙", 8, "91")});
  EXPECT_EQ(r.outcome, SlipStoreOutcome::OverQuota);
  EXPECT_EQ(r.overruns, (std::vector<QuotaOverrun>{{0, "101 - 501", 10, 0}, {1, "101 - 501", 10.5, 0}}));
}

}  // namespace
}  // namespace trtest
