// The framework's tables and default rows of a year data file.
#include "shell/year_schema.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "shell/form_print_settings.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "foundation/db/scoped_transaction.h"

// Returns a reference to one list built on the first call, which works because these texts are
// constants. The order matters: the index on SYSCSTAB can be made only after its table.
const std::vector<std::string>& YearTableStatementsBeforeStamp() {
  static const std::vector<std::string> statements = {
      "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),\t\tAN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),T13 CHAR(8))",
      "CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))",
      "CREATE Index SYSCSTAB On SysCsTab(CS)",
  };
  return statements;
}

// Builds a fresh list for each call, since the password width and the three print-setting
// statements come from elsewhere and are not literals here. PWR's index follows its table, as does
// QVVAR's.
std::vector<std::string> YearTableStatementsAfterStamp() {
  return {
      "CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(" + std::to_string(kPasswordColumnWidth) + "))",
      "CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))",
      "CREATE INDEX PWR ON PWR(OPNO)",
      "CREATE TABLE QvFormList(nFlag Long,nForm Long,\t\tsFna Char(200),nOpen Long,nTopNum Long)",
      "CREATE TABLE QvFormFormula(nFlag Long,nForm Long,\t\tnCol Long,nType Long,nFact Long,nLess Long,nMore Long,"
      "\t\tsFormula Char(200))",
      "CREATE TABLE QvFormTopWord(nFlag Long,nForm Long,\t\tnCol1 Long,nRow1 Long,nCol2 Long,nRow2 Long,sWords "
      "Char(100))",
      "CREATE TABLE QvFormHeadNote(nFlag Long,nForm Long,bIsTail Long,\t\tnRow Long,nColPecent Long,bIsUse "
      "Long,bIsSystem Long,sNote Char(20),sWords Char(200))",
      "CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
      "Create Index QVVAR On QVVAR(nSoft,nNo)",
      PageSetCreateSql(),
      FieldWidthCreateSql(),
      FontCreateSql(),
  };
}

// Runs the first statements, then the stamp row, then the remaining tables and those of the
// modules. The stamp is a data row, so the tables created before it must already be there. A
// failing statement raises because of dbFailOnError, and Commit is then not reached.
void CQvApp::CreateYearTables(CQvDatabase& db) {
  ScopedTransaction trans(db);
  for (const std::string& sql : YearTableStatementsBeforeStamp()) db.Execute(sql, dbFailOnError);
  CSysParam stamp;
  stamp.Set(9133, 1, "0", GetVersionStamp());
  stamp.Insert(stamp, &db, dbFailOnError);
  for (const std::string& sql : YearTableStatementsAfterStamp()) db.Execute(sql, dbFailOnError);
  modules_.ForEach([&](CQvDataType& m) { m.OpenTables(db); });
  trans.Commit();
}

// Needs the tables of CreateYearTables. Fixed rows come first, then the calendar, then the
// modules, so a module's ResetDefaults runs with the calendar of the year already created.
void CQvApp::InsertDefaultRows(CQvDatabase& db, int year) {
  ScopedTransaction trans(db);
  db.Execute(FormatString("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) \t\tVALUES('××单位','×××',%d,0,'031','×××','')",
                          year),
             dbFailOnError);
  db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')", dbFailOnError);
  db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')", dbFailOnError);
  db.Execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0001')", dbFailOnError);
  std::vector<std::string> codes, names;
  ListRights(codes, names);
  // Starts at 1, so operator 102 gets the listed rights except the first: codes A, B, C give rows
  // for B and C. An empty list gives no rows. The code is joined into the SQL text and therefore
  // has to be quoted.
  for (std::size_t i = 1; i < codes.size(); ++i)
    db.Execute("INSERT INTO PWR(OPNO,PWR) VALUES('102'," + jetsql::QuoteLiteral(codes[i]) + ")", dbFailOnError);
  CPeriodCalendar::CreateDefault(db, year);
  modules_.ForEach([&](CQvDataType& m) { m.ResetDefaults(db, year); });
  trans.Commit();
}

// Tables must precede rows. Both steps open their own scope inside this one, and an exception from
// either leaves before the outer Commit.
void CQvApp::CreateNewYearFile(CQvDatabase& db, int year) {
  ScopedTransaction trans(db);
  CreateYearTables(db);
  InsertDefaultRows(db, year);
  trans.Commit();
}
