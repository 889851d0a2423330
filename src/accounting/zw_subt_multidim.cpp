// The accounts kept with multi-dimensional sub-accounts (OP "a", groups in K0..K4).
#include <strings.h>

#include "foundation/jetsql/jet_translate.h"
#include "accounting/zw_subt.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace {

// Turns an account of Subt into one kept with multi-dimensional sub-accounts, changes or clears
// its marks, and reads such accounts back. Enabling writes the marks first, then runs the checks,
// and commits only if they pass; saving and disabling write directly. Loading accepts a code only
// if its stored OP is "a", and the listing and the used-group scan both build on that. The
// refusals rest on counts in Subt, P0 and PM, where an account's descendants are matched as its
// code plus "-*".
std::string Below(const std::string& code) { return jetsql::LikeLiteral(code) + "-*"; }

// The distinct values of a one-column query: the value when there is one, "=" when there
// are several, "" when none.
std::string OneOrMany(CQvDatabase* db, const std::string& sql) {
  QV_Dbset rs(0, 0, 1, db);
  rs.m_strNames = {"Expr1000"};
  rs.Open(sql);
  if (rs.IsEOF()) return std::string();
  // The value is copied before MoveNext, because m_strValues follows the current row. At most two
  // rows are needed to tell one value from several.
  std::string first = rs.m_strValues[0];
  rs.MoveNext();
  return rs.IsEOF() ? first : "=";
}

}  // namespace

// Returns true only when the name path is found, one row loads and its OP is "a" in either case.
// On failure the record may be partly filled, so callers must not use it.
bool CZwSubt::LoadMultiDimAccount(const std::string& code, CQvDatabase* db) {
  tableFlag_ = kAccounts;
  KNO() = code;
  std::string path;
  std::vector<std::string> codes, names;
  if (GetNamePath(db, path, codes, names) <= 0) return false;
  // Set again so that Load looks for the requested code whatever GetNamePath has left in the
  // record.
  KNO() = code;
  if (Load(db, 0, true) != 1 || strcasecmp(OP().c_str(), "a") != 0) return false;
  NA() = path;
  return true;
}

// The result counts the rows of the query, while accounts receives just those that also load, so
// take the size of the list from accounts.
int CZwSubt::ListMultiDimAccounts(CQvDatabase* db, std::vector<CZwSubt>& accounts) {
  tableFlag_ = kAccounts;
  std::vector<CQvData> rows;
  Query(db, rows, 0, "Where OP='a'", "Order by KNO");
  accounts.clear();
  for (const CQvData& row : rows) {
    CZwSubt account(kAccounts);
    if (account.LoadMultiDimAccount(row.m_arText.at(0), db)) accounts.push_back(account);
  }
  return static_cast<int>(rows.size());
}

// The tests run in order and stop at the first that fails, so message holds one reason, or is
// empty on success. The account must exist exactly once, have no sub-accounts, have OP '0', and
// have no rows in P0 (itself or below) or in PM.
bool CZwSubt::CheckCanBecomeMultiDim(std::string& message, CQvDatabase* db) {
  const std::string& c = KNO();
  message.clear();
  if (SqlLong(db, "Select Count(*) From Subt Where KNO=?", {c}) != 1)
    message = "对应会计科目不存在！";
  else if (SqlLong(db, "Select Count(*) From Subt Where KNO Like ?", {Below(c)}) >= 1)
    message = "对应会计科目不是最低级明细科目！";
  else if (SqlLong(db, "Select Count(*) From Subt Where OP='0' And KNO=?", {c}) != 1)
    message = "对应会计科目已被作它用或已按项目或单位核算！";
  else if (SqlLong(db, "Select Count(*) From P0 Where KNO=? Or KNO Like ?", {c, Below(c)}) >= 1)
    message = "对应会计科目已有余额或发生额！";
  else if (SqlLong(db, "Select Count(*) From PM Where KNO=?", {c}) >= 1)
    message = "此科目已有余额或发生额！";
  return message.empty();
}

