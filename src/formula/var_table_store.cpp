// The variable sets in the year data file: table QVVAR, one row per variable, keyed by
// module (nSoft) and set number (nNo).

#include <string>

#include "formula/var_table.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/jetsql/jet_translate.h"

namespace {

std::string KeyCondition(int module, int setNumber) {
  return "nSoft=" + std::to_string(module) + " And nNo=" + std::to_string(setNumber);
}

}  // namespace

void CQvVarTable::Load(CQvDatabase* db) {
  QV_Dbset rs(1, 0, 3, db);
  rs.m_lNames[0] = "NTYPE";
  rs.m_strNames[0] = "EXpr1000";
  rs.m_strNames[1] = "EXpr1001";
  rs.m_strNames[2] = "EXpr1002";
  rs.Open("SELECT RTrim(SVAR),RTrim(SEXP),RTrim(SNOTE),NTYPE FROM QVVAR WHERE " +
          KeyCondition(module_, setNumber_) + " ORDER BY SVAR");
  for (; !rs.IsEOF(); rs.MoveNext())
    Add(CQvVariable(rs.m_strValues[0], rs.m_strValues[1], rs.m_lValues[0], rs.m_strValues[2]));
}

void CQvVarTable::Save(CQvDatabase* db) const {
  // Delete and inserts together: a refused row must not leave the set half written.
  ScopedTransaction tx(db);
  db->Execute("DELETE FROM QVVAR Where " + KeyCondition(module_, setNumber_), dbFailOnError);
  for (const CQvVariable& v : variables_) {
    db->Execute("INSERT INTO QVVAR (nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES (" + std::to_string(module_) + "," +
                    std::to_string(setNumber_) + "," + jetsql::QuoteLiteral(v.name) + "," +
                    jetsql::QuoteLiteral(v.expression) + "," + jetsql::QuoteLiteral(v.note) + "," +
                    std::to_string(v.type) + ")",
                dbFailOnError);
  }
  tx.Commit();
}
