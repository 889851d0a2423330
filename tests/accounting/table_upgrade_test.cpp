// The accounting tables of a new file, and the upgrade of older layouts: in one
// transaction, announced first, whole or not at all.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "accounting/accounting_tables.h"
#include "accounting/table_upgrade.h"
#include "accounting/voucher_store.h"
#include "foundation/db/db_files.h"
#include "foundation/db/scoped_transaction.h"
#include "accounting_fixture.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sys_param.h"
#include "foundation/text_helpers.h"
#include "shell/year_schema.h"

namespace acctest {

namespace {

// Checks what OpenTables leaves in a year file: exact columns and indexes for a new one, converted
// data for an older one. MakeOldFile builds the older layout, AccountingUpgrade keeps it in old_
// beside the current-layout db_, and the tests open either and compare rows, messages and
// snapshots. Further helpers derive single layout changes from a file's own schema; each is
// applied to a fresh copy through raw SQLite, after which opening must either finish or raise and
// change nothing. Message checks rely on ui_ being cleared after setup.
struct TableCase {
  const char* table;
  // Compared with TableInfo as one string, so the order and type spelling of the columns count as
  // well as their names.
  const char* columns;
  // Each entry is the table's name, two underscores, the index name and its columns, as in
  // P0__P01(KNO,T). An empty string expects a table without indexes.
  const char* indexes;
};

const TableCase kNewTables[] = {
    {"SUBT",
     "KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL CHAR(1),DLF LONG,DLW LONG,K0 CHAR(1),"
     "K1 CHAR(1),K2 CHAR(1),K3 CHAR(1),K4 CHAR(1)",
     "SUBT__SUBT(KNO) SUBT__SUBT1(CLAS,KNO)"},
    {"P0",
     "T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),"
     "TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1)",
     "P0__P0(TT,CER) P0__P01(KNO,T) P0__P02(KNO,TT)"},
    {"PRG", "KNO CHAR(16),Na CHAR(60),UN CHAR(10),Path CHAR(255)", "PRG__PRG(KNO)"},
    {"PM",
     "T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),KNO0 CHAR(16),KNO1 CHAR(16),KNO2 CHAR(16),"
     "KNO3 CHAR(16),KNO4 CHAR(16),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),"
     "bz CHAR(1),JC CHAR(1)",
     "PM__PM(TT,CER) PM__PM0(KNO) PM__PM1(KNO0) PM__PM2(KNO1) PM__PM3(KNO2) PM__PM4(KNO3) PM__PM5(KNO4)"},
    {"CERCLS", "CNO CHAR(2),NA CHAR(20)", ""},
    {"AUTDIR", "N LONG,NA CHAR(40),bz CHAR(1)", ""},
    {"AUTCER", "N LONG,RN LONG,MRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),FMLNU CHAR(250),USINGSUB CHAR(5)",
     ""},
    {"CERDIR", "T CHAR(8),CER CHAR(4),OPP CHAR(3),OPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),TT CHAR(2),bz CHAR(1)",
     "CERDIR__CERDIR(T,CER) CERDIR__CERDIR1(TT,CER)"},
    {"WBT", "WNO CHAR(4),NA CHAR(10),HO CHAR(25)", ""},
    {"WBR", "WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE", "WBR__WBR(WNO,T)"},
    {"AST",
     "KNO CHAR(25),ggtz CHAR(60),cfdd CHAR(60),sybm CHAR(30),uy DOUBLE,nu DOUBLE,dw CHAR(10),mmy DOUBLE,"
     "Amy DOUBLE,zy DOUBLE,MO CHAR(25),ZO CHAR(25),BT CHAR(6),K CHAR(1),gb CHAR(10),bz CHAR(250),zt DOUBLE,"
     "my DOUBLE",
     "AST__AST(KNO)"},
};

}  // namespace

// Takes db_ as the fixture made it, compares every table with the list, then opens it again. The
// snapshot and the empty message list show that a current file is neither rewritten nor announced
// as needing an upgrade.
TEST_F(AccountingTest, NewFileHasTheElevenTablesAndASecondOpenChangesNothing) {
  for (const TableCase& c : kNewTables) {
    EXPECT_EQ(TableInfo(db_, c.table), c.columns) << c.table;
    EXPECT_EQ(IndexInfo(db_, c.table), c.indexes) << c.table;
  }
  // XM and PX must have no columns to report: a new file does not get these two tables.
  EXPECT_EQ(TableInfo(db_, "XM"), "");
  EXPECT_EQ(TableInfo(db_, "PX"), "");
  const std::string before = Snapshot(db_);
  CZwDataType().OpenTables(db_);
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_TRUE(ui_.shown.empty());
}

}  // namespace acctest

