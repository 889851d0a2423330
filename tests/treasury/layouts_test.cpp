// The six slip forms in the special print settings and their default layouts.

#include <gtest/gtest.h>

#include "treasury/slip_layouts.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

// Layouts are rows of SysCsTab, with the form number in Cs and the field number in CsN, so the
// cases compare those rows as text.
class LayoutsTest : public TreasuryTest {
 protected:
  std::string Layout(int form) { return Rows("Select CsN,CsNa,CsVal From SysCsTab Where Cs=? Order By CsN", {form}); }
  using TreasuryTest::Rows;
  // Declaring this overload would hide the inherited Rows, which the using declaration above keeps
  // callable.
  std::string Rows(const std::string& select, const qvdb::SqlParams& params) {
    return qvtest::QueryRows(db_, select, params);
  }
  // The range also covers 9605 to 9608, which are not among the listed forms, so a stray write
  // there would show.
  std::string AllLayouts() { return Rows("Select Cs,CsN,CsNa,CsVal From SysCsTab Where Cs>=9601 And Cs<=9610 Order By Cs,CsN"); }
};

TEST_F(LayoutsTest, ListingGivesSixFormsAndWritesNothing) {
  // Filled beforehand to show that the call appends to the lists and does not clear them.
  std::vector<int> codes{1};
  std::vector<std::string> names{"earlier"};
  const std::string before = AllLayouts();
  // With false and -1 the call only lists. A form number in place of -1 resets that form, and true
  // with -1 resets all six.
  Treasury().GetOverlayPrintFields(false, -1, codes, names, db_);
  EXPECT_EQ(codes, (std::vector<int>{1, 9601, 9602, 9603, 9604, 9609, 9610}));
  EXPECT_EQ(names, (std::vector<std::string>{"earlier", "拨款单", "信汇单", "电汇单", "转账单", "单位开户行额度通知单",
                                             "付款行额度通知单"}));
  EXPECT_EQ(AllLayouts(), before);
}

TEST_F(LayoutsTest, ResettingAFormReplacesOnlyThatFormsRows) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9602,1500,'自己的','1 1 1 400 0 0 宋体')");
  // Neither 1500 nor 1001 is a field of the default for 9604, so writing the default over the old
  // rows would leave both. They vanish only if the form's rows are deleted first.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9604,1500,'旧的','1 1 1 400 0 0 宋体')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9604,1001,'旧的','1 1 1 400 0 0 宋体')");
  std::vector<int> codes;
  std::vector<std::string> names;
  Treasury().GetOverlayPrintFields(false, 9603, codes, names, db_);
  EXPECT_EQ(Layout(9602), "1500|自己的|1 1 1 400 0 0 宋体") << "9602 shares the default, not the write";
  const std::string remittance = Layout(9603);
  // Cuts the text at the second semicolon, which leaves the first two rows: the paper size under 0
  // and field 1000.
  EXPECT_EQ(remittance.substr(0, remittance.find(';', remittance.find(';') + 1)),
            "0|纸张尽寸|1900 1016;1000|#fkhna|360 40 18 400 0 0 宋体");
  EXPECT_NE(remittance.find("1006|#fhzna|210 440 15 400 0 100 宋体"), std::string::npos);

  Treasury().GetOverlayPrintFields(false, 9604, codes, names, db_);
  const std::string transfer = Layout(9604);
  EXPECT_EQ(transfer.find("旧的"), std::string::npos) << "no row of the earlier layout stays";
  EXPECT_EQ(transfer.find("1001|"), std::string::npos);
  EXPECT_NE(transfer.find("1015|#kmno0        #kmno1        #kmno2        #kmno3|1100 610 16 400 0 0 宋体"),
            std::string::npos);
}

TEST_F(LayoutsTest, QuotaNoticesHaveSixAccountLinesAndNoPaperRow) {
  const std::vector<CSysParam> notice = qvtreasury::DefaultSlipLayout(9610, false);
  // Five heading fields and six account lines of three fields make 23 rows, numbered 1000 to 1022.
  // The size is asserted because the checks below index into the list.
  ASSERT_EQ(notice.size(), 5u + 18u);
  EXPECT_EQ(notice.front().m_nCsN, 1000);
  EXPECT_EQ(notice[5].m_strCsNa, "#kmno000       #kmno001      #kmno002");
  EXPECT_EQ(notice.back().m_nCsN, 1022);
  EXPECT_EQ(notice.back().m_strCsNa, "#je05");
  EXPECT_EQ(notice.back().m_strCsVal, "1200 900 15 400 0 0 宋体");
  EXPECT_TRUE(qvtreasury::DefaultSlipLayout(9605, false).empty());
}

// One kind of year file and the text expected in field 1001 for it.
struct VariantCase {
  bool extraBudgetary;
  const char* field1001;
};

// Names the case by its form in test listings.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << (c.extraBudgetary ? "extra-budgetary" : "usual"); }

// Needs no database, since DefaultSlipLayout returns the rows without storing them.
class UnitNoticeTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(UnitNoticeTest, TheUnitBankNoticeDiffersOnlyInField1001) {
  const std::vector<CSysParam> usual = qvtreasury::DefaultSlipLayout(9609, false);
  const std::vector<CSysParam> rows = qvtreasury::DefaultSlipLayout(9609, GetParam().extraBudgetary);
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(rows.size(), usual.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].m_nCsN == 1001)
      EXPECT_EQ(rows[i].m_strCsNa, GetParam().field1001);
    else
      EXPECT_EQ(rows[i], usual[i]);
  }
  EXPECT_EQ(rows.front().m_nCsN, 1001) << "no field 1000, no paper row";
}

INSTANTIATE_TEST_SUITE_P(Variants, UnitNoticeTest,
                         ::testing::Values(VariantCase{false, "#skhna"}, VariantCase{true, "#fkhna"}));

// The extension ywd makes the fixture's year file an extra-budgetary one.
class ExtraBudgetaryLayoutsTest : public TreasuryTest {
 protected:
  ExtraBudgetaryLayoutsTest() : TreasuryTest("ywd") {}
};

TEST_F(ExtraBudgetaryLayoutsTest, ResettingAllWritesEachFormUnderItsOwnNumber) {
  std::vector<int> codes;
  std::vector<std::string> names;
  Treasury().GetOverlayPrintFields(true, -1, codes, names, db_);
  // 9609 has one row fewer than 9610 because it has no field 1000.
  EXPECT_EQ(Rows("Select Cs,Count(*) From SysCsTab Where Cs>=9601 And Cs<=9610 Group By Cs"),
            "9601|15;9602|16;9603|16;9604|15;9609|22;9610|23");
  EXPECT_EQ(Rows("Select CsNa From SysCsTab Where Cs=9609 And CsN=1001"), "#fkhna");
}

}  // namespace
}  // namespace trtest
