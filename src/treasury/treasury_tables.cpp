/*
 * Creates the slip and bank account tables where a file lacks them and fills in short unit codes
 * in files prepared earlier. Opening does all of it in one transaction, so a failure leaves the
 * file as it was.
 */
#include "treasury/treasury_tables.h"

#include <strings.h>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "indicators/budget_account_item.h"

namespace qvtreasury {

void CreateYsMoneyTable(const std::string& name, CQvDatabase& db) {
  db.Execute("CREATE TABLE " + name +
                 "(Fs CHAR(1),DH CHAR(5),T CHAR(8),TT CHAR(2),RN LONG,Mry CHAR(40),KNO CHAR(25),KNO0 CHAR(16),"
                 "KNO1 CHAR(16),KNO2 CHAR(16),KNO3 CHAR(16),KNO4 CHAR(16),My Double,MNO0 CHAR(4),MNO1 CHAR(4),"
                 "OPNO0 CHAR(3),OPNO1 CHAR(3),KTT CHAR(2),Cer CHAR(4),PR LONG)",
             dbFailOnError);
  // Only the real table is indexed; one of the same layout under another name is created bare.
  if (strcasecmp(name.c_str(), "YsMoney") == 0) db.Execute("CREATE INDEX YsMoney ON YsMoney(Fs,DH)", dbFailOnError);
}

void CreateYsBankTable(const std::string& name, CQvDatabase& db) {
  db.Execute("CREATE TABLE " + name +
                 "(KNO CHAR(4),DNO CHAR(16),Na CHAR(80),BkNo CHAR(30),BkHa CHAR(80),BkNa CHAR(80),BkAdr CHAR(80),"
                 "T0 CHAR(8),T1 CHAR(8),jb CHAR(1),Fs CHAR(1),KKO CHAR(25))",
             dbFailOnError);
  if (strcasecmp(name.c_str(), "YsBank") == 0) db.Execute("CREATE INDEX YsBank ON YsBank(KNO)", dbFailOnError);
}

bool OpenTreasuryTables(CQvDatabase& db, bool extraBudgetary) {
  // Both answers are taken before anything is created, since the unit update and the return value
  // depend on the state found.
  const bool hadBank = TableExists(&db, "YsBank");
  const bool hadSlips = TableExists(&db, "YsMoney");
  ScopedTransaction trans(db);
  if (!hadBank) CreateYsBankTable("YsBank", db);
  if (!hadSlips) CreateYsMoneyTable("YsMoney", db);
  if (hadBank && !extraBudgetary) {
    const std::string bearer = qvind::GetIncomeBearerUnit(db);
    if (!bearer.empty()) {
      // Trailing blanks do not count: a KNO4 of "01" padded to 16 characters is replaced, "0101"
      // stays.
      db.Execute("Update PM Set KNO4=? Where Left(KNO0,1)='2' And Len(Rtrim(KNO4))<=2", {bearer}, dbFailOnError);
      if (TableExists(&db, "YsZb"))
        db.Execute("Update YsZb Set KNO4=? Where Len(Rtrim(KNO4))<=2", {bearer}, dbFailOnError);
    }
  }
  trans.Commit();
  return !hadBank || !hadSlips;
}

}  // namespace qvtreasury
