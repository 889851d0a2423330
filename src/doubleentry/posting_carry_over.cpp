/*
 * Carries sub-account items and closing balances from one year file to another. Items are copied
 * in bulk or one by one, depending on whether the target already has postings. Balances are summed
 * in the source, tested against the target's accounts and items, and written as opening rows of
 * PM, from which the P0 opening lines are then rebuilt. Items must be copied before balances,
 * because a balance whose codes are not yet in the target is skipped. Each function does its
 * writing in a transaction on the target, and the source is only read.
 */
#include "doubleentry/posting_carry_over.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/table_copy.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"

namespace qvde {
namespace {

// A null sum and a value that is not finite both count as zero, so neither reaches the rounding
// and the insert.
double OrZero(double value) { return value == QV_Dbset::kNullDouble || !std::isfinite(value) ? 0.0 : value; }

// The start of business month 1: the target's, else the source's, else 1 January of
// the open year file's year.
std::string StartDate(CQvDatabase& source, CQvDatabase& target) {
  // Blanks and line breaks are removed first, so a setting made only of them counts as missing and
  // the next source is tried. With no setting in either file, year 2024 gives "20240101".
  std::string date = RemoveChars(CSysParam(&target).GetValue(4, 1), " \r\n\t");
  if (date.empty()) date = RemoveChars(CSysParam(&source).GetValue(4, 1), " \r\n\t");
  if (!date.empty()) return date;
  long year = 0;
  if (GetSession() != nullptr) year = GetSession()->Environment().GetYear();
  if (year <= 0 && TableExists(&source, "SYSTAB")) year = SqlLong(&source, "Select Max(PY) From SYSTAB");
  return FormatString("%ld0101", year);
}

// An empty code stands for an unused dimension and fits. Otherwise the item must exist once and
// have nothing below it: the pattern also matches the code itself, so a lowest-level item counts
// exactly 1. If the target holds "201" and "20103", "201" counts 2 and is refused.
bool FitsTargetItem(const std::string& code, CQvDatabase& target) {
  if (code.empty()) return true;
  if (!IsItemCode(code)) return false;
  return SqlLong(&target, "Select Count(*) From PRG Where KNO=?", {code}) == 1 &&
         SqlLong(&target, "Select Count(*) From PRG Where KNO Like ?", {code + "*"}) == 1;
}

}  // namespace

int CopyItemsToYearFile(CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress) {
  CCkType* module = GetDoubleEntryDataType();
  if (module == nullptr || !module->HaveSameSubAccountLevels(source, target)) return 0;
  ScopedTransaction trans(target);
  // The result is the difference of two counts inside the transaction, so items that were skipped
  // or refused do not inflate it.
  const long before = SqlLong(&target, "Select Count(*) From PRG");
  if (SqlLong(&target, "Select Count(*) From PM") == 0) {
    CopyProgress step;
    if (progress != nullptr) step = [progress](const std::string& key) {
      progress->Text("复制多维子目：" + key);
      progress->Step();
    };
    if (!CopyTable(&source, &target, "PRG", step, {"KNO"})) throw CQvDbException("复制多维子目失败！");
  } else {
    for (int group = 0; group < kGroupCount; ++group) {
      std::vector<CCkKm> items;
      CCkKm reader;
      // Item codes begin with their group digit, so "2*" reads the items of group 2.
      reader.SelectList(source, items, 1, SqlClause{"Where KNO Like ?", {std::to_string(group) + "*"}});
      for (CCkKm& item : items) {
        if (progress != nullptr) progress->Text("复制多维子目：" + item.KNO);
        (void)item.InsertChecked(target, false);
      }
    }
  }
  const long after = SqlLong(&target, "Select Count(*) From PRG");
  trans.Commit();
  return static_cast<int>(after - before);
}

int CarryOverPostingBalances(CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress) {
  struct Balance {
    double amount = 0, quantity = 0;
    std::string account;
    std::array<std::string, 5> codes;
    std::string jc;
  };
  // All balances are read into memory and the source recordset is closed before the first write to
  // the target.
  std::vector<Balance> balances;
  {
    QV_Dbset rs(0, 2, 7, &source);
    rs.m_dNames = {"Expr1000", "Expr1001"};
    rs.m_strNames = {"Expr1002", "Expr1003", "Expr1004", "Expr1005", "Expr1006", "Expr1007", "Expr1008"};
    // There is no condition on Cer, so the source's own opening rows are summed with its vouchers,
    // which makes this a closing balance: opening 1000, debit 500 and credit 200 give 1300.
    rs.Open("Select Sum(f*My),Sum(f*nu),Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),Rtrim(KNO3),Rtrim(KNO4),"
            "Rtrim(JC) From PM Where mk='4' And Jc='0' Group By Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),Rtrim(KNO2),"
            "Rtrim(KNO3),Rtrim(KNO4),Rtrim(JC)");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Balance b;
      b.amount = OrZero(rs.m_dValues[0]);
      b.quantity = OrZero(rs.m_dValues[1]);
      b.account = rs.m_strValues[0];
      for (int n = 0; n < 5; ++n) b.codes[n] = rs.m_strValues[1 + n];
      b.jc = rs.m_strValues[6];
      balances.push_back(std::move(b));
    }
  }
  std::string operatorNo;
  if (GetSession() != nullptr) operatorNo = GetSession()->Environment().GetOperatorNo();
  int written = 0;
  ScopedTransaction trans(target);
  const std::string date = StartDate(source, target);
  for (const Balance& b : balances) {
    if (progress != nullptr) {
      progress->Text("结转多维子目账余额：" + b.account + "\\" + b.codes[0] + "\\" + b.codes[1] + "\\" + b.codes[2] +
                     "\\" + b.codes[3] + "\\" + b.codes[4]);
      progress->Step();
    }
    // The account must exist in the target and have no sub-accounts: "1001" is left out once
    // "1001-1" exists there.
    bool fits = !b.account.empty() && SqlLong(&target, "Select Count(*) From Subt Where KNO=?", {b.account}) > 0 &&
                SqlLong(&target, "Select Count(*) From Subt Where KNO Like ?",
                        {jetsql::LikeLiteral(b.account) + "-*"}) == 0;
    for (int n = 0; fits && n < 5; ++n) fits = FitsTargetItem(b.codes[n], target);
    // Skipping comes before the delete, so an opening row the target already has for this
    // combination stays.
    if (!fits) continue;
    // The delete also runs for a zero balance; otherwise an earlier opening row would survive
    // after the source balance has gone to nothing.
    target.Execute("Delete From PM Where Cer='' And KNO=? And KNO0=? And KNO1=? And KNO2=? And KNO3=? And KNO4=? "
                   "And JC=?",
                   {b.account, b.codes[0], b.codes[1], b.codes[2], b.codes[3], b.codes[4], b.jc});
    // Direction is written as 1 whatever the sign, so a credit balance is stored as a negative
    // amount: -1234.567 becomes -1234.57. Quantities keep four decimals.
    if (std::fabs(b.amount) + std::fabs(b.quantity) > 0.000001) {
      target.Execute("Insert Into PM(TT,T,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,JC,OPNO,F,MY,NU,MK,LY,bz) "
                     "Values('01',?,'',0,'上年结转',?,?,?,?,?,?,?,?,1,?,?,'4','0','0')",
                     {date, b.account, b.codes[0], b.codes[1], b.codes[2], b.codes[3], b.codes[4], b.jc, operatorNo,
                      std::round(b.amount * 100) / 100, std::round(b.quantity * 10000) / 10000});
      ++written;
    }
  }
  // This must follow the loop, since the new lines are summed from the PM rows it wrote. Every
  // account marked 'a' loses its old line, and one without opening rows in PM gets none back.
  target.Execute("Delete From P0 Where Cer='' And KNO In (Select KNO From Subt Where OP='a')");
  target.Execute(
      "Insert Into P0(RN,F,MY,NU,T,TT,CER,DZ,MRY,KNO,MK,OPNO,LY,bz) "
      "Select 0,1,Sum(F*MY),0,?,'01','','','上年结转',KNO,Max(MK),'','0','0' From PM "
      "Where JC='0' And CER='' And KNO In (Select KNO From Subt Where OP='a') Group By KNO",
      {date});
  trans.Commit();
  return written;
}

}  // namespace qvde
