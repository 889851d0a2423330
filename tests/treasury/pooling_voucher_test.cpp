// The monthly pooling voucher of the extra-budgetary form: lines, postings, refusals and
// the month's record.

#include <gtest/gtest.h>

#include "accounting/voucher_generation.h"
#include "accounting/voucher_class.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "doubleentry/postings.h"
#include "treasury/pooling_voucher.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// Sets up a year file in which unit 9101 can be pooled at 10 percent, and drives the generation
// with the same hooks as the dialog. Helpers below are public because the setup functions of the
// refusal cases reach them through a plain Pooling reference, which protected access would not
// allow.
class Pooling : public TreasuryTest {
 protected:
  Pooling() : TreasuryTest("ywd") {}
  void SetUp() override {
    TreasuryTest::SetUp();
    for (const char* account : {"401", "402"})
      db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                  "Values(?,'收入','1','a','0','','0',-1,0,'0','','','','9')",
                  {std::string(account)});
    // Under key 9136, group 0 names the account that receives the units' income and group 1 the
    // account that takes the pooled share.
    LinkGroup(0, "401");
    LinkGroup(1, "402");
    // Path of the unit holds its pooling percentage as text. Unit 9102, added next, is given none.
    db_.Execute("Update PRG Set Path='10' Where KNO='9101'");
    AddItems(db_, {{"9102", "乙单位"}});
    ASSERT_TRUE(qvacc::AddVoucherClass({"1", "转账"}, db_));
    // Drops messages left by the setup, so that OnlyMessage in a test sees just the messages of
    // the generation.
    ui_.Clear();
  }

 public:
  void DeleteLink(int group) { db_.Execute("Delete From SysCsTab Where Cs=9136 And CsN=?", {group}); }
  void LinkGroup(int group, const std::string& account) {
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,?,'',?)", {group, account});
  }
  // A posting on the income account (credit: f -1).
  void Income(const std::string& month, const std::string& unit, int f, double amount, const std::string& ly = "d",
              const std::string& mk = "4", const std::string& cer = "0001") {
    // The posting is dated the 10th of the month. In LY, "d" marks the income for pooling and "0"
    // leaves it unmarked, while Mk "4" means reviewed and "0" unreviewed.
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values(?,?,?,1,'收入','401','0101','','','',?,'101','0',?,0,?,?,?,'0')",
                {"2026" + month + "10", month, cer, unit, f, amount, mk, ly});
  }
  // Generates the month's pooling voucher as the dialog does; `meanwhile` runs between
  // building the lines and storing them.
  bool Pool(const std::string& month, const std::function<void()>& meanwhile = {}) {
    CVoucherHead head;
    qvacc::GenInput input{"2026", month, "28", "1"};
    EXPECT_TRUE(qvacc::PrepareGeneratedHead(input, head, db_).ok);
    // The number is set by the test, so the first voucher is 1001. It advances on a refused
    // attempt too, which makes the query helpers look for the voucher that should not exist.
    head.CER = std::to_string(++number_);
    head.OPP = "101";
    // Filled by the generate hook and read by the afterSave hook. Both capture it by reference, so
    // it has to outlive the GenerateVoucher call.
    qvtreasury::PoolingVoucher voucher;
    qvacc::GenHooks hooks;
    hooks.generate = [&](std::vector<CVoucherLine>& lines) {
      // False stops the generation before anything is stored, which is how most refusals work.
      if (!qvtreasury::BuildPoolingLines(head.TT, head, voucher, db_)) return false;
      lines = voucher.lines;
      if (meanwhile) meanwhile();
      return true;
    };
    // The postings go into the database handed to the hook, under the head as it was stored. A
    // false result undoes the voucher, so lines without postings cannot remain.
    hooks.afterSave = [&](const CVoucherHead& stored, const std::vector<CVoucherLine>&, CQvDatabase& db) {
      return qvtreasury::StorePoolingPostings(stored.TT, stored, voucher.postings, db);
    };
    std::vector<CVoucherLine> lines;
    return qvacc::GenerateVoucher(head, lines, hooks, db_).ok;
  }
  // The voucher of the last generation.
  std::string VoucherLines() {
    // The month is fixed to 03, the only month these tests pool. Columns are joined by "|" and
    // rows by ";".
    return qvtest::QueryRows(db_, "Select MRY,KNO,F,MY From P0 Where TT='03' And CER=? Order By RN", {std::to_string(number_)});
  }
  std::string PoolingPostings() {
    return qvtest::QueryRows(db_, "Select MRY,KNO,KNO0,KNO4,F,MY,Mk,LY,OPNO,T From PM Where TT='03' And CER=? Order By RN",
                {std::to_string(number_)});
  }
  // Number of the last voucher attempted, not of the last one stored.
  int number_ = 1000;
};

