// The treasury module as every year file sees it: its tables, rights, references,
// period check and year-file copy.

#include <gtest/gtest.h>

#include "foundation/db/db_files.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "accounting/voucher_store.h"
#include "shell/form_print_settings.h"
#include "treasury/treasury_tables.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

class DescriptorTest : public TreasuryTest {};

TEST_F(DescriptorTest, OpeningTwiceMakesTablesAndIndexesOnceAndALoneBankTableGainsTheSlips) {
  // Tables and indexes are read from the schema itself, so a second index or a table made twice
  // would show as an extra name.
  const std::string schema =
      "select type, name from sqlite_master where tbl_name in ('YsBank','YsMoney') order by type, name";
  EXPECT_EQ(qvtest::NativeRows(db_, schema), "index|YsBank__YsBank;index|YsMoney__YsMoney;table|YsBank;table|YsMoney");
  Treasury().OpenTables(db_);
  Treasury().OpenTables(db_);
  EXPECT_EQ(qvtest::NativeRows(db_, schema), "index|YsBank__YsBank;index|YsMoney__YsMoney;table|YsBank;table|YsMoney");
  EXPECT_EQ(Rows("Select KNO From YsBank Order By KNO"), "0001;0002");

  // Leaves a file with bank accounts but no slips. Opening must add the missing table without
  // making YsBank anew, which would lose the two accounts checked below.
  db_.Execute("Drop Table YsMoney");
  Treasury().OpenTables(db_);
  EXPECT_TRUE(TableExists(&db_, "YsMoney"));
  EXPECT_EQ(Rows("Select KNO From YsBank Order By KNO"), "0001;0002") << "the bank accounts stay";
}

TEST_F(DescriptorTest, TheIncomeBearerUnitStampsShortUnitCodesOfIncomeRows) {
  // Account, month and amount are the same for each row, so the item in KNO0 and the unit in KNO4
  // are all that can decide which rows are stamped.
  auto addPosting = [&](const std::string& kno0, const std::string& kno4) {
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values('20260301','03','0001',1,'','501',?,'','','',?,'101','0',1,0,10,'0','0',0)",
                {kno0, kno4});
  };
  addPosting("201", "9");
  addPosting("201", "91");
  addPosting("201", "91001");
  addPosting("3201", "9");
  // The rowid order is the order of insertion, which lets the two later lists be compared with
  // this one row by row.
  const std::string before = Rows("Select KNO0,KNO4 From PM Order By rowid");

  // Without a bearer unit nothing changes.
  Treasury().OpenTables(db_);
  EXPECT_EQ(Rows("Select KNO0,KNO4 From PM Order By rowid"), before);

  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('401','一般预算收入','1','a','0','','0',-1,0,'0','','','','9')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,0,'一般预算收入','401')");
  // This row supplies the bearer unit 91001. It has to be stored before the next OpenTables call,
  // since the stamping happens there: units 9 and 91 of item 201 become 91001, while 9 under item
  // 3201 stays.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9140,1,'本级收入承载单位','91001')");
  Treasury().OpenTables(db_);
  EXPECT_EQ(Rows("Select KNO0,KNO4 From PM Order By rowid"), "201|91001;201|91001;201|91001;3201|9");
  EXPECT_EQ(Rows("Select KNO4 From YsZb Order By rowid"), "9101") << "long unit codes keep theirs";
}

// The expected codes are one text in which each code is followed by a blank, the last one too,
// because the test joins them that way.
struct RightsCase {
  const char* extension;
  const char* codes;
};

// Names the case by its variant in test listings.
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.extension; }

class RightsTest : public ::testing::TestWithParam<RightsCase> {};

TEST_P(RightsTest, TheVariantFiltersTheRights) {
  // For the full variants the filter drops 24 and 40, puts 60, 61 and 62 in front and adds 63 at
  // the end: 23 - 2 + 4 = 25 codes. For bmd, in either letter case, 09 alone remains.
  std::vector<std::string> codes = {"09", "11", "12", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                    "23", "24", "01", "06", "07", "08", "29", "30", "31", "40", "41"};
  std::vector<std::string> names(codes.size(), "x");
  CZysDataType::FilterRights(GetParam().extension, codes, names);
  std::string joined;
  for (const std::string& c : codes) joined += c + " ";
  EXPECT_EQ(joined, GetParam().codes);
  // Codes and names are parallel lists, so whatever is removed or added in one has to be matched
  // in the other.
  EXPECT_EQ(names.size(), codes.size());
}

INSTANTIATE_TEST_SUITE_P(Variants, RightsTest,
                         ::testing::Values(RightsCase{"bmd", "09 "}, RightsCase{"BMD", "09 "},
                                           RightsCase{"xyz", "60 61 62 09 11 12 14 15 16 17 18 19 20 21 22 23 01 06 07 08 29 30 31 41 63 "},
                                           RightsCase{"ywd", "60 61 62 09 11 12 14 15 16 17 18 19 20 21 22 23 01 06 07 08 29 30 31 41 63 "}));

TEST_F(DescriptorTest, TheModuleListsTheAccountingRightsItInherits) {
  std::vector<std::string> codes, names;
  Treasury().ListRights(codes, names);
  // The same 25 that the filter yields for a full variant, this time through the module itself.
  ASSERT_EQ(codes.size(), 25u);
  EXPECT_EQ(codes.front() + names.front(), "60支出单据查询");
  EXPECT_EQ(codes.back() + names.back(), "63收支明细表");
  // The first inherited right stands at index 3, behind the three treasury rights put in front.
  EXPECT_EQ(codes[3] + names[3], "09会计科目查询、打印");
}