namespace acctest {

namespace {

// A year file of an older program: units in DW with their items in CKDW, P0 without
// operator numbers, entry-template lines without USINGSUB, the items of group 9 in use.
void MakeOldFile(CQvDatabase& db) {
  // Everything below is one transaction, kept only by the Commit on the last line.
  ScopedTransaction trans(db);
  for (const std::string& s : YearTableStatementsBeforeStamp()) db.Execute(s);
  for (const std::string& s : YearTableStatementsAfterStamp()) db.Execute(s);
  const char* const statements[] = {
      "Insert Into OPR(OPNO,NA,PSD) Values('101','管理员','')",
      "Insert Into OPR(OPNO,NA,PSD) Values('103','王','')",
      "Insert Into OPR(OPNO,NA,PSD) Values('102','李','')",
      "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),FZN CHAR(10),DL CHAR(1),DLF LONG,"
      "DLW LONG,DW CHAR(1),K0 CHAR(1),K1 CHAR(1))",
      "CREATE INDEX SUBT ON SUBT(KNO)",
      "CREATE INDEX SUBT1 ON SUBT(CLAS,KNO)",
      "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,DZ CHAR(4),MRY CHAR(40),KNO CHAR(25),F LONG,MY DOUBLE,"
      "NU DOUBLE,MK CHAR(1),TT CHAR(2),LY CHAR(1),bz Char(1))",
      "CREATE INDEX P0 ON P0(TT,CER)",
      "CREATE TABLE PRG(KNO CHAR(16),Na CHAR(60),UN CHAR(10))",
      "CREATE INDEX PRG ON PRG(KNO)",
      "CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),KNO0 CHAR(16),KNO1 CHAR(16),"
      "DW CHAR(10),F LONG,MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz CHAR(1),JC CHAR(1))",
      "CREATE INDEX PM ON PM(TT,CER)",
      "CREATE INDEX PM0 ON PM(KNO)",
      "CREATE INDEX PM1 ON PM(KNO0)",
      "CREATE INDEX PM2 ON PM(KNO1)",
      "CREATE INDEX PM3 ON PM(DW)",
      "CREATE TABLE CKDW(KNO CHAR(10),NA CHAR(60))",
      "CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))",
      "CREATE TABLE AUTDIR(N LONG,NA CHAR(40),bz CHAR(1))",
      "CREATE TABLE AUTCER(N LONG,RN LONG,MRY CHAR(40),KNO CHAR(200),F LONG,FML CHAR(250),FMLNU CHAR(250))",
      "CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),OPN CHAR(3),PN LONG,LY CHAR(1),MK CHAR(1),TT CHAR(2),"
      "bz Char(1))",
      "CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))",
      "CREATE TABLE WBR(WNO CHAR(4),T CHAR(8),MY1 DOUBLE,MY2 DOUBLE)",
      "CREATE TABLE AST(KNO Char(25),ggtz Char(60),cfdd Char(60),sybm Char(30),uy Double,nu Double,dw Char(10),"
      "mmy Double,Amy Double,zy Double,MO Char(25),ZO Char(25),BT Char(6),K Char(1),gb Char(10),bz Char(250),"
      "zt Double,my Double)",
      "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DW,K0,K1) Values('1001','现金',1,'a','0','1','9','')",
      "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DW,K0,K1) Values('1002','银行',1,'a','0','0','3','9')",
      "Insert Into P0(T,CER,RN,KNO,F,MY,MK,TT) Values('20060101','',0,'1001',1,5,'4','01')",
      "Insert Into P0(T,CER,RN,KNO,F,MY,MK,TT) Values('20060105','1001',1,'1001',1,5,'0','01')",
      "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values('20060105','1001','102','',0,'0','0','01','0')",
      "Insert Into PRG(KNO,Na,UN) Values('901','项目一','')",
      "Insert Into PRG(KNO,Na,UN) Values('801','旧八组','')",
      "Insert Into PRG(KNO,Na,UN) Values('301','三组','')",
      "Insert Into PM(T,CER,KNO,KNO0,KNO1,DW,F,MY,NU) Values('20060105','1001','1001','901','','05',1,5,0)",
      "Insert Into PM(T,CER,KNO,KNO0,KNO1,DW,F,MY,NU) Values('20060105','1001','1002','301','902','',-1,5,0)",
      "Insert Into CKDW(KNO,NA) Values('05','五处')",
      "Insert Into AUTCER(N,RN,KNO,F) Values(1,1,'1001',2)",
      "Insert Into AUTCER(N,RN,KNO,F) Values(1,2,'1002',-2)",
      "Insert Into AUTCER(N,RN,KNO,F) Values(1,3,'1003',1)",
      "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,9,'项目','')",
      "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,8,'旧八','')",
  };
  for (const char* s : statements) db.Execute(s);
  // Leaves values 1 to 6 under CsN 54 to 59 and a 7 under each of 48 to 53. The upgrade must bring
  // the first six down by 6, so 54 with value 1 ends at 48, replacing the sevens there.
  for (int i = 0; i < 6; ++i) {
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,?,'',?)", {54 + i, std::to_string(i + 1)});
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,?,'','7')", {48 + i});
  }
  trans.Commit();
}