TEST_F(Pooling, MarkedIncomeOfOwnUnitsOfTheMonthIsPooledByRatio) {
  Income("03", "9101", -1, 1234.56);
  Income("03", "92001", -1, 800);                 // a lower unit
  Income("03", "9101", -1, 500, "0");             // an unmarked voucher
  Income("02", "9101", -1, 300);                  // another month
  Income("04", "9101", -1, 700);
  ASSERT_TRUE(Pool("03")) << ui_.LastMessage();
  // Only the first posting counts: 10 percent of 1234.56 is 123.456, rounded to 123.46. The income
  // account is debited (F 1) and the pooling account credited (F -1) by the same amount, so the
  // voucher balances.
  EXPECT_EQ(VoucherLines(), "提03月统筹|401|1|123.46;提03月统筹|402|-1|123.46");
  // The postings carry the unit and budget account, unreviewed whatever the income was.
  EXPECT_EQ(PoolingPostings(),
            "提03月统筹(10％)|401|0101|9101|1|123.46|0|t|101|20260328;"
            "提03月统筹(10％)|402|0101|9101|-1|123.46|0|t|101|20260328");
  // A generated voucher is of its own source: its 统筹 box cannot be ticked.
  EXPECT_EQ(Rows("Select LY From CerDir Where TT='03' And CER='1001'"), "t");
  // The month's record keeps the month as the number 3 and as the text 03, together with the
  // voucher number 1001.
  EXPECT_EQ(Rows("Select CsN,CsNa,CsVal From SysCsTab Where Cs=9141"), "3|03|1001");
  EXPECT_EQ(qvtreasury::ProposedPoolingMonth(db_), "03");
}

TEST_F(Pooling, ARefundReducesThePooledTotal) {
  Income("03", "9101", -1, 1234.56);
  Income("03", "9101", 1, 100, "d", "4", "0002");
  ASSERT_TRUE(Pool("03")) << ui_.LastMessage();
  // The debit is taken off before the ratio is applied: 1234.56 - 100 = 1134.56, and 10 percent of
  // that is 113.456, rounded to 113.46.
  EXPECT_EQ(VoucherLines(), "提03月统筹|401|1|113.46;提03月统筹|402|-1|113.46");
}

// One state of the books in which pooling is refused, with the single message expected for it.
struct RefusalCase {
  const char* what;
  std::function<void(Pooling&)> setup;
  const char* message;
};

TEST_F(Pooling, RefusalsGenerateNothing) {
  const RefusalCase cases[] = {
      {"no marked income", [](Pooling& t) { t.Income("03", "9101", -1, 50, "0"); },
       "没有生成记账凭证：可能是本月没有本级单位预算外收入！"},
      {"unreviewed earlier income",
       [](Pooling& t) {
         t.Income("03", "9101", -1, 1234.56);
         // Income of February that is both unmarked and unreviewed still blocks March, even though
         // March itself has reviewed income.
         t.Income("02", "9101", -1, 10, "0", "0", "0002");
       },
       "本月或本月前还有未复核的本级单位预算外收入凭证！"},
      {"no income account",
       [](Pooling& t) {
         t.Income("03", "9101", -1, 1234.56);
         t.DeleteLink(0);
       },
       "未定义单位预算外收入科目！"},
      {"no pooling account",
       [](Pooling& t) {
         t.Income("03", "9101", -1, 1234.56);
         t.DeleteLink(1);
       },
       "未定义统筹收入科目！"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one database, so postings and both account links are put back first. Without
    // that, a link deleted by one case would decide the outcome of the next.
    db_.Execute("Delete From PM");
    db_.Execute("Delete From SysCsTab Where Cs=9136 And CsN<2");
    LinkGroup(0, "401");
    LinkGroup(1, "402");
    c.setup(*this);
    ui_.Clear();
    EXPECT_FALSE(Pool("03"));
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(VoucherLines(), "");
    // No record may be left behind, or the month would count as pooled without having a voucher.
    EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9141"), "0");
  }
}

TEST_F(Pooling, AMonthIsPooledOnceEvenWhenTwoOperatorsRace) {
  Income("03", "9101", -1, 1234.56);
  ASSERT_TRUE(Pool("03"));
  ui_.Clear();
  EXPECT_FALSE(Pool("03"));
  // The first voucher's own postings are still unreviewed here, yet the message is about the
  // existing voucher: the month's record is looked at before the review state.
  EXPECT_EQ(ui_.OnlyMessage(), "本月计提统筹收入的凭证(03_1001)已生成！");

  // Another operator writes the month's record after this one built its lines: the
  // voucher is rolled back with the same refusal. (The first pooling voucher is reviewed
  // first: its own postings on the income account block the pooling until it is.)
  db_.Execute("Update PM Set MK='4' Where CER='1001'");
  // With the record gone the lines can be built again, and the refusal must then come from the
  // second look while storing. The record inserted in between names 1099, so the message shows
  // whose record was found.
  db_.Execute("Delete From SysCsTab Where Cs=9141");
  ui_.Clear();
  EXPECT_FALSE(Pool("03", [&] {
    db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9141,3,'03','1099')");
  }));
  EXPECT_EQ(ui_.LastMessage(), "本月计提统筹收入的凭证(03_1099)已生成！");
  EXPECT_EQ(VoucherLines(), "");
  EXPECT_EQ(PoolingPostings(), "");
}

