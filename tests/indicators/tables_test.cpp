// The module's tables: creation in a new year file, the upgrades of older layouts in
// one transaction, and the refusal of older files' layouts this version no longer converts.

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "indicator_fixture.h"
#include "indicators/indicator_tables.h"
#include "row_text.h"

namespace indtest {
namespace {

using qvtest::NativeRows;

// Columns as "name:declared type", joined by ",".
std::string Columns(CQvDatabase& db, const std::string& table) {
  return NativeRows(db, "Select name||':'||type From pragma_table_info('" + table + "')");
}

// Sorting by type and name makes the result independent of the order in which tables and indexes
// were created. The sql column holds the full definitions, so an altered column shows up too.
std::string Schema(CQvDatabase& db) {
  return NativeRows(db, "Select type,name,tbl_name,sql From sqlite_master Order By type,name");
}

// The schema followed by the rows of each table. Equal texts before and after an opening mean that
// no definition and no value has changed.
std::string Everything(CQvDatabase& db) {
  std::string out = Schema(db);
  for (const std::string& table : db.TableNames()) out += "\n" + table + ":" + NativeRows(db, "Select * From \"" + table + "\"");
  return out;
}

// The tests run the module's opening again on a year file that the fixture has already set up,
// after changing its layout by hand.
class TablesTest : public IndicatorTest {
 protected:
  // Replaces YsZbDir and YsZb by layouts of an earlier version (no OPNO2/OPNO3, no OP)
  // holding one document.
  void MakeEarlierLayout() {
    db_.Execute("Drop Table YsZbDir");
    db_.Execute(
        "Create Table YsZbDir(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),WNZ CHAR(40),WNO Long,Mry CHAR(80),"
        "TP CHAR(200),OPNO0 CHAR(3),OPNO1 CHAR(3),LB CHAR(2),KNO0 CHAR(1),KNO1 CHAR(16))");
    // The two documents differ in kind and operators: 01001 has both operators and LB 10, while
    // 01002 has an empty second operator and LB 00. The upgrade has to treat them differently.
    db_.Execute("Insert Into YsZbDir(DH,OPNO0,OPNO1,LB) Values('01001','101','102','10')");
    db_.Execute("Insert Into YsZbDir(DH,OPNO0,OPNO1,LB) Values('01002','103','','00')");
    db_.Execute("Drop Table YsZb");
    db_.Execute(
        "Create Table YsZb(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),DK Char(16),WNZ CHAR(40),WNO Long,"
        "Mry CHAR(80),MK CHAR(1),LB CHAR(2),KNO0 CHAR(16),KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),"
        "KNO4 CHAR(16),JC CHAR(1),RN long,MY Double)");
    // The hyphen in DM is the value the upgrade turns into an operation code; the 7 in the other
    // row must survive.
    db_.Execute("Insert Into YsZb(DH,DM,LB,MY) Values('01001','-','10',5)");
    db_.Execute("Insert Into YsZb(DH,DM,LB,MY) Values('01002','7','00',6)");
  }
};

TEST_F(TablesTest, NewFileGetsEveryTableWithItsColumnsAndIndexesAndReopeningChangesNothing) {
  std::string bd;
  // Adds the 25 amount columns bd0 to bd24, which all have the same type.
  for (int i = 0; i < 25; ++i) bd += ";bd" + std::to_string(i) + ":DOUBLE";
  EXPECT_EQ(Columns(db_, "BmYs"), "nFlag:LONG;nForm:LONG;DNO:CHAR(16);nr:LONG;bs0:CHAR(80);bs1:CHAR(80);"
                                  "bs2:CHAR(80);bs3:CHAR(80);bs4:CHAR(80)" + bd);
  EXPECT_EQ(Columns(db_, "YsZb"),
            "T:CHAR(8);TT:CHAR(2);DH:CHAR(5);DM:CHAR(16);DK:CHAR(16);WNZ:CHAR(40);WNO:LONG;Mry:CHAR(80);MK:CHAR(1);"
            "LB:CHAR(2);OP:CHAR(1);KNO0:CHAR(16);KNO1:CHAR(16);KNO2:CHAR(16);KNO3:CHAR(16);KNO4:CHAR(16);JC:CHAR(1);"
            "RN:LONG;MY:DOUBLE");
  EXPECT_EQ(Columns(db_, "YsZbDir"),
            "T:CHAR(8);TT:CHAR(2);DH:CHAR(5);DM:CHAR(16);WNZ:CHAR(40);WNO:LONG;Mry:CHAR(80);TP:CHAR(200);"
            "OPNO0:CHAR(3);OPNO1:CHAR(3);OPNO2:CHAR(3);OPNO3:CHAR(3);LB:CHAR(2);OP:CHAR(1);KNO0:CHAR(1);KNO1:CHAR(16)");
  EXPECT_EQ(Columns(db_, "YsZbFile0"),
            "DH:CHAR(5);TXT0:CHAR(250);TXT1:CHAR(250);TXT2:CHAR(250);TXT3:CHAR(250);TXT4:CHAR(250);NT0:CHAR(250);"
            "NT1:CHAR(250)");
  for (const char* table : {"YsZbFile1", "YsZbFile2", "YsZbFile3"})
    EXPECT_EQ(Columns(db_, table),
              "DH:CHAR(5);TXT0:CHAR(250);TXT1:CHAR(250);TXT2:CHAR(250);TXT3:CHAR(250);TXT4:CHAR(250);NT0:CHAR(1);"
              "NT1:CHAR(1)")
        << table;
  // The layer keeps an index under its table's name and its own.
  EXPECT_EQ(NativeRows(db_, "Select name,tbl_name From sqlite_master Where type='index' And "
                            "(tbl_name Like 'Ys%' Or tbl_name='BmYs') Order By name"),
            "BmYs__BmYs|BmYs;YsBank__YsBank|YsBank;YsMoney__YsMoney|YsMoney;"  // the treasury module's
            "YsZBDir__YsZBDir|YsZbDir;YsZBDir__YsZBDir0|YsZbDir;YsZBFile0__YsZBFile0|YsZbFile0;"
            "YsZBFile1__YsZBFile1|YsZbFile1;YsZBFile2__YsZBFile2|YsZbFile2;YsZBFile3__YsZBFile3|YsZbFile3;"
            "YsZB__YsZB|YsZb;YsZB__YsZB0|YsZb");

  // The file is already current, so a second opening must neither change it nor announce an
  // upgrade.
  const std::string before = Everything(db_);
  Module().OpenTables(db_);
  EXPECT_EQ(Everything(db_), before);
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(TablesTest, EarlierLayoutIsBroughtUpInOneOpening) {
  MakeEarlierLayout();
  // Removing a whole table as well shows that one opening both creates what is missing and
  // converts what is old.
  db_.Execute("Drop Table BmYs");
  Module().OpenTables(db_);
  // The old first operator fills OPNO0 and OPNO1, and the old second one fills OPNO2 and OPNO3; an
  // empty second operator stays empty in both. OP becomes 1 for LB 10 and 0 for LB 00.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select DH,OPNO0,OPNO1,OPNO2,OPNO3,OP From YsZbDir Order By DH"),
            "01001|101|101|102|102|1;01002|103|103|||0");
  // The row whose DM was a hyphen gets OP 9 and an empty DM; the other gets 0 and keeps its 7.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select DH,OP,DM From YsZb Order By DH"), "01001|9|;01002|0|7");
  EXPECT_TRUE(TableExists(&db_, "BmYs"));
  // Exactly one message is expected, although several changes were made.
  EXPECT_EQ(ui_.OnlyMessage(), "数据升级：支持更多的操作类别");
}

// The callback throws once the upgrade has done its work. The exception must reach the caller, and
// the comparison shows that the earlier steps were undone with it, including the added columns and
// converted values.
TEST_F(TablesTest, FailureAtTheLastStepLeavesTheFileAsItWas) {
  MakeEarlierLayout();
  const std::string before = Everything(db_);
  EXPECT_THROW((void)qvind::OpenIndicatorTables(db_, "bmd", [] { throw CQvDbException("磁盘已满"); }),
               CQvDbException);
  EXPECT_EQ(Everything(db_), before);
}

TEST_F(TablesTest, OlderLayoutsNoLongerConvertedAreRefusedUnchanged) {
  struct Case {
    const char* what;
    const char* statement;
    const char* extension;
    bool refused;
  };
  // The first two cases run the same statement and differ only in the extension: with "bmd" the
  // table YsXm leads to a refusal, with "ywd" it does not. The third lacks YsZbFile0, which a new
  // year file has.
  const Case cases[] = {
      {"first format", "Create Table YsXm(KNO Char(16),KKO Char(16))", "bmd", true},
      {"first format, extra-budgetary variant", "Create Table YsXm(KNO Char(16),KKO Char(16))", "ywd", false},
      {"texts not yet moved", "Drop Table YsZbFile0", "bmd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQvDatabase file;
    // Each case gets a file named after it, so none meets the tables of another.
    const std::string path = Path(std::string(c.what) + ".bmd");
    ASSERT_TRUE(CreateDatabase(&file, path));
    app_->CreateNewYearFile(file, 2026);
    file.Execute(c.statement);
    // Without OPNO3 an opening that went on would change the headers.
    file.Execute("Alter Table YsZbDir Drop Column OPNO3");
    const std::string before = Everything(file);
    EXPECT_EQ(qvind::OpenIndicatorTables(file, c.extension),
              c.refused ? qvind::TablesVerdict::Refused : qvind::TablesVerdict::Current);
    // This holds for the accepted case too: the verdict is Current and the file keeps its bytes of
    // data and its layout.
    EXPECT_EQ(Everything(file), before);
  }
}

TEST_F(TablesTest, DescriptorRefusesAFileWithoutDkWithTheVersionMessage) {
  db_.Execute("Alter Table YsZb Drop Column DK");
  const std::string before = Everything(db_);
  // The exception is caught by hand because its message has to be checked, including the name of
  // the data file.
  try {
    Module().OpenTables(db_);
    ADD_FAILURE() << "no refusal";
  } catch (const CQvDbException& e) {
    EXPECT_EQ(e.Message(), "数据文件“" + db_.GetName() + "”的版本太旧，不能升级！");
  }
  // The refusal must come before any conversion, so the file is the same as before the opening.
  EXPECT_EQ(Everything(db_), before);
}

}  // namespace
}  // namespace indtest
