/*
 * Tests the report module against real year files in a temporary directory. They open the report
 * tables in an empty file and in one of the older single-level form, copy layouts from one year
 * file to another, and read the lists of rights, data items and default variables. The checks for
 * unchanged files compare a full text dump taken before and after a step. The copy tests open the
 * tables in both files first, because the rows go into tables that already exist in the target.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "formula/var_table.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "report/bb_data_type.h"
#include "report/bb_tables.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace {

// Runs a query on the engine directly: rows separated by ";", columns by "|".
std::string Native(CQvDatabase& db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  // Failure is recorded as a test failure and gives an empty text, so the caller goes on with no
  // rows.
  if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db.Handle());
    return {};
  }
  std::string out;
  while (sqlite3_step(s) == SQLITE_ROW) {
    if (!out.empty()) out += ";";
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const unsigned char* text = sqlite3_column_text(s, c);
      // SQLite returns a null pointer for an SQL NULL. It is written out as NULL, so a null and an
      // empty text differ in the result.
      out += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
  }
  // A statement that is not finalized stays attached to the connection and can keep it from
  // closing.
  sqlite3_finalize(s);
  return out;
}

// Every object of the file with its definition, and every table's rows.
std::string Snapshot(CQvDatabase& db) {
  // QvDbKey is left out here and in the table list below, so its content plays no part in a
  // comparison. The fixed order makes two dumps of an unchanged file equal.
  std::string out = Native(db, "Select type,name,sql From sqlite_master Where name<>'QvDbKey' Order By type,name");
  std::string names = Native(db, "Select name From sqlite_master Where type='table' And name<>'QvDbKey' Order By name");
  std::size_t from = 0;
  // Cuts the list of names at each semicolon. For "bbInfo;bbInfo1" the first name ends at 6 and
  // the next starts at 7. The last has no semicolon and ends at the size, 14, after which from is
  // 15 and the loop stops.
  while (from < names.size()) {
    std::size_t to = names.find(';', from);
    if (to == std::string::npos) to = names.size();
    const std::string table = names.substr(from, to - from);
    out += "\n" + table + ":" + Native(db, "Select * From \"" + table + "\" Order By rowid");
    from = to + 1;
  }
  return out;
}

class ReportModule : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDatabase(&db_, dir_.File("2026.bmd"))); }

  long Count(const std::string& sql) { return SqlLong(&db_, sql); }
  // Counts schema entries, that is tables and indexes alike, through the engine itself.
  long Objects(const std::string& where) {
    return std::stol(Native(db_, "Select Count(*) From sqlite_master Where " + where));
  }

  // A file of the single-level report form: numeric sub-table numbers, no catalogue,
  // the tables of the older report format, counts stored positive.
  void MakeOldFile() {
    // Report 5 has the sub-tables 1 and 12, with two cells in sub-table 1, and report 6 has
    // sub-table 3. Report 6 also stores a negative row count beside a positive column count, so
    // the two have to be corrected separately.
    for (const char* sql : {
             "Create Table bbInfo(nNo Long,sNa Char(60),sCopyRight Char(10),sWritePsd Char(20),sReadPsd Char(20),"
             "nRowNum Long,nColNum Long)",
             "Create Table bbInfo1(nNo Long,rectBound char(30),rectStatic char(30),sizePaper char(12),"
             "bIsRowFirst Long,nScrFact Long,nLpFact Long)",
             "Create Table bbInfo6(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))",
             "Create Table FMT1(a Long)", "Create Table FMT2(a Long)", "Create Table FMT3(a Long)",
             "Create Table SheetTab(a Long)",
             "Insert Into bbInfo Values(5,'资产表','','','',3,4)",
             "Insert Into bbInfo Values(6,'收支表','','','',-2,2)",
             "Insert Into bbInfo6 Values(5,1,0,0,'a')", "Insert Into bbInfo6 Values(5,1,1,0,'b')",
             "Insert Into bbInfo6 Values(5,12,0,0,'c')", "Insert Into bbInfo6 Values(6,3,0,0,'d')"})
      db_.Execute(sql);
  }

  // Members are destroyed in reverse order, so the database closes before its directory is
  // removed.
  ScriptedServices services_;
  TempDir dir_;
  CQvDatabase db_;
  CBbDataType module_;
};

TEST_F(ReportModule, EmptyFileGetsTheSixteenObjectsAndNothingElse) {
  module_.OpenTables(db_);
  // Eight tables and eight indexes make up the sixteen objects.
  EXPECT_EQ(Objects("type='table' And name Like 'bbInfo%'"), 8);
  EXPECT_EQ(Objects("type='index' And name Like 'bbInfo%'"), 8);
  EXPECT_EQ(Objects("name Not Like 'bbInfo%' And name<>'QvDbKey'"), 0);
  EXPECT_TRUE(services_.shown.empty());
  const std::string once = Snapshot(db_);
  module_.OpenTables(db_);  // a second opening changes nothing
  EXPECT_EQ(Snapshot(db_), once);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(ReportModule, OldSingleLevelFileIsUpgradedOnce) {
  MakeOldFile();
  module_.OpenTables(db_);
  EXPECT_EQ(services_.OnlyMessage(), "需要为“报表的多级化”而升级本年度数据");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Information);
  // Sub-table numbers became text; the values stayed.
  EXPECT_EQ(SqlString(&db_, "Select Max(sValue) From bbInfo6 Where nNo=5 And sSubNo='12'"), "c");
  // Both cells of the old sub-table 1 now carry the text '1'.
  EXPECT_EQ(Count("Select Count(*) From bbInfo6 Where sSubNo='1'"), 2);
  EXPECT_EQ(Objects("name='bbInfotmp'"), 0);
  // One catalogue row per report, one "月" row per old sub-table.
  EXPECT_EQ(Count("Select Count(*) From bbInfo7 Where sSubNo=''"), 2);
  EXPECT_EQ(SqlString(&db_, "Select Max(sNa) From bbInfo7 Where nNo=5 And sSubNo=''"), "资产表");
  // The three come from the pairs 5/1, 5/12 and 6/3. The two cells of sub-table 1 share one row.
  EXPECT_EQ(Count("Select Count(*) From bbInfo7 Where sNa='月'"), 3);
  EXPECT_EQ(Count("Select Count(*) From bbInfo7 Where nNo=5 And sSubNo='12' And sNa='月'"), 1);
  // The old format's tables are gone; no report keeps a positive count.
  EXPECT_EQ(Objects("name In ('FMT1','FMT2','FMT3','SheetTab')"), 0);
  EXPECT_EQ(Count("Select Count(*) From bbInfo Where nRowNum>0 Or nColNum>0"), 0);
  // The counts 3 and 4 are now -3 and -4, which gives -3*10-4 = -34.
  EXPECT_EQ(Count("Select nRowNum*10+nColNum From bbInfo Where nNo=5"), -34);
  // The next opening finds the multi-level form and says nothing.
  services_.Clear();
  module_.OpenTables(db_);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(ReportModule, UpgradeFailingHalfWayLeavesTheFileAsItWas) {
  MakeOldFile();
  // A report name too long for the catalogue makes the upgrade's ninth statement fail,
  // after bbInfo6 has been dropped and refilled.
  db_.Execute("Drop Table bbInfo");
  // The wider sNa accepts a name of 70 bytes, so the trouble does not arise until the upgrade
  // copies it into the catalogue.
  db_.Execute("Create Table bbInfo(nNo Long,sNa Char(100),sCopyRight Char(10),sWritePsd Char(20),"
              "sReadPsd Char(20),nRowNum Long,nColNum Long)");
  db_.Execute("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(5,?,3,4)", {std::string(70, 'n')});
  // Taken after the table was replaced, so it describes the file just as the upgrade finds it.
  const std::string before = Snapshot(db_);
  // The exception reaches the caller, and the comparison that follows shows that the steps already
  // done were rolled back.
  EXPECT_THROW(module_.OpenTables(db_), CQvDbException);
  EXPECT_EQ(Snapshot(db_), before);
}

TEST_F(ReportModule, RightsAndDataItem) {
  std::vector<std::string> codes{"01"}, names{"x"};
  // The lists start with one entry each to show that the module appends and does not clear them.
  module_.ListRights(codes, names);
  EXPECT_EQ(codes, (std::vector<std::string>{"01", "03", "04"}));
  EXPECT_EQ(names, (std::vector<std::string>{"x", "导出报表", "载入报表"}));
  std::vector<int> numbers;
  std::vector<std::string> captions, tables;
  module_.ListDataItems(numbers, captions, tables);
  EXPECT_EQ(numbers, std::vector<int>{0});
  EXPECT_EQ(captions, std::vector<std::string>{"报表表样"});
  // One data item names its tables in a single text, separated by a space.
  EXPECT_EQ(tables, std::vector<std::string>{"bbInfo bbInfo1"});
  EXPECT_EQ(module_.CopyBuffer(), "");
}

TEST_F(ReportModule, CopyToYearFileTakesTheLayoutsButNeitherValuesNorVariables) {
  module_.OpenTables(db_);
  // QVVAR is created in the source alone, so finding it in the target would mean the copy had made
  // it.
  db_.Execute("Create Table QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  // Puts a row into each report table, so a table left out of the copy shows up as a wrong count.
  // bbInfo7 gets two: the report's own row with an empty sSubNo, and sub-table '01'.
  for (const char* sql :
       {"Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(5,'新',-3,-3)", "Insert Into bbInfo1(nNo) Values(5)",
        "Insert Into bbInfo2 Values(5,'R','3')", "Insert Into bbInfo3 Values(5,'C',1,80)",
        "Insert Into bbInfo4 Values(5,'A',0,0,'x')", "Insert Into bbInfo5 Values(5,'0',0,0,'1')",
        "Insert Into bbInfo6 Values(5,'01',0,0,'9')", "Insert Into bbInfo7 Values(5,'',  '新','')",
        "Insert Into bbInfo7 Values(5,'01','一月','')", "Insert Into QVVAR Values(3,5,'#a','1','',4)"})
    db_.Execute(sql);
  CQvDatabase target;
  ASSERT_TRUE(CreateDatabase(&target, dir_.File("2027.bmd")));
  module_.OpenTables(target);
  // The target already has a report 5 under another name, which sets up the clash of keys.
  target.Execute("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(5,'旧',-1,-1)");
  target.Execute("Insert Into bbInfo7 Values(5,'','旧','')");

  // These two calls differ from the copying one in a single argument each, and neither may copy
  // anything. bbInfo1 is a usable sign of that because it is still empty in the target.
  module_.CopyToYearFile(0, 1, db_, target, nullptr);
  module_.CopyToYearFile(1, 0, db_, target, nullptr);
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From bbInfo1"), 0);

  module_.CopyToYearFile(0, 0, db_, target, nullptr);
  EXPECT_EQ(SqlString(&target, "Select Max(sNa) From bbInfo Where nNo=5"), "旧");  // existing key kept
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From bbInfo"), 1);
  for (const char* t : {"bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5"})
    EXPECT_EQ(SqlLong(&target, std::string("Select Count(*) From ") + t), 1) << t;
  // The row with the empty sSubNo was there already and is kept, and '01' is added, which makes
  // two.
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From bbInfo7"), 2);
  EXPECT_EQ(SqlString(&target, "Select Max(sNa) From bbInfo7 Where sSubNo=''"), "旧");
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From bbInfo6"), 0);
  EXPECT_FALSE(TableExists(&target, "QVVAR"));
}

TEST_F(ReportModule, CopyThatIsRefusedLeavesNothingOfTheItem) {
  module_.OpenTables(db_);
  db_.Execute("Insert Into bbInfo(nNo,sNa) Values(5,'新')");
  db_.Execute("Insert Into bbInfo3 Values(5,'C',1,80)");
  CQvDatabase target;
  ASSERT_TRUE(CreateDatabase(&target, dir_.File("2027.bmd")));
  module_.OpenTables(target);
  target.Execute("Drop Table bbInfo3");
  target.Execute("Create Table bbInfo3(nNo Long,sFlg Char(1),nxy Long,nValue Char(1))");  // 80 does not fit
  EXPECT_THROW(module_.CopyToYearFile(0, 0, db_, target, nullptr), CQvDbException);
  // The bbInfo row would have fitted by itself, so its absence shows that the item is copied as a
  // whole or not at all.
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From bbInfo"), 0);
}

// The flag adds two variables at the end, at 25 and 26, after the 25 that both kinds of table
// have.
TEST(ReportDefaultVariables, TwentyFiveOrTwentySevenInTheirOrder) {
  CQvVarTable plain(3, 5);
  qvbb::AddReportDefaultVariables(plain, false);
  ASSERT_EQ(plain.Count(), 25);
  EXPECT_EQ(plain.GetAt(0), CQvVariable("#z", "zw()", 5, "当前年度文件名"));
  EXPECT_EQ(plain.GetAt(1), CQvVariable("#z1", "zw()+\"\\..\\\"+str(#n-1)+right(zw(),4)", 5, "上年年度文件名"));
  EXPECT_EQ(plain.GetAt(11).expression, "str(#n)+\"年 \"+#y+\"月 \"+#m+日");
  EXPECT_EQ(plain.GetAt(14).type, 100);
  EXPECT_EQ(plain.GetAt(24).name, "#jc");
  CQvVarTable budget(3, 5);
  qvbb::AddReportDefaultVariables(budget, true);
  ASSERT_EQ(budget.Count(), 27);
  EXPECT_EQ(budget.GetAt(25).name, "#dw");
  EXPECT_EQ(budget.GetAt(26), CQvVariable("#dwa", "iif(bbxh(1)>2,co(),dwzma(#dw))", 5, "编表单位名称"));
  // Without an application there is no year database, so no BmYs.
  CQvVarTable viaModule(3, 5);
  CBbDataType().AddDefaultVariables(viaModule);
  EXPECT_EQ(viaModule.Count(), 25);
}

}  // namespace
