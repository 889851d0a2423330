/*
 * Builds one condition text and its list of bound values side by side, runs the select, then
 * copies the record set row by row into plain structs. The markers are matched to the values by
 * position, so a condition and its value have to be added together. The overload with single
 * arguments packs them into a filter and takes the same path.
 */
#include "treasury/slip_period_query.h"

#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"

namespace qvtreasury {

int QuerySlipPeriodRows(const SlipPeriodFilter& filter, std::vector<SlipPeriodRow>& rows, CQvDatabase& db) {
  std::string where = "Where T>=? And T<=?";
  qvdb::SqlParams params = {filter.from, filter.to};
  // Fs is compared as text, so a negative kind takes "0" to "3", leaves out "8" and "9", and binds
  // no value.
  if (filter.kind < 0) {
    where += " And Fs<='3'";
  } else {
    where += " And Fs=?";
    params.emplace_back(std::to_string(filter.kind));
  }
  auto prefix = [&](const char* field, const std::string& value) {
    if (value.empty()) return;
    where += std::string(" And ") + field + " Like ?";
    // The star is joined after LikeLiteral so that it stays a wildcard: "12" becomes "12*".
    params.emplace_back(jetsql::LikeLiteral(value) + "*");
  };
  auto equal = [&](const char* field, const std::string& value) {
    if (value.empty()) return;
    where += std::string(" And ") + field + "=?";
    params.emplace_back(value);
  };
  prefix("KNO4", filter.unitPrefix);
  equal("MNO0", filter.payerAccount);
  equal("MNO1", filter.payeeAccount);
  prefix("KNO1", filter.department);
  if (!filter.bankName.empty()) {
    where += " And MNO1 In (Select KNO From YsBank Where BkNa=?)";
    params.emplace_back(filter.bankName);
  }
  QV_Dbset rs(1, 1, 13, &db);
  rs.m_lNames = {"RN"};
  rs.m_dNames = {"My"};
  // The numbers follow the place in the select list: Rtrim(Fs) is third and is Expr1002. An
  // inserted column shifts these names and the indexes of s below.
  rs.m_strNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006", "Expr1007", "Expr1008", "Expr1009",
                   "Expr1010", "Expr1011", "Expr1012", "Expr1013", "Expr1014"};
  rs.Open("Select RN,My,Rtrim(Fs),Rtrim(DH),Rtrim(T),Rtrim(TT),Rtrim(Mry),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),"
          "Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4),Rtrim(MNO0),Rtrim(MNO1) From YsMoney " +
              where + " Order By T,DH,RN",
          params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    SlipPeriodRow r;
    r.RN = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    r.My = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0.0 : rs.m_dValues[0];
    const auto& s = rs.m_strValues;
    r.Fs = TextToInt(s[0]);
    r.DH = s[1];
    r.T = s[2];
    r.TT = s[3];
    r.Mry = s[4];
    r.KNO = s[5];
    // KNO0 to KNO4 lie at s[6] to s[10], so MNO0 follows at s[11].
    for (std::size_t i = 0; i < 5; ++i) r.KNOs[i] = s[6 + i];
    r.MNO0 = s[11];
    r.MNO1 = s[12];
    rows.push_back(std::move(r));
  }
  return static_cast<int>(rows.size());
}

int QuerySlipPeriodRows(int kind, const std::string& bankName, const std::string& unitPrefix,
                        const std::string& payerAccount, const std::string& payeeAccount,
                        const std::string& department, const std::string& from, const std::string& to,
                        std::vector<SlipPeriodRow>& rows, CQvDatabase& db) {
  // The fields are filled by position; two swapped texts would still compile and filter the wrong
  // column.
  return QuerySlipPeriodRows(
      SlipPeriodFilter{kind, bankName, unitPrefix, payerAccount, payeeAccount, department, from, to}, rows, db);
}

}  // namespace qvtreasury
