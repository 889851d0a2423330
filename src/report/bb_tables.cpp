#include "report/bb_tables.h"

#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"

namespace qvbb {

namespace {

struct TableDefinition {
  const char* name;
  const char* columns;
  const char* indexColumns;
};

constexpr TableDefinition kTables[] = {
    {"bbInfo", "nNo Long,sNa Char(60),sCopyRight Char(10),sWritePsd Char(20),sReadPsd Char(20),nRowNum Long,nColNum Long",
     "nNo"},
    {"bbInfo1", "nNo Long,rectBound char(30),rectStatic char(30),sizePaper char(12),bIsRowFirst Long,nScrFact Long,nLpFact Long",
     "nNo"},
    {"bbInfo2", "nNo Long,sFlg Char(1),sValue Char(20)", "nNo,sFlg"},
    {"bbInfo3", "nNo Long,sFlg Char(1),nxy Long,nValue Long", "nNo,sFlg,nxy"},
    {"bbInfo4", "nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(30)", "nNo,sFlg,nx,ny"},
    {"bbInfo5", "nNo Long,sFlg Char(1),nx Long,ny Long,sValue char(250)", "nNo,sFlg,nx,ny"},
    {"bbInfo6", "nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250)", "nNo,sSubNo,nx,ny"},
    {"bbInfo7", "nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20)", "nNo,sSubNo"},
};

}  // namespace

void CreateReportTables(CQvDatabase& db) {
  ScopedTransaction tx(db);
  for (const TableDefinition& t : kTables) {
    if (TableExists(&db, t.name)) continue;
    db.Execute(std::string("Create Table ") + t.name + "(" + t.columns + ")");
    db.Execute(std::string("Create Index ") + t.name + " On " + t.name + "(" + t.indexColumns + ")");
  }
  tx.Commit();
}

}  // namespace qvbb
