// The accounting tables of a new file, and the upgrade of older layouts: in one
// transaction, announced first, whole or not at all.
#include <gtest/gtest.h>

#include "accounting/accounting_tables.h"
#include "accounting/table_upgrade.h"
#include "accounting_fixture.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sys_param.h"
#include "shell/year_schema.h"

namespace acctest {

namespace {

struct TableCase {
  const char* table;
  const char* columns;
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

TEST_F(AccountingTest, NewFileHasTheElevenTablesAndASecondOpenChangesNothing) {
  for (const TableCase& c : kNewTables) {
    EXPECT_EQ(TableInfo(db_, c.table), c.columns) << c.table;
    EXPECT_EQ(IndexInfo(db_, c.table), c.indexes) << c.table;
  }
  EXPECT_EQ(TableInfo(db_, "XM"), "");
  EXPECT_EQ(TableInfo(db_, "PX"), "");
  const std::string before = Snapshot(db_);
  CZwDataType().OpenTables(db_);
  EXPECT_EQ(Snapshot(db_), before);
  EXPECT_TRUE(ui_.shown.empty());
}

}  // namespace acctest