// Adds an old-layout file to the accounting fixture. db_ stays available with the current layout,
// so a test can choose which of the two it damages or opens.
class AccountingUpgrade : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    ASSERT_TRUE(CreateDatabase(&old_, Path("2006.bmd")));
    MakeOldFile(old_);
    // Drops whatever building the two files may have shown, so that a test counts only the
    // messages of its own opening.
    ui_.Clear();
  }
  // Gives the SysCsTab rows of one Cs as CsN|CsNa|CsVal, joined by semicolons in CsN order.
  std::string Param(int cs) { return Rows(old_, "Select CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=? Order By CsN", {cs}); }

  CQvDatabase old_;
};

}  // namespace

// Opens the old file once and follows each converted value, then opens it again to show that the
// upgrade is complete after one pass. Group 8 counts as free although PRG and SysCsTab list it,
// because no PM line uses it.
TEST_F(AccountingUpgrade, OldLayoutReachesTheFullLayout) {
  CZwDataType().OpenTables(old_);
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"该年度数据需要升级！", "该年度数据需要升级：支持单位的账套位置！"}));
  EXPECT_NO_THROW(qvacc::CheckAccountingLayout(old_));
  // Group 9 moved to the free group 8, whose old items went; the units of CKDW are
  // group 9 now.
  EXPECT_EQ(Rows(old_, "Select Rtrim(KNO),Rtrim(Na),Rtrim(Path) From PRG Order By KNO"),
            "301|三组|;801|项目一|;905|五处|");
  // The first line's 901 becomes 801 and its unit 05 becomes 905 in KNO4. The second line's 902
  // becomes 802, 301 stays, and its empty unit leaves KNO4 empty.
  EXPECT_EQ(Rows(old_, "Select Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4) From PM Order By KNO"),
            "801||||905;301|802|||");
  // A 9 in K0 or K1 becomes 8, following the moved group. The old DW flag ends in K4: 1 turns into
  // 9 for account 1001, and 0 leaves it empty for 1002.
  EXPECT_EQ(Rows(old_, "Select Rtrim(KNO),K0,K1,K2,K3,K4 From SUBT Order By KNO"), "1001|8||||9;1002|3|8|||");
  // The row numbered 9 now carries number 8, and the former row 8 is gone, so the number is not
  // held twice.
  EXPECT_EQ(Param(9011), "8|项目|");
  EXPECT_EQ(Param(9150), "48||1;49||2;50||3;51||4;52||5;53||6;54||3");
  EXPECT_FALSE(TableExists(&old_, "CKDW"));
  // In the old file PM3 was an index on DW. It has to be rebuilt on KNO2 under the same name, not
  // merely found present.
  EXPECT_EQ(IndexInfo(old_, "PM"),
            "PM__PM(TT,CER) PM__PM0(KNO) PM__PM1(KNO0) PM__PM2(KNO1) PM__PM3(KNO2) PM__PM4(KNO3) PM__PM5(KNO4)");
  // Directions of magnitude 2 halved and marked.
  EXPECT_EQ(Rows(old_, "Select F,USINGSUB From AUTCER Order By RN"), "1|11111;-1|11111;1|00000");
  // Lines get their operators: the maker for a voucher, the lowest operator but 101 for
  // an opening line.
  EXPECT_EQ(Rows(old_, "Select Rtrim(CER),OPNO From P0 Order By CER"), "|102;1001|102");
  EXPECT_TRUE(TableExists(&old_, "WBT"));

  // Messages are cleared first, so an announcement repeated by the second opening would be
  // noticed.
  ui_.Clear();
  const std::string upgraded = Snapshot(old_);
  CZwDataType().OpenTables(old_);
  EXPECT_EQ(Snapshot(old_), upgraded);
  EXPECT_TRUE(ui_.shown.empty());
}

