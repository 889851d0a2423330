/*
 * Tests whether requested amounts fit the balance left per code, and works out what remains on
 * document headers. Balances and requests are both lists of records: CheckBalance merges each by
 * code and subtracts the requests in place, so the lists passed to it are changed. The checks
 * before a save fill those lists from YsZb and the document's rows, and put any shortage to the
 * user as a question. Drawing rows get DK copied into KNO0 first, because the comparison runs on
 * dimension 0.
 */
#include "indicators/indicator_balance.h"

#include <cmath>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace {

// The empty test is needed because substr(1) on an empty string throws.
std::string WithoutGroup(const std::string& code) { return code.empty() ? code : code.substr(1); }

bool AskToContinue(const std::string& messages) {
  return AskYesNoCancel(FormatString("%s继续吗？", messages.c_str())) == Answer::Yes;
}

// The old KNO0 is lost, so the rows a caller passed in must be copied before this is used on them.
void DrawOnAccounts(std::vector<CIndicatorRecord>& rows) {
  for (CIndicatorRecord& r : rows) r.KNO0 = r.DK;
}

}  // namespace

namespace qvind {

int MergeByCode(std::vector<CIndicatorRecord>& list, int dimension) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string code = list[i].Kno(dimension);
    // After an erase j stays put, since the next record has moved into its place. Amounts A 5, B
    // 3, A 2 become A 7, B 3.
    for (std::size_t j = i + 1; j < list.size();) {
      if (list[j].Kno(dimension) == code) {
        list[i].MY += list[j].MY;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  return static_cast<int>(list.size());
}

bool CheckBalance(std::vector<CIndicatorRecord>& available, std::vector<CIndicatorRecord>& requested, int dimension,
                  std::string* messages) {
  const char* label = dimension == 0 ? "科目" : "类别";
  MergeByCode(available, dimension);
  MergeByCode(requested, dimension);
  bool ok = true;
  for (const CIndicatorRecord& want : requested) {
    const std::string& code = want.Kno(dimension);
    CIndicatorRecord* have = nullptr;
    for (CIndicatorRecord& a : available)
      if (a.Kno(dimension) == code) {
        have = &a;
        break;
      }
    // The allowance absorbs rounding in sums of doubles: 0.1 + 0.2 asked of 0.3 would otherwise
    // fail. A short request takes nothing from the balance, and the loop goes on to collect
    // further shortages.
    if (have != nullptr && want.MY <= have->MY + 0.0000001) {
      have->MY -= want.MY;
      continue;
    }
    ok = false;
    if (messages != nullptr)
      *messages += FormatString(have != nullptr ? "%s：%s的指标余额不足！\n" : "%s：%s无指标余额！\n", label,
                                WithoutGroup(code).c_str());
  }
  return ok;
}

double AccountBalance(int kind, const std::string& source, const std::string& excluded, const std::string& account,
                      CQvDatabase& db) {
  // Rows of LB 11 add and the other 1x rows subtract: 100 held with 30 and 20 drawn gives 50. The
  // Count test yields 0 instead of Null when no row matches.
  if (kind == 1)
    return SqlDouble(&db,
                     "Select iif(Count(*)>0,sum(iif(LB='11',1,-1)*MY),0) From YsZb Where \t\t\tLB Like '1?*' And "
                     "KNO0=? And DH<>? And (DH=? Or DM=?) And Jc='0'",
                     {account, excluded, source, source});
  return SqlDouble(&db,
                   "Select iif(Count(*)>0,sum(iif(LB='22',1,-1)*MY),0) \t\t\tFrom YsZb Where LB Like '2?*' And KNO0=? "
                   "And DH<>? And Jc='0'",
                   {account, excluded});
}

bool CheckSourceBalance(const std::string& source, std::vector<CIndicatorRecord>& available, CQvDatabase& db,
                        std::string* messages) {
  CIndicatorRecord reader;
  reader.QueryDocumentRows(11, source, available, db);
  std::vector<CIndicatorRecord> drawn;
  reader.QueryRows("Where DM=? And LB='10'", {}, drawn, db, {source});
  DrawOnAccounts(drawn);
  const bool ok = CheckBalance(available, drawn, 0, messages);
  // With DK equal to KNO0, a later DrawOnAccounts leaves the account of these records unchanged.
  for (CIndicatorRecord& a : available) a.DK = a.KNO0;
  return ok;
}

bool CheckAllocationBalance(const std::string& savedHandlingNumber, const std::string& source,
                            const std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  std::vector<CIndicatorRecord> available;
  std::string messages;
  bool ok = CheckSourceBalance(source, available, db, &messages);
  // The remainder is already net of this document's stored rows, so they are added back. With 100
  // on the source, 40 stored here and 30 elsewhere, 30 + 40 = 70 may be used. If the source is
  // already overdrawn, the new rows are not compared and the user is asked at once.
  if (ok) {
    std::vector<CIndicatorRecord> held;
    CIndicatorRecord reader;
    reader.QueryDocumentRows(10, savedHandlingNumber, held, db);
    DrawOnAccounts(held);
    held.insert(held.end(), available.begin(), available.end());
    MergeByCode(held, 0);
    std::vector<CIndicatorRecord> wanted = rows;
    DrawOnAccounts(wanted);
    ok = CheckBalance(held, wanted, 0, &messages);
  }
  return ok || AskToContinue(messages);
}

bool CheckReservedBalance(const std::string& savedHandlingNumber, const std::vector<CIndicatorRecord>& rows,
                          CQvDatabase& db) {
  std::vector<CIndicatorRecord> available = rows;
  DrawOnAccounts(available);
  MergeByCode(available, 0);
  std::vector<CIndicatorRecord> wanted = available;
  // The merged request supplies the codes and only its amounts are replaced by balances, so each
  // code is found in both lists. The document's own stored rows are left out of the balance.
  for (CIndicatorRecord& a : available) a.MY = AccountBalance(2, {}, savedHandlingNumber, a.KNO0, db);
  std::string messages;
  return CheckBalance(available, wanted, 0, &messages) || AskToContinue(messages);
}

}  // namespace qvind

int CIndicatorRecord::QueryHeadersWithRemainder(const std::string& where, const std::string& order,
                                                std::vector<CIndicatorRecord>& headers, CQvDatabase& db,
                                                const qvdb::SqlParams& params) {
  const std::size_t first = headers.size();
  QueryHeaders(where, order, headers, db, params);
  for (std::size_t i = first; i < headers.size(); ++i) headers[i].MY = 0;
  // The headers' review condition in terms of the rows' review mark.
  std::string rowWhere = ReplaceText(where, "Opno2=''", "MK<>'4'");
  // The replacement is literal, so `where` must spell these conditions exactly this way. The
  // clause also has to be valid for the rows of YsZb, as it is used there with the same
  // parameters.
  rowWhere = ReplaceText(rowWhere, "Opno2<>''", "MK='4'");
  auto apply = [&](const std::string& sql, const qvdb::SqlParams& values, double sign) {
    QV_Dbset rs(0, 1, 1, &db);
    rs.m_dNames = {"Expr1000"};
    rs.m_strNames = {"Expr1001"};
    rs.Open(sql, values);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const double sum = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0.0 : rs.m_dValues[0];
      for (std::size_t i = first; i < headers.size(); ++i)
        if (headers[i].DH == rs.m_strValues[0]) headers[i].MY += sign * sum;
    }
  };
  apply("Select sum(MY),rtrim(DH) From YsZb " + rowWhere + " Group By DH", params, 1.0);
  // This sum covers drawing rows of any source; those whose DM matches no new header are ignored.
  // A header with 100 and 60 drawn keeps 40.
  apply("Select sum(MY),rtrim(DM) From YsZb Where LB='10' And DM<>'' Group By DM", {}, -1.0);
  std::vector<CIndicatorRecord> kept(headers.begin(), headers.begin() + static_cast<std::ptrdiff_t>(first));
  // Used-up headers are dropped, while overdrawn ones stay because the absolute value is tested.
  // Headers present before the call are kept untouched and counted in the result.
  for (std::size_t i = first; i < headers.size(); ++i)
    if (std::abs(headers[i].MY) > 0.001) kept.push_back(headers[i]);
  headers.swap(kept);
  return static_cast<int>(headers.size());
}
