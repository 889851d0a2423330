/*
 * Reads operators and their granted rights from the database the caller passes, and searches a
 * list read earlier. Number, name and password value are trimmed in the SQL, so callers compare
 * and show them without padding. Nothing is kept between calls.
 */
#include "shell/qv_operator.h"

#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"

using jetsql::QuoteLiteral;

bool GetOperator(const std::string& number, CQvOperator& out, CQvDatabase* db) {
  out.m_sOpno = number;
  QV_Dbset rs(0, 0, 2, db);
  rs.m_strNames[0] = "Expr1000";
  rs.m_strNames[1] = "Expr1001";
  rs.Open("SELECT RTrim(Na),RTrim(Psd) FROM Opr Where RTrim(OPNO)=" + QuoteLiteral(number));
  // An unknown number leaves here with only m_sOpno changed, so name and password value may still
  // be those of an earlier lookup.
  if (rs.IsEOF()) return false;
  out.m_sName = rs.m_strValues[0];
  out.m_sPassword = rs.m_strValues[1];
  return true;
}

int ListOperators(std::vector<CQvOperator>& out, CQvDatabase* db, bool include101) {
  QV_Dbset rs(0, 0, 3, db);
  rs.m_strNames[0] = "Expr1000";
  rs.m_strNames[1] = "Expr1001";
  rs.m_strNames[2] = "Expr1002";
  rs.Open("SELECT RTrim(Opno),RTrim(Na),RTrim(Psd) FROM Opr Order By Opno");
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (!include101 && rs.m_strValues[0] == "101") continue;
    out.push_back(CQvOperator{rs.m_strValues[0], rs.m_strValues[1], rs.m_strValues[2]});
  }
  return static_cast<int>(out.size());
}

// A count, not a flag: two equal rows give 2, so test for nonzero.
long IsRightGranted(const std::string& number, const std::string& rightCode, CQvDatabase* db) {
  return SqlLong(db, "Select Count(*) From PWR Where TRIM(OPNO)=" + QuoteLiteral(number) +
                         " And TRIM(PWR)=" + QuoteLiteral(rightCode));
}

// An empty list also gives 0, so check its size before indexing.
int FindOperatorIndex(const std::string& number, const std::vector<CQvOperator>& operators) {
  for (std::size_t i = 0; i < operators.size(); ++i)
    if (operators[i].m_sOpno == number) return static_cast<int>(i);
  return 0;
}