TEST_F(DescriptorTest, BudgetFormsPrintLandscapeWithTheirFontHeights) {
  using P = CFormPrintSettings;
  struct Case {
    int form;
    int body;  // 0: the double-entry default stays
  } cases[] = {{220, -14}, {234, -14}, {230, -12}, {236, -12}, {229, 0}, {232, 0}};
  for (const Case& c : cases) {
    CFormPrintSettings base;
    CFormPrintSettings own;
    // The qualified name calls the base version directly instead of the override, which gives the
    // double-entry defaults to compare with.
    static_cast<CCkType&>(Treasury()).CCkType::GetDefaultPageSetup(c.form, "0", base);
    Treasury().GetDefaultPageSetup(c.form, "0", own);
    // Forms marked 0 are compared with the base value rather than a fixed number, so a change of
    // the double-entry default does not break them.
    if (c.body == 0) {
      EXPECT_EQ(own.fonts[P::Body].height, base.fonts[P::Body].height) << c.form;
      continue;
    }
    EXPECT_EQ(own.page[P::PageCopies], 0) << c.form;
    EXPECT_EQ(own.fonts[P::Head].height, -14) << c.form;
    EXPECT_EQ(own.fonts[P::Body].height, c.body) << c.form;
    EXPECT_EQ(own.fonts[P::Tail].height, -14) << c.form;
  }
}

TEST_F(DescriptorTest, ABoundaryMovedAcrossASlipIsRefused) {
  // The slip is dated 15 March, and the cases move a boundary to one side of that day or the
  // other.
  AddSlipLine("20260315", "0001", "0002");
  struct Case {
    int row;
    const char* newDate;
    const char* oldDate;
    // Row 3 is the start of March. Moving it from the 1st to the 16th would push the slip out of
    // its month, and so would moving the start of April back to the 10th; a move to 2 March leaves
    // it where it is.
    bool allowed;
  } cases[] = {{3, "20260316", "20260301", false},  // moved later across the slip
               {4, "20260310", "20260401", false},  // moved earlier across it
               {3, "20260302", "20260301", true},   // a move that does not reach it
               {13, "20261231", "20261230", true}}; // the year end moved later
  for (const Case& c : cases) {
    // Cleared in each round, or an allowed change would still see the refusal of the case before.
    ui_.Clear();
    EXPECT_EQ(Treasury().CheckPeriodChange(c.row, c.newDate, c.oldDate), c.allowed) << c.row << " " << c.newDate;
    EXPECT_EQ(ui_.LastMessage(), c.allowed ? "" : "在修改的范围内已有拨款单，修改失败!");
  }
}

TEST_F(DescriptorTest, ANewYearFileLosesTheMonthlyVoucherRowsAndGainsOnlyMissingBankAccounts) {
  CQvDatabase target;
  ASSERT_TRUE(CreateDatabase(&target, Path("2027.xyz")));
  app_->CreateNewYearFile(target, 2027);
  // The rows are put straight into the target, each with a month and a voucher number. 9137 and
  // 9141 have to go, since the vouchers they name belong to the old year, while 9140 holds
  // settings and stays.
  for (int cs : {9137, 9141, 9140})
    target.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,1,'03','0005')", {cs});
  Treasury().CopyBaseTables(db_, target);
  EXPECT_EQ(qvtest::QueryRows(target, "Select Cs From SysCsTab Where Cs In (9137,9140,9141)"), "9140");

  // Account 0002 is already in the target under another name before the copy. It must keep 已有, so
  // the copy adds 0001 and does not overwrite by number.
  target.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
                 "Values('0002','','已有','','','','','20270101','','3','1','')");
  Treasury().CopyToYearFile(0, 0, db_, target, nullptr);
  EXPECT_EQ(qvtest::QueryRows(target, "Select KNO,Na From YsBank Order By KNO"), "0001|财政资金;0002|已有");
  target.Close();
}

TEST_F(DescriptorTest, ADeletedVouchersSlipsLoseTheirLinkNotTheirRows) {
  std::vector<std::string> tables, fields, conditions;
  // The lists run in parallel: a table, the fields that refer to the voucher and the condition
  // share one index.
  Treasury().ListReferences("CERDIR_UPDATE_CER", tables, fields, conditions);
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(tables.front() + ":" + fields.front(), "YsMoney:KTT,Cer");
  // Emptied so that the loop below sees just the entries for the delete and none from the update
  // list.
  tables.clear();
  fields.clear();
  conditions.clear();
  Treasury().ListReferences("CERDIR_DELETE", tables, fields, conditions);
  for (const std::string& t : tables) EXPECT_NE(t, "YsMoney") << "a voucher delete must never delete slips";

  // A voucher made from a slip, deleted with its links cleared: the slip stays, unlinked.
  AddSlipLine("20260315", "0001", "0002");
  // Links the slip to voucher 0005 of March, the pair of month and number under which the delete
  // is called next.
  db_.Execute("Update YsMoney Set KTT='03',Cer='0005'");
  ASSERT_EQ(qvacc::DeleteVouchers("03", "0005", db_, true), qvacc::DeleteVerdict::Deleted);
  // The two empty fields after the slip number are the cleared month and voucher number.
  EXPECT_EQ(Rows("Select DH,KTT,Cer From YsMoney"), "00001||");
}

}  // namespace
}  // namespace trtest