// Appends a statement that must fail to an otherwise valid plan. All real steps have run by then,
// so an unchanged snapshot proves they were rolled back together, and a depth of 0 that no
// transaction stays open.
TEST_F(AccountingUpgrade, AFailureAtTheLastStepLeavesTheFileAsItWas) {
  const std::string before = Snapshot(old_);
  qvacc::TablePlan plan = qvacc::PlanAccountingTables(old_);
  plan.steps.push_back({"Insert Into NoSuchTable(X) Values(1)", {}, {}});
  EXPECT_THROW(qvacc::RunTablePlan(old_, plan), CQvDbException);
  EXPECT_EQ(old_.TransactionDepth(), 0);
  EXPECT_EQ(Snapshot(old_), before);
}

// With every group taken, the conversion of units is given up with an error message, while the
// other upgrades still go through. The layout check must accept such a file even though DW and
// CKDW remain.
TEST_F(AccountingUpgrade, NoFreeGroupKeepsTheUnitsAndUpgradesTheRest) {
  // Adds PM lines with items 101 to 801, so groups 1 to 8 are in use; group 9 already is through
  // item 901. That leaves no group to move to.
  for (int g = 1; g <= 8; ++g)
    old_.Execute("Insert Into PM(KNO,KNO0,KNO1,DW) Values('1001',?,'','')", {std::to_string(g) + "01"});
  CZwDataType().OpenTables(old_);
  // The two announcements come first, so the refusal is the third message, at index 2.
  ASSERT_EQ(ui_.shown.size(), 3u);
  EXPECT_EQ(ui_.shown[2].text, "科目组已用完，无法升级数据！");
  EXPECT_EQ(ui_.shown[2].icon, MessageIcon::Error);
  EXPECT_TRUE(FieldExists(&old_, "SUBT", "DW"));
  EXPECT_TRUE(FieldExists(&old_, "PM", "DW"));
  EXPECT_TRUE(TableExists(&old_, "CKDW"));
  // One item is the old 901 alone: it was not moved to another group, and no 905 was made from
  // unit 05.
  EXPECT_EQ(Rows(old_, "Select Count(*) From PRG Where KNO Like '9*'"), "1");
  // P0 had no OPNO before, which shows that the steps not concerned with units were carried out.
  EXPECT_TRUE(FieldExists(&old_, "P0", "OPNO"));
  EXPECT_NO_THROW(qvacc::CheckAccountingLayout(old_));
}

// Uses db_, whose layout is current except for the two dropped tables. They come back with their
// columns and index, and without an upgrade message, unlike the conversion of old_.
TEST_F(AccountingUpgrade, AFileWithP0ButNoCurrenciesGainsBoth) {
  db_.Execute("Drop Table WBR");
  db_.Execute("Drop Table WBT");
  CZwDataType().OpenTables(db_);
  EXPECT_EQ(TableInfo(db_, "WBT"), "WNO CHAR(4),NA CHAR(10),HO CHAR(25)");
  EXPECT_EQ(IndexInfo(db_, "WBR"), "WBR__WBR(WNO,T)");
  EXPECT_TRUE(ui_.shown.empty());
}

