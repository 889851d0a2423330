/*
 * Runs a Select and gives back one value of its first row: each function opens a recordset with a
 * single slot of its result type, tied to the shared column name.
 */
#include "foundation/db/sql_value.h"

#include "foundation/db/qv_dbset.h"

namespace {
constexpr const char* kValueName = "Expr1000";
}

long SqlLong(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params) {
  // The counts size the long, double and text slots, in that order.
  QV_Dbset rs(1, 0, 0, db);
  rs.m_lNames[0] = kValueName;
  rs.Open(jetSql, params);
  return rs.IsEOF() ? 0 : rs.m_lValues[0];
}

double SqlDouble(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params) {
  QV_Dbset rs(0, 1, 0, db);
  rs.m_dNames[0] = kValueName;
  rs.Open(jetSql, params);
  return rs.IsEOF() ? 0.0 : rs.m_dValues[0];
}

std::string SqlString(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params) {
  QV_Dbset rs(0, 0, 1, db);
  rs.m_strNames[0] = kValueName;
  rs.Open(jetSql, params);
  return rs.IsEOF() ? std::string() : rs.m_strValues[0];
}
