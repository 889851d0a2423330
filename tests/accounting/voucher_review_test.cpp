// Reviewing vouchers and taking reviews back.
#include <gtest/gtest.h>

#include "accounting/voucher_review.h"
#include "voucher_fixture.h"

namespace acctest {

namespace {

// One row for P0. Direction is 1 for a debit and -1 for a credit; amounts stay positive. The
// summary comes last with a default, so only a case about summaries has to give one, such as the
// empty one of 1005.
struct RawLine {
  const char* account;
  int direction;
  double amount;
  const char* summary = "摘要";
};

// One row for PM, the item detail of an account's line. The item goes into KNO0, and its amounts
// are compared with the P0 lines of the same account.
struct Posting {
  const char* account;
  int direction;
  double amount;
  const char* item;
};

class VoucherReview : public Vouchers {
 protected:
  void SetUp() override {
    Vouchers::SetUp();
    AddAccount("3001", "a", "0");  // kept by items of group 0
    // P-1 makes P an item with a level below it, which case 1015 needs. I9 is left out on purpose
    // for case 1014, and the quote and %s in I'%s must pass through as plain text.
    for (const char* item : {"I1", "I2", "I'%s", "P", "P-1"})
      db_.Execute("Insert Into PRG(KNO,Na) Values(?,'项目')", {item});
  }
  // A voucher of operator 102 written as it is stored, amounts unrounded.
  void WriteRaw(const std::string& number, const std::vector<RawLine>& lines, const std::vector<Posting>& postings = {}) {
    // Operator 102 stays signed in afterwards, so a test has to sign in as somebody else before
    // its review can succeed.
    SignInAs("102");
    ASSERT_TRUE(qvacc::SaveVoucher(Head("03", number), db_));
    // Only the P0 lines get a running number; the PM rows are written without one and are tied to
    // the voucher by month, number and account.
    int rn = 1;
    for (const RawLine& l : lines)
      db_.Execute("Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK,OPNO) Values('20260310','03',?,?,?,?,?,?,0,'0','102')",
                  {number, rn++, l.summary, l.account, l.direction, l.amount});
    for (const Posting& p : postings)
      db_.Execute("Insert Into PM(TT,CER,KNO,KNO0,F,MY,NU) Values('03',?,?,?,?,?,0)",
                  {number, p.account, p.item, p.direction, p.amount});
  }
  // Puts verdict and message into one string. The message starts as "unchanged", so "OK unchanged"
  // also proves that a successful review leaves the caller's text alone.
  std::string Review(const std::string& number) {
    std::string message = "unchanged";
    return qvacc::ReviewVoucher(message, "03", number, db_) ? "OK " + message : message;
  }
  std::string Cancel(const std::string& number) {
    std::string message = "unchanged";
    return qvacc::CancelVoucherReview(message, "03", number, db_) ? "OK " + message : message;
  }
};

}  // namespace

TEST_F(VoucherReview, EveryCheckRefusesWithItsReasonAndWritesNothing) {
  // The amounts sit close to the tolerances. In 1001 the sides differ by 0.0005 and pass, in 1002
  // by 0.002 and fail. In 1009 the items add up to 500.00004 against 500 and pass, in 1010 to
  // 499.9 and fail. 1003 and 1004 use a zero amount, so that the sides balance and the missing
  // side becomes the reason.
  struct Case {
    const char* number;
    std::vector<RawLine> lines;
    std::vector<Posting> postings;
    const char* reason;  // after the prefix; "" when the voucher is reviewed
  } cases[] = {
      {"1001", {{"1001", 1, 100}, {"2001", -1, 99.9995}}, {}, ""},
      {"1002", {{"1001", 1, 100}, {"2001", -1, 99.998}}, {}, "借贷不平，不能复核！"},
      {"1003", {{"1001", 1, 0}}, {}, "此凭证没有贷方分录，不能复核！"},
      {"1004", {{"2001", -1, 0}}, {}, "此凭证没有借方分录，不能复核！"},
      {"1005", {{"1001", 1, 5, ""}, {"2001", -1, 5}}, {}, "有空摘要的分录行，不能复核！"},
      {"1006", {{"1009", 1, 5}, {"2001", -1, 5}}, {}, "科目：1009不存在，不能复核！"},
      {"1007", {{"1002", 1, 5}, {"2001", -1, 5}}, {}, "科目：1002非最低级，不能复核！"},
      {"1008", {{"", 1, 5}, {"2001", -1, 5}}, {}, "科目：不存在，不能复核！"},
      {"1009", {{"3001", 1, 500}, {"2001", -1, 500}}, {{"3001", 1, 200, "I1"}, {"3001", 1, 300.00004, "I'%s"}}, ""},
      {"1010",
       {{"3001", 1, 500}, {"2001", -1, 500}},
       {{"3001", 1, 200, "I1"}, {"3001", 1, 299.9, "I2"}},
       "科目：3001的分类账数和多维明细账数不一致，不能复核！"},
      {"1011", {{"3001", 1, 5}, {"2001", -1, 5}}, {{"3001", 1, 5, "I1"}, {"2001", 1, 1, "I1"}}, "附表中有隐藏的非法记录行，不能复核！"},
      {"1012", {{"3001", 1, 5}, {"2001", -1, 5}}, {{"3001", 1, 0, "I1"}}, "的附表有金额为零的行，不能复核！"},
      {"1013", {{"3001", 1, 5}, {"2001", -1, 5}}, {{"3001", 1, 5, ""}}, "的附表的科目该空的不空，或不空的却空，不能复核！"},
      {"1014", {{"3001", 1, 5}, {"2001", -1, 5}}, {{"3001", 1, 5, "I9"}}, "的附表中有非法科目，不能复核！"},
      {"1015", {{"3001", 1, 5}, {"2001", -1, 5}}, {{"3001", 1, 5, "P"}}, "的附表中有非最低级的科目，不能复核！"},
      {"1016", {}, {}, "为空凭证，不能复核！"},
  };
  // All vouchers are written before the first review, because WriteRaw signs in 102, who as their
  // maker may not review them. 1016 gets a head and no lines.
  for (const Case& c : cases) WriteRaw(c.number, c.lines, c.postings);
  SignInAs("103");
  for (const Case& c : cases) {
    // Taken anew for each case, since the vouchers that pass (1001 and 1009) change the file
    // between the refusals.
    const std::string before = Snapshot(db_);
    const std::string expected = c.reason[0] ? "凭证：03_" + std::string(c.number) + "\n" + c.reason : "OK unchanged";
    EXPECT_EQ(Review(c.number), expected);
    if (c.reason[0]) {
      EXPECT_EQ(Snapshot(db_), before) << c.number;
    }
  }
  // Exactly the two cases without a reason carry the mark and the reviewer, and with two lines
  // each they give the four marked P0 rows.
  EXPECT_EQ(Rows(db_, "Select CER,MK,OPN From CerDir Where MK='4' Order By CER"), "1001|4|103;1009|4|103");
  EXPECT_EQ(Count("Select Count(*) From P0 Where MK='4'"), 4);
}

// The voucher itself is in order, so each refusal here comes from its head, the signed-in operator
// or the closed month.
TEST_F(VoucherReview, TheHeadDecidesBeforeAnyLineIsRead) {
  WriteRaw("1001", {{"1001", 1, 5}, {"2001", -1, 5}});
  // Still signed in as 102, the maker, after WriteRaw.
  EXPECT_EQ(Review("1001"), "凭证：03_1001\n操作员与复核员相同，不能复核！");
  EXPECT_EQ(Review("1099"), "凭证：03_1099\n不存在！");
  SignInAs("103");
  // MM holds the last closed month, so 3 closes March and 0 opens the whole year again.
  db_.Execute("Update SysTab Set MM=3");
  EXPECT_EQ(Review("1001"), "凭证：03_1001\n已被月结，不能复核！");
  db_.Execute("Update SysTab Set MM=0");
  // The same voucher passes once the month is open, which shows that the refusals before left it
  // reviewable. The second call then finds the mark.
  EXPECT_EQ(Review("1001"), "OK unchanged");
  EXPECT_EQ(Review("1001"), "凭证：03_1001\n已经被复核！");
}

TEST_F(VoucherReview, ModulesMarkTheirRowsAndACancelNeedsTheReviewerInAnOpenMonth) {
  db_.Execute("Create Table FKV(TT Char(2),CER Char(4),MK Char(1),OPN Char(3),Kind Char(1))");
  // Each entry names a rule, a table, its fields and an extra condition. The condition Kind='m'
  // holds for the mark only; the reviewer rule has none, so the x row gets a reviewer but keeps
  // its mark 0.
  OtherModule::extra = {{"CERDIR_UPDATE_MK", "FKV", "TT,CER,MK", "Kind='m'"},
                        {"CERDIR_UPDATE_MK", "FKR", "TT,CER", ""},  // one separator: skipped
                        {"CERDIR_UPDATE_OPNO", "FKV", "TT,CER,OPN", ""}};
  WriteRaw("1001", {{"1001", 1, 5, "a'b\"c\td%s"}, {"2001", -1, 5}});
  db_.Execute("Insert Into FKV(TT,CER,MK,Kind) Values('03','1001','0','m')");
  db_.Execute("Insert Into FKV(TT,CER,MK,Kind) Values('03','1001','0','x')");
  SignInAs("103");
  EXPECT_EQ(Review("1001"), "OK unchanged");
  EXPECT_EQ(Rows(db_, "Select MK,OPN,Kind From FKV Order By Kind"), "4|103|m;0|103|x");
  EXPECT_EQ(Rows(db_, "Select MRY From P0 Where RN=1"), "a'b\"c\td%s");

  // Another operator than the reviewer 103, while the month is still open, so only the reviewer
  // check can refuse.
  SignInAs("104");
  EXPECT_EQ(Cancel("1001"), "凭证：03_1001\n非您复核的凭证，不能取消它的复核！");
  SignInAs("103");
  db_.Execute("Update SysTab Set MM=3");
  EXPECT_EQ(Cancel("1001"), "凭证：03_1001\n已被月结，不能取消它的复核！");
  // With MM at 2 March is open again, as only the months up to 2 are closed.
  db_.Execute("Update SysTab Set MM=2");
  EXPECT_EQ(Cancel("1001"), "OK unchanged");
  EXPECT_EQ(Rows(db_, "Select MK,OPN From CerDir"), "0|");
  EXPECT_EQ(Rows(db_, "Select MK From P0 Order By RN"), "0;0");
  // The cancel follows the same rules as the review: the mark goes back to 0 where Kind is m, and
  // the reviewer is emptied in both rows.
  EXPECT_EQ(Rows(db_, "Select MK,OPN,Kind From FKV Order By Kind"), "0||m;0||x");
  EXPECT_EQ(Cancel("1001"), "凭证：03_1001\n没有被复核！不必取消它的复核！");
}

}  // namespace acctest
