/*
 * Carries closing figures from one year file into another: the newest rate of each currency and
 * the net balance of each ledger account. Both routines read the complete source result into
 * memory first, then open a transaction on the target and go through the rows one at a time. For
 * each row they check that the target knows the code, delete the row being replaced and insert the
 * new one. Codes the target cannot take are collected in the result for the caller to report.
 */
#include "accounting/year_carry_over.h"

#include <cmath>
#include <cstdlib>

#include "accounting/sql_text.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"

namespace qvacc {

namespace {

// A Null number is read as the marker kNullDouble; without this mapping the marker itself would be
// written as an amount or a rate.
double OrZero(double value) { return value == QV_Dbset::kNullDouble ? 0.0 : value; }

void Tell(const ProgressCallback* progress, const std::string& text) {
  if (progress == nullptr) return;
  progress->Text(text);
  progress->Step();
}

// The start of business month 1: the target's, else the source's, else 1 January of
// the target's year (of the open year file when the target has no year yet).
std::string CarryDate(CQvDatabase& source, CQvDatabase& target) {
  std::string date = CSysParam(&target).GetValue(4, 1);
  // A value of nothing but blanks or line breaks counts as missing, so the source is asked next.
  if (RemoveChars(date, " \r\n\t").empty()) date = CSysParam(&source).GetValue(4, 1);
  date = RemoveChars(date, " \r\n\t");
  if (!date.empty()) return date;
  long year = TableExists(&target, "SYSTAB") ? SqlLong(&target, "Select Max(PY) From SYSTAB") : 0;
  if (year <= 0 && GetSession() != nullptr) year = GetSession()->Environment().GetYear();
  // Month and day follow the year directly: 2025 gives "20250101".
  return FormatString("%ld0101", year);
}

}  // namespace

CarryResult CarryExchangeRates(CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress) {
  struct Latest {
    std::string currency, date;
  };
  std::vector<Latest> latest;
  {
    QV_Dbset rs(0, 0, 2, &source);
    // Jet names unnamed select expressions Expr1000, Expr1001 and so on by position, so these
    // names must follow the order of the select list.
    rs.m_strNames = {"Expr1000", "Expr1001"};
    rs.Open("Select Rtrim(WNo),Rtrim(Max(T)) From Wbr Group By WNo");
    for (; !rs.IsEOF(); rs.MoveNext()) latest.push_back({rs.m_strValues[0], rs.m_strValues[1]});
  }
  CarryResult result;
  ScopedTransaction trans(target);
  for (const Latest& l : latest) {
    Tell(progress, "结转外币汇率：" + l.currency);
    if (SqlLong(&target, "Select Count(*) From Wbt Where WNo=?", {l.currency}) <= 0) {
      result.skipped.push_back(l.currency);
      continue;
    }
    QV_Dbset rate(0, 2, 0, &source);
    rate.m_dNames = {"My1", "My2"};
    rate.Open("Select My1,My2 From Wbr Where WNo=? And T=?", {l.currency, l.date});
    if (rate.IsEOF()) continue;
    // Deleting the same currency and date first lets the carry-over be repeated without doubling
    // the rate; rates of other dates in the target stay.
    target.Execute("Delete From Wbr Where WNo=? And T=?", {l.currency, l.date});
    target.Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values(?,?,?,?)",
                   {l.currency, l.date, ValueAsPrinted(OrZero(rate.m_dValues[0]), 6),
                    ValueAsPrinted(OrZero(rate.m_dValues[1]), 6)});
    ++result.carried;
  }
  trans.Commit();
  return result;
}

CarryResult CarryLedgerBalances(LedgerKind kind, CQvDatabase& source, CQvDatabase& target,
                                const ProgressCallback* progress) {
  const std::string lines = kind == LedgerKind::Accounts ? "P0" : "PX";
  const std::string chart = kind == LedgerKind::Accounts ? "Subt" : "XM";
  struct Balance {
    std::string account;
    double amount, quantity;
  };
  std::vector<Balance> balances;
  {
    QV_Dbset rs(0, 2, 1, &source);
    rs.m_strNames = {"Expr1000"};
    rs.m_dNames = {"Expr1001", "Expr1002"};
    // Multiplying by the direction F before summing nets the lines: 100 with F 1 and 30 with F -1
    // give 70, which is later stored with F 1.
    rs.Open("Select Rtrim(KNo),Sum(f*My),Sum(f*Nu) From " + lines + " Where mk='4' Group By KNo");
    for (; !rs.IsEOF(); rs.MoveNext())
      balances.push_back({rs.m_strValues[0], OrZero(rs.m_dValues[0]), OrZero(rs.m_dValues[1])});
  }
  CarryResult result;
  ScopedTransaction trans(target);
  const std::string date = CarryDate(source, target);
  for (const Balance& b : balances) {
    Tell(progress, "结转分类账余额：" + b.account);
    // The target must hold the code exactly once and nothing below it: with "1002-01" present,
    // "1002" is skipped, because balances belong on the lowest level.
    const bool leaf = SqlLong(&target, "Select Count(*) From " + chart + " Where KNo=?", {b.account}) == 1 &&
                      SqlLong(&target, "Select Count(*) From " + chart + " Where KNo Like ?",
                              {jetsql::LikeLiteral(b.account) + "-*"}) < 1;
    if (!leaf) {
      result.skipped.push_back(b.account);
      continue;
    }
    // Only lines without a voucher number go, so posted vouchers survive. This runs before the
    // zero test, so an account whose balance is now zero also loses its old opening line.
    target.Execute("Delete From " + lines + " Where (Cer='' Or Cer Is Null) And KNo=?", {b.account});
    const bool keepsMore =
        SqlLong(&target, "Select Count(*) From " + chart + " Where KNo=? And FZ<>'0'", {b.account}) > 0;
    // The tolerance treats the rounding residue of a floating-point sum as zero. An FZ other than
    // "0" still forces a line, so a quantity is not lost when the amount is zero.
    if (std::fabs(b.amount) >= 1e-6 || keepsMore) {
      target.Execute("Insert Into " + lines +
                         "(TT,T,CER,RN,DZ,MRY,KNO,OPNO,F,MY,NU,MK,LY,bz) Values('01',?,'',0,'','上年结转',?,'',1,?,?,"
                         "'4','0','0')",
                     {date, b.account, ValueAsPrinted(b.amount, 2), ValueAsPrinted(b.quantity, 6)});
      ++result.carried;
    }
  }
  trans.Commit();
  return result;
}

}  // namespace qvacc
