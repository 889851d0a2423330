/*
 * Builds the budget-indicator tables with literal CREATE TABLE statements and brings older files
 * to the same layout by probing for tables and columns, as no version number is read.
 * OpenIndicatorTables holds one transaction across the whole run: a missing YsZb leads to the
 * create helpers, a present one to the refusal checks and then the column upgrades. The refusals
 * return before the first statement that writes. Some upgrade steps build on earlier ones, so
 * their order matters.
 */
#include "indicators/indicator_tables.h"

#include <strings.h>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {

// Without dbFailOnError the engine can skip rows it cannot update and report nothing, and a
// half-done upgrade would then be committed.
void Run(CQvDatabase& db, const std::string& sql) { db.Execute(sql, dbFailOnError); }

bool IsNamed(const std::string& name, const char* wanted) { return strcasecmp(name.c_str(), wanted) == 0; }

}  // namespace

void CreateYsZbTable(int width, const std::string& name, CQvDatabase& db) {
  Run(db, "CREATE TABLE " + name +
              FormatString("(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),DK Char(16),WNZ CHAR(%d),WNO Long,", width) +
              "Mry CHAR(80),MK CHAR(1),LB CHAR(2),OP CHAR(1),KNO0 CHAR(16),KNO1 CHAR(16)," +
              "KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),JC CHAR(1),RN long,MY Double)");
  if (IsNamed(name, "YsZb")) {
    Run(db, "CREATE INDEX YsZB ON YsZB(KNO0,KNO1)");
    Run(db, "CREATE INDEX YsZB0 ON YsZB(DH)");
  }
}

void CreateYsZbDirTable(int width, const std::string& name, CQvDatabase& db) {
  const bool own = IsNamed(name, "YsZbDir");
  std::string sql = "CREATE TABLE " + name +
                    FormatString("(T CHAR(8),TT CHAR(2),DH CHAR(5),DM CHAR(16),WNZ CHAR(%d),WNO Long,", width) +
                    "Mry CHAR(80),TP CHAR(200),";
  if (!own)
    for (int i = 0; i < 3; ++i) sql += FormatString("TXT%d CHAR(250),", i);
  for (int i = 0; i < 4; ++i) sql += FormatString("OPNO%d CHAR(3),", i);
  sql += "LB CHAR(2),OP CHAR(1),KNO0 CHAR(1),KNO1 CHAR(16))";
  Run(db, sql);
  if (own) {
    Run(db, "CREATE INDEX YsZBDir ON YsZBDir(KNO0,KNO1)");
    Run(db, "CREATE INDEX YsZBDir0 ON YsZBDir(DH)");
    CreateYsZbFileTables(db);
  }
}

void CreateYsZbFileTables(CQvDatabase& db) {
  for (int n = 0; n < 4; ++n) {
    std::string sql = FormatString("CREATE TABLE YsZbFile%d(DH CHAR(5)", n);
    for (int i = 0; i < 5; ++i) sql += FormatString(",TXT%d CHAR(250)", i);
    // NT0 and NT1 are 250 wide in YsZbFile0 and 1 wide in the other three, so the four tables
    // share the same column names.
    for (int i = 0; i < 2; ++i) sql += FormatString(",NT%d CHAR(%d)", i, n == 0 ? 250 : 1);
    Run(db, sql + ")");
    Run(db, FormatString("CREATE INDEX YsZBFile%d ON YsZBFile%d(DH)", n, n));
  }
}

void CreateBmYsTable(CQvDatabase& db) {
  std::string sql = "CREATE TABLE BmYs(nFlag Long,nForm Long,DNO Char(16),nr Long";
  for (int i = 0; i < 5; ++i) sql += FormatString(",bs%d Char(%d)", i, 80);
  for (int i = 0; i < 25; ++i) sql += FormatString(",bd%d Double", i);
  Run(db, sql + ")");
  Run(db, "CREATE INDEX BmYs ON BmYs(nFlag,nForm,DNO)");
}

std::string TooOldText(const std::string& path) {
  return FormatString("数据文件“%s”的版本太旧，不能升级！", path.c_str());
}

TablesVerdict OpenIndicatorTables(CQvDatabase& db, const std::string& extension,
                                  const std::function<void()>& failBeforeCommit) {
  ScopedTransaction trans(db);
  // YsZb stands for the whole set: when it is missing, YsZbDir and BmYs must be missing too,
  // because CREATE TABLE on an existing name raises.
  if (!TableExists(&db, "YsZb")) {
    CreateYsZbTable(40, "YsZb", db);
    CreateYsZbDirTable(40, "YsZbDir", db);
    CreateBmYsTable(db);
  } else {
    // The first format, the move of the document texts and the multi-account indicators
    // are conversions of older files' layouts that this version no longer makes; a file
    // that still needs one is not touched.
    if (TableExists(&db, "YsXm")) {
      if (IsNamed(extension, "YWD")) {
        trans.Commit();
        return TablesVerdict::Current;
      }
      return TablesVerdict::Refused;
    }
    if (!TableExists(&db, "YsZbFile0") || !FieldExists(&db, "YsZb", "DK")) return TablesVerdict::Refused;

    if (!FieldExists(&db, "YsZbDir", "OPNO2")) {
      Run(db, "Alter Table YsZbDir Add OPNO2 Char(3)");
      // The marks move up one place, and OPNO2 takes OPNO1 before OPNO1 is overwritten: A, B in
      // OPNO0, OPNO1 becomes A, A, B.
      Run(db, "Update YsZbDir Set OPNO2=OPNO1,OPNO1=OPNO0");
    }
    if (!FieldExists(&db, "YsZbDir", "OPNO3")) {
      Run(db, "Alter Table YsZbDir Add OPNO3 Char(3)");
      // Runs after the OPNO2 step, so in a file that lacked both columns OPNO3 receives the former
      // OPNO1.
      Run(db, "Update YsZbDir Set OPNO3=OPNO2");
    }
    if (!TableExists(&db, "BmYs")) CreateBmYsTable(db);
    if (!FieldExists(&db, "YsZb", "OP")) {
      ShowMessage("数据升级：支持更多的操作类别", MessageIcon::Question);
      Run(db, "Alter Table YsZb Add OP Char(1)");
      if (!FieldExists(&db, "YsZbDir", "OP")) Run(db, "Alter Table YsZbDir Add OP Char(1)");
      // The reset comes first, so rows of kinds that the updates below do not name hold an empty
      // text instead of Null.
      Run(db, "Update YsZb Set OP=''");
      Run(db, "Update YsZb Set OP='0' Where LB='00' Or LB='22'");
      Run(db, "Update YsZbDir Set OP='0' Where LB='00' Or LB='22'");
      Run(db, "Update YsZb Set OP='1' Where LB='10' Or LB='20' Or LB='11'");
      Run(db, "Update YsZbDir Set OP='1' Where LB='10' Or LB='20' Or LB='11'");
      // Must stay last: a row of kind 11 with DM '-' first gets OP '1' and ends here as '9' with
      // DM emptied.
      Run(db, "Update YsZb Set OP='9',DM='' Where DM='-'");
    }
  }
  if (failBeforeCommit) failBeforeCommit();
  trans.Commit();
  return TablesVerdict::Current;
}

}  // namespace qvind
