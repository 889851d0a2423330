// Table PM: inserting, selecting, summarising and reordering postings.

#include "accounting/zw_subt.h"
#include "de_fixture.h"
#include "doubleentry/postings.h"
#include "scoped_globals.h"

namespace detest {
namespace {

using DoubleEntry = DoubleEntryTest;

// Mry holds a quote, a double quote and %s, so text pasted into a statement or run through a
// format would not come back unchanged.
CPostingRecord Posting(const std::string& kno0, double amount, double quantity = 0) {
  CPostingRecord p;
  p.T = "20260110";
  p.TT = "01";
  p.Cer = "0007";
  p.Mry = "摘要'\"%s";
  p.KNO = "501";
  p.KNOn[0] = kno0;
  p.F = 1;
  p.MY = amount;
  p.NU = quantity;
  p.Opno = "101";
  p.LY = "0";
  p.bz = "0";
  p.Mk = 4;
  return p;
}

TEST_F(DoubleEntry, InsertingNumbersOnlyWrittenRows) {
  // 302 has neither amount nor quantity, so it is skipped and takes no number: 303 gets RN 2.
  // Amounts are rounded to two decimals (1.006 to 1.01), quantities to four.
  EXPECT_EQ(qvde::InsertPostings(0, {Posting("301", 1.006), Posting("302", 0), Posting("303", 0, 2.123456)}, db_), 2);
  EXPECT_EQ(Rows(db_, "Select RN,KNO0,MY,NU,JC,Mk,Mry From PM Order By RN"),
            "1|301|1.01|0|0|4|摘要'\"%s;2|303|0|2.1235|0|4|摘要'\"%s");
  // The limit is checked before rounding: 0.000001 counts as nothing, while 0.0000011 is written
  // although two decimals make it 0.
  EXPECT_FALSE(Posting("304", 0.000001).Insert(0, 9, db_));
  EXPECT_TRUE(Posting("305", 0.0000011).Insert(0, 9, db_));
  EXPECT_EQ(qvde::CountAccountPostings("501", db_), 3);

  // The array starts with one element and the rows go behind it. Three postings therefore give 4,
  // and the first is read[1].
  CPostingRecordArray read(1);
  EXPECT_EQ(qvde::SelectVoucherPostings("01", "0007", read, db_), 4);
  EXPECT_EQ(read[1].KNOn[0], "301");
  EXPECT_EQ(read[1].Mry, "摘要'\"%s");
  EXPECT_EQ(read[1].Mk, 4);
  EXPECT_EQ(read[1].F, 1);
}

// The program runs in the user's locale: one whose decimal mark is a comma stores the
// same amounts and quantities.
TEST_F(DoubleEntry, PostingsKeepTheirDecimalsUnderACommaLocale) {
  ScopedCommaLocale comma;
  // Without this check the test could pass on a machine where the comma locale was never in force.
  ASSERT_TRUE(comma.Installed());
  EXPECT_EQ(qvde::InsertPostings(0, {Posting("301", 1234.56, 2.123456)}, db_), 1);
  EXPECT_EQ(Rows(db_, "Select MY,NU From PM"), "1234.56|2.1235");
}

TEST_F(DoubleEntry, SummaryOfReviewedPostings) {
  // This row maps account 501 to 601 in the summary, which is why the result carries KNO 601.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9138,0,'501','601')");
  auto add = [&](const char* cer, const char* kno4, double amount, const char* mk) {
    db_.Execute(
        "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
        "Values('20260105',?,1,'x','501','301','','','',?,1,?,0,?,'01','101','0','0','1')",
        {cer, kno4, amount, mk});
  };
  add("0001", "901", 10, "4");
  add("0002", "902", 5, "4");
  add("", "901", 3, "4");
  add("0003", "901", 100, "");  // not reviewed
  CPostingRecordArray rows;
  // Vouchers 0001 and 0002 join into one row, 10 + 5 = 15, with Cer 0000 and the unit code
  // blanked. The row without a voucher number stays apart with 3.
  EXPECT_EQ(qvde::SelectSummaryPostings(1, "12", rows, db_, &db_), 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Cer, "");
  EXPECT_DOUBLE_EQ(rows[0].MY, 3);
  EXPECT_EQ(rows[1].Cer, "0000");
  EXPECT_DOUBLE_EQ(rows[1].MY, 15);
  EXPECT_EQ(rows[1].KNO, "601");
  EXPECT_EQ(rows[1].KNOn[4], "");
  EXPECT_EQ(rows[1].Mk, 4);
  CPostingRecordArray own;
  // The rows added above have JC '1', so asking for 0 finds none.
  EXPECT_EQ(qvde::SelectSummaryPostings(0, "12", own, db_, &db_), 0);
}

TEST_F(DoubleEntry, WhereClauseAndReordering) {
  // Empty codes add no condition. The last argument decides whether unreviewed postings count:
  // false adds Mk='4', true leaves it out.
  const qvde::SqlClause plain = qvde::BuildPostingWhere("501", {"", "", "", "", ""}, false);
  EXPECT_EQ(plain.text, "Where JC='0' And KNO=? And Mk='4'");
  const qvde::SqlClause coded = qvde::BuildPostingWhere("501", {"", "301", "", "", ""}, true);
  EXPECT_EQ(coded.text, "Where JC='0' And KNO=? And KNO1 Like ?");
  // A code is matched as a prefix, so 301* also takes in the items below 301. Parameters stand in
  // the order of the question marks.
  EXPECT_EQ(coded.params, (qvdb::SqlParams{"501", "301*"}));

  AddPosting("301", "401");
  EXPECT_EQ(qvde::ReorderPostingDimensions("501", {1, 2, 3, 4, 5}, db_), 0);
  // One posting exists, so the 2 is not a number of postings. The identical order above changes
  // nothing, and an order with position 0 below is turned down with 0.
  EXPECT_EQ(qvde::ReorderPostingDimensions("501", {2, 1, 3, 4, 5}, db_), 2);
  EXPECT_EQ(PostingCodes(), "401|301");
  EXPECT_EQ(qvde::ReorderPostingDimensions("501", {0, 1, 3, 4, 5}, db_), 0);
}

TEST_F(DoubleEntry, CodeCombinationsRollUp) {
  AddPosting("30101", "401");
  AddPosting("30102", "401");
  AddPosting("302", "401");
  CZwSubt account(1);
  account.KNO() = "501";
  account.K(0) = "3";
  account.K(1) = "4";
  std::array<std::vector<std::string>, 5> columns;
  EXPECT_EQ(qvde::ListSubAccountCombinations(account, {"", "", "", "", ""}, false, false, 0, columns, db_), 3);
  std::array<std::vector<std::string>, 5> rolled;
  EXPECT_EQ(qvde::ListSubAccountCombinations(account, {"", "", "", "", ""}, false, true, 0, rolled, db_), 2);
  // Rolling up takes the last level off: 30101 and 30102 both become 301, and 302 becomes the
  // group digit 3. The second code is 401 throughout, so three combinations shrink to two.
  EXPECT_EQ(rolled[0], (std::vector<std::string>{"301", "3"}));
}

}  // namespace
}  // namespace detest