bool CZwSubt::EnableMultiDim(CQvDatabase* db) {
  std::string message;
  {
    // The marks, the checks and the use "a" are one change: a refusal leaves the
    // account as it was, and no other program sees the marks without the use.
    ScopedTransaction trans(db);
    db->Execute("Update Subt Set K0=?,K1=?,K2=?,K3=?,K4=?,DLF=? Where KNO=?",
                {K(0), K(1), K(2), K(3), K(4), DLF(), KNO()});
    if (CheckCanBecomeMultiDim(message, db)) {
      db->Execute("Update Subt Set OP='a' Where KNO=?", {KNO()});
      trans.Commit();
      return true;
    }
  }
  // Shown after the block has closed the transaction, so that no change stays open while the user
  // reads the message.
  ShowMessage(message, MessageIcon::Error);
  return false;
}

// One changed mark rewrites all five together with OP and DLF. If only DLF differs, the marks and
// OP are left alone, and with no difference nothing is written.
void CZwSubt::SaveMultiDimStructure(const CZwSubt& old, CQvDatabase* db) {
  bool marks = false;
  for (int i = 0; i < 5; ++i) marks = marks || K(i) != old.K(i);
  if (marks) {
    db->Execute("Update Subt Set OP='a',K0=?,K1=?,K2=?,K3=?,K4=?,DLF=? Where KNO=?",
                {K(0), K(1), K(2), K(3), K(4), DLF(), KNO()});
  } else if (DLF() != old.DLF()) {
    db->Execute("Update Subt Set DLF=? Where KNO=?", {DLF(), KNO()});
  }
}

bool CZwSubt::DisableMultiDim(CQvDatabase* db) {
  if (SqlLong(db, "Select Count(*) From PM Where KNO=?", {KNO()}) > 0) {
    ShowMessage("此科目已有余额或发生额！", MessageIcon::Error);
    return false;
  }
  // OP goes back to '0', the value CheckCanBecomeMultiDim asks for, so the account can be enabled
  // again. DLF is kept.
  db->Execute("Update Subt Set OP='0',K0='',K1='',K2='',K3='',K4='' Where KNO=?", {KNO()});
  return true;
}

void CZwSubt::DeriveFromPostings(CQvDatabase* db) {
  Clear();
  KNO() = OneOrMany(db, "Select distinct Rtrim(KNO) From PM");
  // Only the first character of each KNO0 to KNO4 counts: postings with "301" and "305" give the
  // mark "3", while "301" and "702" give "=".
  for (int i = 0; i < 5; ++i) K(i) = OneOrMany(db, FormatString("Select distinct Left(KNO%d,1) From PM", i));
}

void CZwSubt::ListUsedGroups(CQvDatabase* db, std::array<bool, 10>& used) {
  tableFlag_ = kAccounts;
  used.fill(false);
  std::vector<CZwSubt> accounts;
  ListMultiDimAccounts(db, accounts);
  for (const CZwSubt& a : accounts) {
    for (int i = 0; i < 5; ++i) {
      const std::string& mark = a.K(i);
      // Skips empty marks and "=", which name no single group. Marks "3" and "7" set used[3] and
      // used[7].
      if (mark.size() == 1 && mark[0] >= '0' && mark[0] <= '9') used[static_cast<std::size_t>(mark[0] - '0')] = true;
    }
  }
}

namespace qvacc {

// Gives exactly ten captions, with group g at index g. Each starts with its digit, also when no
// parameter row is found, so the group can be read back from the first character.
void LoadSubAccountGroupNames(std::vector<std::string>& captions, CQvDatabase* db) {
  captions.clear();
  CSysParam param;
  for (int g = 0; g < 10; ++g) {
    CSysParam row;
    if (param.Load(9011, g, &row, db) > 0)
      captions.push_back(std::to_string(g) + TrimTrailingChars(row.m_strCsNa, " "));
    else
      captions.push_back(g == 9 ? "9单位" : std::to_string(g));
  }
}

}  // namespace qvacc
