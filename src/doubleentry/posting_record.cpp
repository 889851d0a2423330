/*
 * Moves a posting between a PM row and the record in memory. Reading goes by column position, so a
 * query's column order must match the indexes used here, while inserting names its columns.
 */
#include "doubleentry/posting_record.h"

#include <cmath>
#include <cstdlib>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

void CPostingRecord::ReadFromRecordset(const QV_Dbset& rs) {
  F = rs.m_lValues[1];
  MY = rs.m_dValues[0];
  NU = rs.m_dValues[1];
  const std::vector<std::string>& s = rs.m_strValues;
  T = s[0];
  TT = s[1];
  Cer = s[2];
  Mry = s[3];
  KNO = s[4];
  for (int n = 0; n < 5; ++n) KNOn[n] = s[5 + n];
  Mk = TextToInt(s[10], 0);
  Opno = s[11];
  LY = s[12];
  bz = s[13];
}

bool CPostingRecord::Insert(int jc, int lineNumber, CQvDatabase& db) const {
  // The test uses the unrounded figures, so an amount of 0.004 passes and is stored as 0.00.
  if (std::fabs(MY) + std::fabs(NU) <= 0.000001) return false;
  db.Execute(
      "Insert Into PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,Mk,Opno,LY,bz) "
      "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {std::to_string(jc), lineNumber, F, ValueAsPrinted(MY, 2), ValueAsPrinted(NU, 4), T, TT, Cer, Mry, KNO,
       KNOn[0], KNOn[1], KNOn[2], KNOn[3], KNOn[4], std::to_string(Mk), Opno, LY, bz});
  return true;
}