// The pooling voucher changed and saved again under its key (as the voucher window
// saves it) keeps the month's record: the month is not pooled a second time. Deleted,
// the voucher takes the record with it and the month may be pooled again.
TEST_F(Pooling, TheMonthStaysPooledWhenItsVoucherIsSavedAgain) {
  Income("03", "9101", -1, 1234.56);
  ASSERT_TRUE(Pool("03"));
  const std::string number = std::to_string(number_);
  db_.Execute("Update CerDir Set OPP=? Where TT='03' And CER=?", {qvacc::SignedInOperator(), number});
  CVoucherHead head;
  ASSERT_EQ(qvacc::LoadVoucherHead("03", number, head, db_), 1);
  std::vector<CVoucherLine> lines;
  ASSERT_EQ(qvacc::LoadVoucherLines(false, "03", number, lines, db_), 2);
  for (CVoucherLine& line : lines) line.MRY = "提03月统筹收入";
  CPostingRecordArray postings;
  // The postings are read before the save, because saving under the same key replaces them and the
  // callback has to write them anew.
  ASSERT_EQ(qvde::SelectVoucherPostings("03", number, postings, db_), 2);
  const auto writePostings = [&postings](const CVoucherHead& h, const std::vector<CVoucherLine>&, CQvDatabase& db) {
    for (CPostingRecord& row : postings) qvde::StampVoucherHead(row, h);
    // Both rows must go in, and any other count makes the save fail.
    return qvde::InsertPostings(0, postings, db) == 2;
  };
  ASSERT_TRUE(qvacc::StoreVoucher(head, lines, qvacc::VoucherKey{"03", number}, writePostings, false, db_).Stored());
  EXPECT_EQ(Rows("Select CsN,CsNa,CsVal From SysCsTab Where Cs=9141"), "3|03|" + number);
  // Two and not four: the old postings were removed before the new ones were written.
  EXPECT_EQ(Rows("Select Count(*) From PM Where TT='03' And CER='" + number + "'"), "2");
  ui_.Clear();
  EXPECT_FALSE(Pool("03"));
  EXPECT_EQ(ui_.OnlyMessage(), "本月计提统筹收入的凭证(03_" + number + ")已生成！");

  ASSERT_EQ(qvacc::DeleteVouchers("03", number, db_, true), qvacc::DeleteVerdict::Deleted);
  EXPECT_EQ(Rows("Select Count(*) From SysCsTab Where Cs=9141"), "0");
  EXPECT_EQ(Rows("Select Count(*) From PM Where TT='03' And CER='" + number + "'"), "0");
  ui_.Clear();
  // The income posting belongs to another voucher and survives the deletion, so there is something
  // to pool again.
  EXPECT_TRUE(Pool("03"));
}

TEST_F(Pooling, UnitProblemsAreAskedAboutOnce) {
  // Text, an empty value and a number too large for a double all count as no ratio defined, and
  // none of them may reach the calculation.
  for (const char* ratio : {"abc", "", "1e999"}) {
    SCOPED_TRACE(ratio);
    // Clears the postings and the month's record of the previous round, whose Yes answer ended in
    // a stored voucher.
    db_.Execute("Delete From PM");
    db_.Execute("Delete From SysCsTab Where Cs=9141");
    db_.Execute("Update PRG Set Path=? Where KNO='9102'", {std::string(ratio)});
    Income("03", "9101", -1, 1234.56);
    Income("03", "9102", -1, 99, "d", "4", "0002");
    Income("03", "9199", -1, 99, "d", "4", "0003");
    // Both problems come in one question. Codes are shown without their leading 9, so 9102 appears
    // as 102 and the unknown 9199 as 199.
    const std::string question = "生成凭证过程中出现下列问题：\n(102)乙单位未定义统筹比\n199单位不存在\n\n继续吗？";

    ui_.Clear();
    ui_.QueueAnswer(Answer::No);
    EXPECT_FALSE(Pool("03"));
    EXPECT_EQ(ui_.OnlyMessage(), question);
    EXPECT_EQ(VoucherLines(), "");

    ui_.Clear();
    // Going on leaves out the two units with problems, so the total is again that of 9101 alone.
    ui_.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(Pool("03"));
    EXPECT_EQ(VoucherLines(), "提03月统筹|401|1|123.46;提03月统筹|402|-1|123.46");
  }
}

TEST_F(Pooling, TheProposedMonthIsTheLastPooled) {
  // Without a record the proposal falls back to January.
  EXPECT_EQ(qvtreasury::ProposedPoolingMonth(db_), "01");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9141,11,'11','1001')");
  // Inserted after month 11 on purpose: the highest month wins, not the latest row.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9141,3,'03','1001')");
  EXPECT_EQ(qvtreasury::ProposedPoolingMonth(db_), "11");
}

}  // namespace
}  // namespace trtest
