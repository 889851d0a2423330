/*
 * Creates the report tables of a year data file and brings older files to the current layout with
 * fixed SQL. OpenReportTables decides by which tables exist: without bbInfo1 it hands over to
 * CreateReportTables, without bbInfo7 it runs the upgrade statements, and then it clears away
 * old-format tables and turns the stored counts negative. Both functions work inside a
 * ScopedTransaction, so their work counts only once Commit is reached.
 */
#include "report/bb_tables.h"

#include <string>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"

namespace qvbb {

namespace {

struct TableDefinition {
  const char* name;
  const char* columns;
  const char* indexColumns;
};

// The columns of bbInfo6 and bbInfo7 are spelled out again in the upgrade statements below; change
// both places together, or new and upgraded files will differ.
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
    // An existing table is passed over together with its index, so its rows stay and the index is
    // not created twice.
    if (TableExists(&db, t.name)) continue;
    db.Execute(std::string("Create Table ") + t.name + "(" + t.columns + ")");
    // The index takes the table's own name, as in "Create Index bbInfo2 On bbInfo2(nNo,sFlg)". It
    // is not unique, so it does not keep duplicate keys out.
    db.Execute(std::string("Create Index ") + t.name + " On " + t.name + "(" + t.indexColumns + ")");
  }
  tx.Commit();
}

namespace {

// Single-level reports kept their sub-table numbers as numbers and had no catalogue.
constexpr const char* kMultiLevelUpgrade[] = {
    "Create Table bbInfotmp(nNo Long,nSubNo Long,nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfotmp(nNo,nSubNo,nx,ny,sValue) Select nNo,nSubNo,nx,ny,sValue From bbInfo6",
    "Drop Table bbInfo6",
    "Create Table bbInfo6(nNo Long,sSubNo char(15),nx Long,ny Long,sValue char(250))",
    "Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Select nNo,Left(nSubNo,15),nx,ny,sValue From bbInfotmp",
    "Drop Table bbInfotmp",
    "Create Index bbInfo6 On bbInfo6(nNo,sSubNo,nx,ny)",
    "Create Table bbInfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select nNo,'',sNa,'' From bbInfo",
    "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select distinct nNo,sSubNo,'月','' From bbInfo6",
    "Create Index bbInfo7 On bbInfo7(nNo,sSubNo)",
};

}  // namespace

void OpenReportTables(CQvDatabase& db) {
  ScopedTransaction tx(db);
  if (!TableExists(&db, "bbInfo1")) {
    CreateReportTables(db);
    // The early return bypasses the Commit at the end, so this path needs its own.
    tx.Commit();
    return;
  }
  if (!TableExists(&db, "bbInfo7")) {
    ShowMessage("需要为“报表的多级化”而升级本年度数据", MessageIcon::Information);
    // The order matters: the old bbInfo6 rows wait in bbInfotmp while the table is rebuilt, and
    // the "月" rows of bbInfo7 are drawn from the rebuilt bbInfo6 because only that one has sSubNo.
    for (const char* sql : kMultiLevelUpgrade) db.Execute(sql);
  }
  // A file that lost one of the old format's tables still opens: each is dropped only
  // when it is there.
  if (TableExists(&db, "FMT1")) {
    for (const char* table : {"FMT1", "FMT2", "FMT3", "SheetTab"})
      if (TableExists(&db, table)) db.Execute(std::string("Drop Table ") + table);
  }
  // The condition makes this repeatable: 12 becomes -12 at the first opening and stays -12 at
  // later ones.
  db.Execute("Update bbInfo Set nRowNum=-nRowNum Where nRowNum>0");
  db.Execute("Update bbInfo Set nColNum=-nColNum Where nColNum>0");
  tx.Commit();
}

}  // namespace qvbb
