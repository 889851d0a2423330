/*
 * Sets or takes back the review of a voucher, each inside one transaction. Both entry points load
 * the head and refuse on its maker, reviewer or closed month; reviewing then also checks the entry
 * lines and their sub-account postings against the accounts. Once nothing is refused, MarkVoucher
 * writes state and reviewer to the head, the lines and the module tables, and the transaction is
 * committed. A refusal rolls back and returns false with a message that names the voucher.
 */
#include "accounting/voucher_review.h"

#include <array>
#include <cmath>
#include <vector>

#include "accounting/sql_text.h"
#include "accounting/voucher_records.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "accounting/zw_subt.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"

namespace qvacc {

namespace {

// One sub-account posting of PM.
struct Posting {
  int F = 0;
  double MY = 0;
  double NU = 0;
  std::string KNO;
  std::array<std::string, 5> items;
};

std::vector<Posting> LoadPostings(const std::string& month, const std::string& number, CQvDatabase& db) {
  std::vector<Posting> postings;
  // The three counts are the numbers of long, double and text columns and must match the name
  // lists below; the values are then read by position in those lists.
  QV_Dbset rs(1, 2, 6, &db);
  rs.m_lNames = {"F"};
  rs.m_dNames = {"MY", "NU"};
  rs.m_strNames = {"KNO", "KNO0", "KNO1", "KNO2", "KNO3", "KNO4"};
  rs.Open("Select F,MY,NU,KNO,KNO0,KNO1,KNO2,KNO3,KNO4 From PM Where TT=? And CER=?", {month, number});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    Posting p;
    // A Null number arrives as a marker value and is turned into 0, so that it cannot distort the
    // sums and the zero test.
    p.F = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    p.MY = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0 : rs.m_dValues[0];
    p.NU = rs.m_dValues[1] == QV_Dbset::kNullDouble ? 0 : rs.m_dValues[1];
    p.KNO = rs.m_strValues[0];
    for (std::size_t k = 0; k < 5; ++k) p.items[k] = rs.m_strValues[k + 1];
    postings.push_back(std::move(p));
  }
  return postings;
}

// "" when the postings of a multi-dimensional line fit its account; else the reason.
std::string CheckPostings(const CVoucherLine& line, const CZwSubt& account, const std::vector<Posting>& postings,
                          const std::string& prefix, CQvDatabase& db) {
  double sum = 0;
  for (const Posting& p : postings) {
    // Postings of another account or side are passed over here; CheckForReview looks afterwards
    // for those that belong to no line.
    if (p.KNO != line.KNO || p.F != line.F) continue;
    // Amount and quantity are tested together, so a posting with a quantity but no amount is
    // accepted.
    if (std::fabs(p.MY) + std::fabs(p.NU) < 1e-7) return prefix + "的附表有金额为零的行，不能复核！";
    for (int k = 0; k < 5; ++k) {
      const std::string& item = p.items[static_cast<std::size_t>(k)];
      // The account defines which of its five places are in use: an item must be filled exactly
      // where the account has an entry, and empty elsewhere.
      if (item.empty() != account.K(k).empty()) return prefix + "的附表的科目该空的不空，或不空的却空，不能复核！";
      if (account.K(k).empty()) continue;
      if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {item}) != 1)
        return prefix + "的附表中有非法科目，不能复核！";
      // The prefix search also finds the item itself, so 1 means nothing lies below it. Item "01"
      // next to "0101" gives 2 and is refused.
      if (SqlLong(&db, "Select Count(*) From PRG Where KNO Like ?", {jetsql::LikeLiteral(item) + "*"}) != 1)
        return prefix + "的附表中有非最低级的科目，不能复核！";
    }
    sum += p.MY;
  }
  // For a single line of 100, postings of 60 and 40 pass, while 60 and 39.99 miss it by 0.01 and
  // are refused.
  if (std::fabs(sum - line.MY) > 0.0001) return prefix + "科目：" + line.KNO + "的分类账数和多维明细账数不一致，不能复核！";
  return {};
}

