// The accounting descriptor: page setups, calendar changes, defaults of a new file.
#include <gtest/gtest.h>

#include "accounting_fixture.h"
#include "shell/form_print_settings.h"
#include "shell/period_calendar.h"

namespace acctest {

TEST(AccountingPageSetup, LedgerLayoutFollowsTheMode) {
  using P = CFormPrintSettings;
  struct Case {
    int form;
    const char* mode;
    bool narrow;
  };
  // In these cases an empty mode, "0" and odd modes, negative ones included, give the narrow
  // layout, while even modes other than 0 give the wide one.
  const Case cases[] = {{102, "105", true}, {102, "110", false}, {102, "50", false}, {102, "0", true},
                        {260, "", true},    {105, "3", true},    {106, "4", false}, {105, "-3", true}};
  for (const Case& c : cases) {
    // Fresh settings for each case keep the widths and fonts of the previous one from showing
    // through.
    CFormPrintSettings s;
    CZwDataType().GetDefaultPageSetup(c.form, c.mode, s);
    EXPECT_EQ(s.fieldWidths.size(), c.narrow ? 8u : 14u) << c.form << " " << c.mode;
    EXPECT_EQ(s.fonts[P::Body].height, c.narrow ? -14 : -10) << c.form << " " << c.mode;
    EXPECT_EQ(s.page[P::PageBottom], 150);
    EXPECT_EQ(s.page[P::PageCopies], 0);
  }
  // The object "untouched" is never passed to the descriptor and keeps its constructed state. Form
  // 120 must equal it, meaning the module sets nothing for that form.
  CFormPrintSettings voucher, other, untouched;
  CZwDataType().GetDefaultPageSetup(100, "0", voucher);
  EXPECT_EQ(voucher.page[P::PageLeft], 600);
  EXPECT_EQ(voucher.fieldWidths, (std::vector<int>{30, 40, 12, 12}));
  CZwDataType().GetDefaultPageSetup(120, "0", other);
  EXPECT_FALSE(other.Differs(untouched));
}

TEST_F(AccountingTest, CalendarChangesAcrossVouchersAreRefused) {
  db_.Execute("Insert Into CerDir(T,TT,CER) Values('20261220','12','0001')");
  // The year end moved earlier, across the voucher: refused.
  EXPECT_FALSE(app_->CheckPeriodChange(13, "20261215", "20261231"));
  EXPECT_EQ(ui_.OnlyMessage(), "在修改的范围内已有会计记录，修改失败!");
  ui_.Clear();
  // Later, or earlier without a voucher in between: accepted without a word.
  EXPECT_TRUE(app_->CheckPeriodChange(13, "20270105", "20261231"));
  EXPECT_TRUE(app_->CheckPeriodChange(13, "20261225", "20261231"));
  EXPECT_TRUE(app_->CheckPeriodChange(12, "20261205", "20261201"));
  EXPECT_TRUE(ui_.shown.empty());

  db_.Execute("Insert Into P0(T,CER,KNO) Values('20260101','','1001')");
  db_.Execute("Insert Into P0(T,CER,KNO) Values('20261220','0001','1001')");
  db_.Execute("Insert Into PM(T,CER,KNO) Values('20260101','','1001')");
  // A change of period 2 leaves the opening line of 1 January alone. The change of period 1 below
  // moves the opening lines in P0 and PM to the new year start, while the voucher line keeps its
  // own date.
  app_->ApplyPeriodChange(2, "20260203", "20260201");
  EXPECT_EQ(Rows(db_, "Select T From P0 Order By T"), "20260101;20261220");
  app_->ApplyPeriodChange(1, "20251226", "20260101");
  EXPECT_EQ(Rows(db_, "Select T From P0 Order By T"), "20251226;20261220");
  EXPECT_EQ(Rows(db_, "Select T From PM"), "20251226");
}

TEST_F(AccountingTest, ANewFileHoldsTheModulesDefaults) {
  EXPECT_EQ(Rows(db_, "Select Rtrim(SVAR),Rtrim(SEXP),NTYPE From QVVAR Where nSoft=1 And nNo=0 Order By SVAR"),
            "#n|pzt(0)|4;#y|pzt(1)|4;#z|zw()|5");
  EXPECT_EQ(Rows(db_, "Select PageRow From QVPAGESET Where nFlag=102 And sFieldMode='0'"), "22");
  std::vector<int> numbers;
  std::vector<std::string> captions, tables;
  app_->ListDataItems(numbers, captions, tables);
  // The order is part of the check: 1100 and 1101 come before 1000.
  EXPECT_EQ(numbers, (std::vector<int>{1100, 1101, 1000, 1001, 1002, 1003, 1004}));
  // Rights of the module as the administrator's list gives them to operator 102.
  EXPECT_EQ(Rows(db_, "Select Count(*) From PWR Where OPNO='102' And PWR In ('0002','0109','0131')"), "3");
}

}  // namespace acctest
