/*
 * Reads currency names and works out the exchange rate of an account. The rate lookup goes from
 * the account to its currency, then to the latest rate date, then to the rate of that date.
 */
#include "accounting/exchange_rate.h"

#include "accounting/zw_subt.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"

bool CCurrency::Load(const std::string& code, std::string& name, std::string& account, CQvDatabase& db) {
  name.clear();
  account.clear();
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"Expr1000", "Expr1001"};
  rs.Open("Select Trim(NA),Trim(HO) From Wbt Where WNO=?", {code});
  if (rs.IsEOF()) return false;
  name = rs.m_strValues[0];
  account = rs.m_strValues[1];
  return true;
}

namespace qvacc {

double LookupExchangeRate(const std::string& date, const std::string& account, CQvDatabase& db, int chart) {
  if (account.empty()) return 0;
  CZwSubt subt(chart != 0 ? CZwSubt::kAccounts : CZwSubt::kItems);
  subt.KNO() = account;
  LoadResult found = subt.TryLoad(&db, 1, false);
  if (found.Failed()) throw found.Error();
  // FZN is used as the currency code only when FZ is "2".
  if (!found.Found() || found.rows != 1 || subt.FZ() != "2") return 0;
  const std::string currency = subt.FZN();
  QV_Dbset latest(1, 0, 1, &db);
  latest.m_strNames = {"Expr1000"};
  latest.m_lNames = {"Expr1001"};
  // Max and Count without grouping return a row even when nothing matches, so the count tells
  // whether the date is real. Dates as "yyyymmdd" compare in calendar order.
  latest.Open("Select Rtrim(Max(T)),Count(*) From Wbr Where WNO=? And T<=?", {currency, date});
  if (latest.IsEOF() || latest.m_lValues[0] <= 0) return 0;
  const std::string when = latest.m_strValues[0];
  latest.Close();
  QV_Dbset rate(0, 1, 0, &db);
  rate.m_dNames = {"Expr1000"};
  // The query itself guards the division: My1 = 100 and My2 = 650 give 6.5.
  rate.Open("Select iif(My1=0,0,My2/My1) From Wbr Where WNO=? And T=?", {currency, when});
  // A NULL rate counts as no rate.
  if (rate.IsEOF() || rate.m_dValues[0] == QV_Dbset::kNullDouble) return 0;
  return rate.m_dValues[0];
}

std::string GetCurrencyName(const std::string& code, CQvDatabase& db) {
  return SqlString(&db, "Select RTrim(NA) From Wbt Where Trim(Wno)=?", {code});
}

}  // namespace qvacc