// "" when the voucher may be reviewed; else the reason.
std::string CheckForReview(const std::vector<CVoucherLine>& lines, const std::vector<Posting>& postings,
                           const std::string& prefix, CQvDatabase& db) {
  CZwSubt account(CZwSubt::kAccounts);
  double balance = 0;
  bool debit = false, credit = false;
  for (const CVoucherLine& line : lines) {
    (line.F > 0 ? debit : credit) = true;
    if (line.MRY.empty()) return prefix + "有空摘要的分录行，不能复核！";
    // This call receives the account object that the OP test and CheckPostings read below, so it
    // has to come first for every line.
    const int found = CountAccounts(line.KNO, account, db);
    if (found <= 0) return prefix + "科目：" + line.KNO + "不存在，不能复核！";
    if (found > 1) return prefix + "科目：" + line.KNO + "非最低级，不能复核！";
    // The direction serves as the sign: a debit of 100 against credits of 60 and 40 adds up to 0.
    balance += line.F * line.MY;
    if (EqualsNoCase(account.OP(), "a")) {
      std::string refusal = CheckPostings(line, account, postings, prefix, db);
      if (!refusal.empty()) return refusal;
    }
  }
  // Catches postings whose account and side match no entry line, which the check made line by line
  // cannot see.
  for (const Posting& p : postings) {
    bool belongs = false;
    for (const CVoucherLine& line : lines) belongs = belongs || (line.KNO == p.KNO && line.F == p.F);
    if (!belongs) return prefix + "附表中有隐藏的非法记录行，不能复核！";
  }
  if (std::fabs(balance) > 0.001) return prefix + "借贷不平，不能复核！";
  // A zero balance does not prove that both sides exist: debits of 50 and -50 cancel out without
  // any credit line.
  if (!debit) return prefix + "此凭证没有借方分录，不能复核！";
  if (!credit) return prefix + "此凭证没有贷方分录，不能复核！";
  return {};
}

// The state and reviewer of the head, its lines and every module's rows.
void MarkVoucher(const std::string& month, const std::string& number, const std::string& reviewer,
                 const std::string& state, CQvDatabase& db) {
  db.Execute("Update CerDir Set MK=?,OPN=? Where TT=? And CER=?", {state, reviewer, month, number});
  db.Execute("Update P0 Set MK=? Where TT=? And CER=?", {state, month, number});
  // Modules name their own tables through rules, one set for the reviewer and one for the state.
  // Their first two fields select month and number and the third is the column written, so a rule
  // with fewer than three is skipped.
  for (const auto& [key, value] : {std::pair{kReviewerRule, reviewer}, std::pair{kStateRule, state}}) {
    for (const VoucherRule& r : CollectVoucherRules(key)) {
      if (r.fields.size() < 3) continue;
      const std::string sql =
          "Update " + r.table + " Set " + r.fields[2] + "=? Where " + r.fields[0] + "=? And " + r.fields[1] + "=?";
      db.Execute(AppendCondition(sql, r.condition), {value, month, number});
    }
  }
}

// The first line names the voucher; the reason follows on the next line, flush left.
std::string Prefix(const std::string& month, const std::string& number) {
  return "凭证：" + month + "_" + number + "\n";
}

}  // namespace

bool ReviewVoucher(std::string& message, const std::string& month, const std::string& number, CQvDatabase& db) {
  const std::string prefix = Prefix(month, number);
  const std::string reviewer = SignedInOperator();
  ScopedTransaction trans(db);
  // Ends the transaction before the message is handed over, so each refusal below can be a single
  // return.
  auto refuse = [&](std::string text) {
    trans.Rollback();
    message = std::move(text);
    return false;
  };
  CVoucherHead head;
  if (LoadVoucherHead(month, number, head, db) == 0) return refuse(prefix + "不存在！");
  if (reviewer == head.OPP) return refuse(prefix + "操作员与复核员相同，不能复核！");
  if (reviewer.empty()) return refuse(prefix + "没有登录的操作员，不能复核！");
  if (!head.OPN.empty()) return refuse(prefix + "已经被复核！");
  if (IsMonthClosed(month, db)) return refuse(prefix + "已被月结，不能复核！");
  std::vector<CVoucherLine> lines;
  if (head.LoadLines(month, number, lines, db) == 0) return refuse(prefix + "为空凭证，不能复核！");
  // The postings are read inside the same transaction as the head and lines, before anything is
  // marked.
  std::string refusal = CheckForReview(lines, LoadPostings(month, number, db), prefix, db);
  if (!refusal.empty()) return refuse(refusal);
  MarkVoucher(month, number, reviewer, "4", db);
  trans.Commit();
  return true;
}

// Only the operator recorded as reviewer can take the review back, and only while the month is
// open. Writing an empty reviewer and state "0" undoes what ReviewVoucher marked, so the voucher
// can be reviewed again.
bool CancelVoucherReview(std::string& message, const std::string& month, const std::string& number,
                         CQvDatabase& db) {
  const std::string prefix = Prefix(month, number);
  const std::string op = SignedInOperator();
  ScopedTransaction trans(db);
  auto refuse = [&](std::string text) {
    trans.Rollback();
    message = std::move(text);
    return false;
  };
  CVoucherHead head;
  if (LoadVoucherHead(month, number, head, db) == 0) return refuse(prefix + "不存在！");
  if (head.OPN.empty()) return refuse(prefix + "没有被复核！不必取消它的复核！");
  if (op != head.OPN) return refuse(prefix + "非您复核的凭证，不能取消它的复核！");
  if (IsMonthClosed(month, db)) return refuse(prefix + "已被月结，不能取消它的复核！");
  MarkVoucher(month, number, std::string(), "0", db);
  trans.Commit();
  return true;
}

}  // namespace qvacc
