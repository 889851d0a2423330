/*
 * Turns the reviewed YsZb rows into summed indicator records. The table and its columns are tested
 * before the query runs, and each group is checked before the month limit is applied. Records
 * gather in a local list that joins the caller's rows after the last group has passed, so a
 * refusal leaves those rows as they were.
 */
#include "treasury/indicator_totals.h"

#include <cctype>
#include <cmath>

#include "accounting/voucher_rules.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "indicators/indicator_record.h"

namespace qvtreasury {
namespace {

bool AllDigits(const std::string& text, std::size_t minLength, std::size_t maxLength) {
  if (text.size() < minLength || text.size() > maxLength) return false;
  // Read as unsigned char because std::isdigit is undefined for negative values, which the bytes
  // of Chinese text can give as plain char.
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

TotalsVerdict QuerySummedIndicators(int jcSelector, const std::string& month, std::vector<CIndicatorRecord>& rows,
                                    CQvDatabase& db) {
  if (!TableExists(&db, "YsZb")) return TotalsVerdict::Sound;
  for (const char* column : {"TT", "KNO0", "LB", "OP", "MY", "MK", "JC"})
    if (!FieldExists(&db, "YsZb", column)) return TotalsVerdict::Unsound;
  std::string sql =
      "Select Rtrim(TT),Rtrim(KNO0),Rtrim(LB),Rtrim(OP),Sum(MY) From YsZb Where MK='4'";
  // Every reviewed row is checked, also those after the month.
  qvdb::SqlParams params;
  if (jcSelector >= 0) {
    sql += " And JC=?";
    params.push_back(std::to_string(jcSelector));
  }
  sql += " Group By TT,KNO0,LB,OP";
  QV_Dbset rs(0, 1, 4, &db);
  // The selected expressions have no alias and are fetched under names numbered by position, so a
  // change in the select list moves these names too.
  rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003"};
  rs.m_dNames = {"Expr1004"};
  rs.Open(sql, params);
  std::vector<CIndicatorRecord> read;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CIndicatorRecord row;
    row.TT = rs.m_strValues[0];
    row.KNO0 = rs.m_strValues[1];
    const std::string& kind = rs.m_strValues[2];
    const std::string& op = rs.m_strValues[3];
    const double amount = rs.m_dValues[0];
    if (qvacc::MonthNumber(row.TT) == 0 || !AllDigits(kind, 1, 2) || !AllDigits(op, 1, 1) ||
        !(row.KNO0.empty() || qvde::IsItemCode(row.KNO0)) || rs.IsNullColumn("Expr1004") || !std::isfinite(amount))
      return TotalsVerdict::Unsound;
    // Months are two-digit texts, so text order is calendar order: with month "06" a group of "07"
    // is left out.
    if (row.TT > month) continue;
    row.LB = TextToInt(kind);
    row.OP = TextToInt(op);
    row.MY = amount;
    row.DH = "00000";
    read.push_back(row);
  }
  rows.insert(rows.end(), read.begin(), read.end());
  return TotalsVerdict::Sound;
}

}  // namespace qvtreasury
