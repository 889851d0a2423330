#include "accounting/voucher_store.h"

#include <string>
#include <vector>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"

namespace qvacc {

void FillLineOperatorNumbers(CQvDatabase& db) {
  const std::string op = SqlString(&db, "Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'");
  if (op.empty()) return;
  ScopedTransaction trans(db);
  db.Execute("Update P0 Set Opno=? Where (CER='' Or CER Is Null) And (Opno='' Or Opno Is Null)", {op});
  struct Head {
    std::string month, number, maker;
  };
  std::vector<Head> heads;
  {
    QV_Dbset rs(0, 0, 3, &db);
    rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002"};
    rs.Open("Select Rtrim(TT),Rtrim(CER),Rtrim(OPP) From CerDir");
    for (; !rs.IsEOF(); rs.MoveNext()) heads.push_back({rs.m_strValues[0], rs.m_strValues[1], rs.m_strValues[2]});
  }
  for (const Head& h : heads) db.Execute("Update P0 Set Opno=? Where TT=? And CER=?", {h.maker, h.month, h.number});
  trans.Commit();
}

}  // namespace qvacc