// Calls the filling step alone. Account 1001 has a null operator and 1002 an empty one, and both
// become 102, while the 109 of 1003 is kept even though OPR has no such operator.
TEST_F(AccountingUpgrade, OperatorNumbersFillEmptyAndNullOnly) {
  // The old P0 lacks this column, and the step is called here without the plan that would add it.
  // Existing rows get null in it.
  old_.Execute("Alter Table P0 Add OPNO Char(3)");
  old_.Execute("Insert Into P0(T,CER,KNO,OPNO) Values('20060101','','1002','')");
  old_.Execute("Insert Into P0(T,CER,KNO,OPNO) Values('20060101','','1003','109')");
  qvacc::FillLineOperatorNumbers(old_);
  EXPECT_EQ(Rows(old_, "Select Rtrim(KNO),OPNO From P0 Where CER='' Order By KNO"), "1001|102;1002|102;1003|109");
  // Only the administrator: nothing to give.
  old_.Execute("Delete From OPR Where OPNO<>'101'");
  // This also clears the line of voucher 1001, whose maker in CERDIR is still 102. With 102 gone
  // from OPR, that line has to stay null too.
  old_.Execute("Update P0 Set OPNO=Null");
  const std::string before = Snapshot(old_);
  qvacc::FillLineOperatorNumbers(old_);
  EXPECT_EQ(Snapshot(old_), before);
}

}  // namespace acctest

namespace acctest {

namespace {

// One change of a year file's layout, made with the engine's own statements.
struct Mutation {
  // Names the change in failure messages, for example "retype P0.MY".
  std::string name;
  // Run in order inside one transaction, so a change that needs several statements is applied
  // whole or not at all.
  std::vector<std::string> statements;
};

// Passes the text straight to SQLite on the database's own handle, without going through
// CQvDatabase. Failures become std::runtime_error, which keeps a change refused by the engine
// apart from the CQvDbException of an opening that fails.
void Native(CQvDatabase& db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db.Handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied before sqlite3_free releases it.
    std::string text = error ? error : "";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + text);
  }
}

// Reads the first column of all rows into strings and finalizes the statement before returning, so
// callers can loop over the names with no query left open.
std::vector<std::string> NativeColumn(CQvDatabase& db, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return out;
}

// Tables dropped, columns dropped, added or given the other kind, foreign tables added.
std::vector<Mutation> MutationsOf(CQvDatabase& db) {
  // Built from the schema the file really has, so the old and the current layout each yield their
  // own list. Nothing is changed here; the statements are only collected.
  std::vector<Mutation> out;
  for (const std::string& table : NativeColumn(db, "Select name From sqlite_master Where type='table'")) {
    // SQLite's own tables and those prefixed qv_ are left alone.
    if (table.starts_with("sqlite_") || table.starts_with("qv_")) continue;
    const std::string q = "\"" + table + "\"";
    out.push_back({"drop " + table, {"DROP TABLE " + q}});
    // Of the framework's tables only their presence matters here.
    if (!qvacc::FindAccountingTable(table) && !EqualsNoCase(table, "PRG") && !EqualsNoCase(table, "CKDW")) continue;
    out.push_back({"extra column in " + table, {"ALTER TABLE " + q + " ADD COLUMN EXTRA INTEGER"}});
    // SQLite refuses to drop a column that an index uses. Each column change therefore removes all
    // indexes of the table first, and the opening has to cope with their absence as well.
    std::vector<std::string> dropIndexes;
    for (const std::string& index : NativeColumn(db, "Select name From pragma_index_list('" + table + "')"))
      dropIndexes.push_back("DROP INDEX \"" + index + "\"");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.Handle(), ("Select name,type From pragma_table_info('" + table + "')").c_str(), -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      // Starts again from the index drops for each column, so that changes do not pile up from one
      // column to the next.
      std::vector<std::string> drop = dropIndexes;
      drop.push_back("ALTER TABLE " + q + " DROP COLUMN \"" + column + "\"");
      out.push_back({"drop " + table + "." + column, drop});
      // Continues the same list after the plain drop was stored: the column returns under its name
      // with the other kind. A CHAR(25) comes back as LONG, a DOUBLE as CHAR(10), at the end of
      // the table and without its old values.
      drop.push_back("ALTER TABLE " + q + " ADD COLUMN \"" + column + "\" " +
                     (type.starts_with("CHAR") ? "LONG" : "CHAR(10)"));
      out.push_back({"retype " + table + "." + column, drop});
    }
    sqlite3_finalize(s);
  }
  // Tables added under names that the file itself does not use, to see how the opening treats
  // them.
  out.push_back({"old cash-flow table", {"CREATE TABLE Flxz(X INTEGER)"}});
  out.push_back({"old maker table", {"CREATE TABLE PzMakerKno(X INTEGER)"}});
  return out;
}

