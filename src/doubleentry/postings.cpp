/*
 * Reads, writes and condenses the postings in PM. Queries bind their columns by position to a
 * recordset and append what they find to the caller's list. Inserting numbers the lines itself,
 * and the account and code conditions for listing combinations are built in one place with bound
 * parameters. Listing can also shorten one dimension's codes to the level above and merge the rows
 * that become equal.
 */
#include "doubleentry/postings.h"

#include "accounting/voucher_records.h"
#include "accounting/zw_subt.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"

namespace qvde {

namespace {

// The fourteen text columns of a posting query are read as "Expr<first>" onwards.
void BindPostingColumns(QV_Dbset& rs, const std::string& firstLong, int firstText) {
  // The engine names an unnamed column by its position, counted from 1000. Four plain columns
  // before the first text make it Expr1004; in the summary query the first text is the fourth
  // column, hence 1003. Adding or moving a column in either query means changing these numbers.
  rs.m_lNames = {firstLong, "F"};
  rs.m_strNames.resize(14);
  for (int i = 0; i < 14; ++i) rs.m_strNames[i] = "Expr" + std::to_string(firstText + i);
}

}  // namespace

// Only head values are set; account, codes, summary, direction and figures stay as they were.
void StampVoucherHead(CPostingRecord& posting, const CVoucherHead& head) {
  posting.T = head.T;
  posting.TT = head.TT;
  posting.Cer = head.CER;
  posting.Opno = head.OPP;
  posting.LY = head.LY;
  posting.bz = head.bz;
}

int InsertPostings(int jc, const CPostingRecordArray& records, CQvDatabase& db) {
  ScopedTransaction trans(db);
  int line = 1;
  for (const CPostingRecord& record : records)
    if (record.Insert(jc, line, db)) ++line;
  trans.Commit();
  return line - 1;
}

int SelectPostings(const SqlClause& where, const std::string& order, CPostingRecordArray& records, CQvDatabase& db) {
  QV_Dbset rs(2, 2, 14, &db);
  BindPostingColumns(rs, "RN", 1004);
  rs.m_dNames = {"MY", "NU"};
  rs.Open("Select RN,F,MY,NU,Rtrim(T),Rtrim(TT),Rtrim(Cer),Rtrim(Mry),Rtrim(KNO),Rtrim(KNO0),\t\tRtrim(KNO1),Rtrim(KNO2),"
          "Rtrim(KNO3),Rtrim(KNO4),Rtrim(Mk),Rtrim(Opno),Rtrim(LY),Rtrim(bz) From PM " +
              where.text + " Order By " + order,
          where.params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CPostingRecord record;
    record.ReadFromRecordset(rs);
    records.push_back(record);
  }
  return static_cast<int>(records.size());
}

int SelectVoucherPostings(const std::string& month, const std::string& number, CPostingRecordArray& records,
                          CQvDatabase& db) {
  return SelectPostings({"Where TT=? And Cer=?", {month, number}}, "RN", records, db);
}

// Condenses the reviewed postings up to and including the month into one record per month,
// direction, account, first four codes and voucher mark. Opening rows and voucher rows stay apart,
// the latter all under number "0000". Amounts are summed without sign because debit and credit are
// separate groups. The fifth code is neither read nor grouped, so postings differing only there
// fall together, and quantities are left out.
int SelectSummaryPostings(int jc, const std::string& month, CPostingRecordArray& records, CQvDatabase& sourceDb,
                          CQvDatabase* filterDb) {
  std::vector<CSysParam> mapping;
  CSysParam(&sourceDb).LoadCode(9138, mapping);
  std::string filter;
  if (CCkType* module = GetDoubleEntryDataType()) filter = module->GetPostingFilter(filterDb, month);
  qvdb::SqlParams params{month};
  std::string jcCondition;
  // A negative jc drops the condition. The value is added after the month because its placeholder
  // follows the month's in the statement.
  if (jc >= 0) {
    jcCondition = " And Jc=?";
    params.emplace_back(std::to_string(jc));
  }
  QV_Dbset rs(2, 1, 14, &sourceDb);
  BindPostingColumns(rs, "Expr1000", 1003);
  rs.m_dNames = {"Expr1002"};
  rs.Open("Select 0,F,Sum(MY),'',Rtrim(TT),iif(Cer='','','0000'),'',Rtrim(KNO),Rtrim(KNO0),\t\tRtrim(KNO1),"
          "Rtrim(KNO2),Rtrim(KNO3),'','4','','0',Rtrim(bz) From PM Where Mk='4' " +
              filter + " And TT<=?" + jcCondition +
              "\t\tGroup By f,Rtrim(TT),iif(Cer='','','0000'),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),"
              "Rtrim(KNO3),Rtrim(bz)",
          params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CPostingRecord record;
    record.F = rs.m_lValues[1];
    record.MY = rs.m_dValues[0];
    record.TT = rs.m_strValues[1];
    record.Cer = rs.m_strValues[2];
    record.KNO = rs.m_strValues[4];
    for (int n = 0; n < 4; ++n) record.KNOn[n] = rs.m_strValues[5 + n];
    record.Mk = 4;
    record.LY = "0";
    record.bz = rs.m_strValues[13];
    // The first row with this account and a non-empty value replaces the account, and leaving the
    // loop keeps the new account from being mapped again. This happens after grouping, so two
    // accounts mapped to the same one remain separate records.
    for (const CSysParam& row : mapping)
      if (row.m_strCsNa == record.KNO && !row.m_strCsVal.empty()) {
        record.KNO = row.m_strCsVal;
        break;
      }
    records.push_back(record);
  }
  return static_cast<int>(records.size());
}

long CountAccountPostings(const std::string& account, CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From PM Where KNO=?", {account});
}

// An empty code puts no condition on its dimension. An item code also takes in everything below
// it, so "201" finds "20103"; any other text must match exactly.
SqlClause BuildPostingWhere(const std::string& account, const std::array<std::string, 5>& codes,
                            bool includeUnreviewed) {
  SqlClause where{"Where JC='0' And KNO=?", {account}};
  for (int n = 0; n < 5; ++n) {
    if (codes[n].empty()) continue;
    const bool pattern = IsItemCode(codes[n]);
    where.text += " And KNO" + std::to_string(n) + (pattern ? " Like ?" : "=?");
    where.params.emplace_back(pattern ? codes[n] + "*" : codes[n]);
  }
  if (!includeUnreviewed) where.text += " And Mk='4'";
  return where;
}

// The position at index d is the 1-based place to which dimension d moves: 3 at index 0 assigns
// KNO2 from KNO0. The result counts the columns assigned, not the rows changed.
int ReorderPostingDimensions(const std::string& account, const std::array<int, 5>& positions, CQvDatabase& db) {
  std::string assignments;
  int count = 0;
  for (int d = 0; d < 5; ++d) {
    const int p = positions[d];
    // A position out of range ends the call before any statement is run, even if earlier
    // assignments were already collected.
    if (p < 1 || p > 5) return 0;
    if (p == d + 1) continue;
    assignments += (count++ ? "," : "") + std::string("KNO") + std::to_string(p - 1) + "=KNO" + std::to_string(d);
  }
  if (count > 0) db.Execute("Update PM Set " + assignments + " Where KNO=?", {account});
  return count;
}

int ListSubAccountCombinations(const CZwSubt& account, const std::array<std::string, 5>& codes,
                               bool includeUnreviewed, bool rollUp, int dimension,
                               std::array<std::vector<std::string>, 5>& columns, CQvDatabase& db) {
  const SqlClause where = BuildPostingWhere(account.KNO(), codes, includeUnreviewed);
  std::vector<std::array<std::string, 5>> rows;
  QV_Dbset rs(0, 0, 5, &db);
  rs.m_strNames = {"KNO0", "KNO1", "KNO2", "KNO3", "KNO4"};
  rs.Open("Select distinct KNO0,KNO1,KNO2,KNO3,KNO4 From PM " + where.text + " Order By KNO0,KNO1,KNO2,KNO3,KNO4",
          where.params);
  for (; !rs.IsEOF(); rs.MoveNext())
    rows.push_back({rs.m_strValues[0], rs.m_strValues[1], rs.m_strValues[2], rs.m_strValues[3], rs.m_strValues[4]});
  if (rollUp && dimension >= 0 && dimension < 5) {
    const SubAccountLevels& levels = CurrentLevels();
    const int group = GroupOf(account.K(dimension));
    for (auto& row : rows) {
      std::string& code = row[dimension];
      const int level = levels.CodeLevel(code);
      if (group < 0 || level < 0) continue;  // a group digit alone, or a code of no level
      // One call goes up one level. With level lengths 2 and 2, "20103" is cut to "201", and
      // "201", being at level 0, to the group digit "2".
      code.resize(level == 0 ? 1 : static_cast<std::size_t>(levels.FullLength(group, level - 1)));
    }
    // Cutting codes makes rows equal that the query had returned as distinct. Only dimensions the
    // account uses are compared, and the first row of each set is kept, so the query's order
    // survives.
    std::vector<std::array<std::string, 5>> kept;
    for (const auto& row : rows) {
      bool same = false;
      for (const auto& k : kept) {
        bool equal = true;
        for (int d = 0; d < 5 && equal; ++d)
          if (!account.K(d).empty() && k[d] != row[d]) equal = false;
        if (equal) {
          same = true;
          break;
        }
      }
      if (!same) kept.push_back(row);
    }
    rows = std::move(kept);
  }
  // The same index in all five columns forms one combination. Values are appended, and the result
  // counts only the rows of this call.
  for (const auto& row : rows)
    for (int d = 0; d < 5; ++d) columns[d].push_back(row[d]);
  return static_cast<int>(rows.size());
}

}  // namespace qvde