// A scratch folder in memory when the machine has one (hundreds of files are written),
// else the test's own folder.
struct MemoryFolder {
  // Starts with the fallback and switches only if /dev/shm is writable and a folder could be made
  // there. mkdtemp fills in the X characters in place, so tmpl then holds the real name.
  explicit MemoryFolder(const TempDir& fallback) : path(fallback.Path()) {
    std::string tmpl = "/dev/shm/qvacc-XXXXXX";
    if (access("/dev/shm", W_OK) == 0 && mkdtemp(tmpl.data()) != nullptr) path = own = tmpl;
  }
  ~MemoryFolder() {
    std::error_code ec;
    // own is empty when the fallback is in use, so the test's folder is never removed here. The
    // error code keeps a failed removal from throwing out of the destructor.
    if (!own.empty()) std::filesystem::remove_all(own, ec);
  }
  std::filesystem::path path;
  std::filesystem::path own;
};

}  // namespace

// Whatever an older or damaged layout holds, opening the tables reaches the full layout
// or raises and leaves the file as it was.
TEST_F(AccountingUpgrade, MutatedLayoutsReachTheFullLayoutOrStayUnchanged) {
  // Shared by both base files. Once it has passed, the remaining changes are skipped, but the
  // counts at the end must still hold.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int tried = 0, raised = 0;
  MemoryFolder scratch(dir_);
  for (CQvDatabase* base : {&db_, &old_}) {
    const std::string basePath = base->GetName();
    // The schema is read while the base is open; then it is closed, so that the copies are taken
    // from a file no longer in use.
    std::vector<Mutation> mutations = MutationsOf(*base);
    base->Close();
    for (const Mutation& m : mutations) {
      if (std::chrono::steady_clock::now() > deadline) break;
      const std::string path = (scratch.path / "mutant.bmd").string();
      std::filesystem::remove(path);
      // Every change begins with an untouched copy of the base. The path is reused, which works
      // because db goes out of scope at the end of each round.
      std::filesystem::copy_file(basePath, path);
      CQvDatabase db;
      db.Open(path);
      try {
        Native(db, "BEGIN");
        for (const std::string& s : m.statements) Native(db, s);
        Native(db, "COMMIT");
      } catch (const std::runtime_error&) {
        Native(db, "ROLLBACK");
        continue;  // the engine refuses this change (a column it cannot drop)
      }
      ++tried;
      // Taken after the change, so "unchanged" means the damaged state as the opening found it.
      const std::string before = Snapshot(db);
      try {
        CZwDataType().OpenTables(db);
        // EXPECT_NO_THROW catches an exception of the check itself. Otherwise an incomplete layout
        // would land in the handler below and pass as a refused opening.
        EXPECT_NO_THROW(qvacc::CheckAccountingLayout(db)) << m.name;
      } catch (const CQvDbException& e) {
        ++raised;
        EXPECT_EQ(db.TransactionDepth(), 0) << m.name;
        EXPECT_EQ(Snapshot(db), before) << m.name << ": " << e.what();
      }
    }
  }
  // Guards against a run that proves little: enough changes must have been applied, and both
  // outcomes, refusal and full upgrade, must have occurred.
  EXPECT_GT(tried, 100);
  EXPECT_GT(raised, 0);
  EXPECT_LT(raised, tried);
}

}  // namespace acctest
