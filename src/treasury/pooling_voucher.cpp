/*
 * Works out the pooling of a month from its income postings and records it in two steps.
 * BuildPoolingLines only reads the database: it turns the marked postings into debit rows, credit
 * copies and two total lines, so a refusal there leaves nothing to undo. StorePoolingPostings then
 * writes the rows under the final voucher head, together with the month's record. Both steps first
 * look for that record through RefuseIfPooled, which is what stops a second pooling.
 */
#include "treasury/pooling_voucher.h"

#include <cmath>

#include "doubleentry/ck_km.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"

namespace qvtreasury {
namespace {

// The 9141 row of the month: its CsNa and CsVal; false when there is none.
bool FindPoolingRow(const std::string& month, std::string& csna, std::string& csval, CQvDatabase& db) {
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"CsNa", "CsVal"};
  // CsN is looked up as a number, so "07" searches for 7; StorePoolingPostings writes it through
  // the same conversion, which keeps the two in step.
  rs.Open("Select CsNa,CsVal From SysCsTab Where Cs=? And CsN=?", {kPoolingVoucherCode, TextToInt(month)});
  if (rs.IsEOF()) return false;
  csna = rs.m_strValues[0];
  csval = rs.m_strValues[1];
  return true;
}

// True means the month is taken and the message has already been shown, so callers just return
// false.
bool RefuseIfPooled(const std::string& month, CQvDatabase& db) {
  std::string csna;
  std::string csval;
  if (!FindPoolingRow(month, csna, csval, db)) return false;
  ShowMessage(FormatString("本月计提统筹收入的凭证(%s_%s)已生成！", csna.c_str(), csval.c_str()), MessageIcon::Error);
  return true;
}

// The account linked to a budget group; "" when the group or its account is missing.
std::string GroupAccount(int group, CQvDatabase& db) {
  CBudgetAccountItem item;
  if (!item.LoadGroup(group, std::string(), db)) return {};
  // Spaces are trimmed, so an account made only of blanks counts as missing too.
  return TrimChars(item.structure.KNO(), " ");
}

// A ratio the pooling can use: a plain number text with at least one digit.
bool IsRatioText(const std::string& text) {
  if (text.empty() || !IsNumberText(text, 0, -1)) return false;
  return text.find_first_of("0123456789") != std::string::npos;
}

}  // namespace

std::string ProposedPoolingMonth(CQvDatabase& db) {
  QV_Dbset rs(1, 0, 0, &db);
  rs.m_lNames = {"CsN"};
  rs.Open("Select CsN From SysCsTab Where Cs=? Order By CsN", {kPoolingVoucherCode});
  int month = 1;
  // Each row overwrites the last, so the ascending order is what leaves the highest month; without
  // rows the 1 stays.
  for (; !rs.IsEOF(); rs.MoveNext()) month = rs.m_lValues[0];
  std::string text;
  if (!FormatIntFixed(month, text, 2, true)) text = "01";
  return text;
}

bool BuildPoolingLines(const std::string& month, CVoucherHead& head, PoolingVoucher& voucher, CQvDatabase& db) {
  // Emptied first, so a refusal further down never leaves lines from an earlier call in the
  // caller's voucher.
  voucher = PoolingVoucher();
  // A generated voucher cannot be marked for pooling.
  head.LY = kPoolingVoucherSource;
  if (RefuseIfPooled(month, db)) return false;
  const std::string income = GroupAccount(0, db);
  if (income.empty()) {
    ShowMessage("未定义单位预算外收入科目！", MessageIcon::Error);
    return false;
  }
  const std::string pooled = GroupAccount(1, db);
  if (pooled.empty()) {
    ShowMessage("未定义统筹收入科目！", MessageIcon::Error);
    return false;
  }
  // Earlier months block as well: TT<=? compares two-digit texts, so for "03" an unreviewed
  // posting of "01" is enough to refuse.
  if (SqlLong(&db, "Select Count(*) From PM Where KNO=? And TT<=? And Left(KNO4,2)<>'92' And MK<>'4'",
              {income, month}) > 0) {
    ShowMessage("本月或本月前还有未复核的本级单位预算外收入凭证！", MessageIcon::Error);
    return false;
  }

  CPostingRecordArray read;
  qvde::SelectPostings({"Where TT=? And KNO=? And Left(KNO4,2)<>'92' And LY='d' And Cer<>''", {month, income}},
                       "KNO4,KNO0", read, db);
  const std::string summary = FormatString(kPoolingSummary, month.c_str());
  CVoucherLine debit;
  debit.MRY = summary;
  debit.KNO = income;
  debit.F = 1;
  CVoucherLine credit = debit;
  credit.KNO = pooled;
  credit.F = -1;

  std::string problems;
  CPostingRecordArray credits;
  // Each row is a copy, because it is rewritten in place into the pooling posting.
  for (CPostingRecord row : read) {
    // Zero amounts drop out before the unit is looked up, so they raise no problem either.
    if (std::fabs(row.MY) < 1e-6) continue;
    qvde::StampVoucherHead(row, head);
    // Must be taken before F and MY are overwritten. Income of 100 on the credit side (F -1) gives
    // +100, a debit of 100 (F 1) gives -100 and lowers the pooled total.
    const double signedIncome = row.MY * -row.F;
    row.F = 1;
    CCkKm unit;
    unit.KNO = row.KNOn[4];
    // The leading character of the code is not shown. The test for empty is needed because
    // substr(1) throws on an empty string.
    const std::string shown = unit.KNO.empty() ? std::string() : unit.KNO.substr(1);
    if (unit.Select(db, 0) <= 0) {
      problems += FormatString("%s单位不存在\n", shown.c_str());
      continue;
    }
    const std::string ratio = TrimChars(unit.Path, " ");
    if (!IsRatioText(ratio)) {
      problems += FormatString("(%s)%s未定义统筹比\n", shown.c_str(), unit.NA.c_str());
      continue;
    }
    row.Mry = FormatString("提%s月统筹(%s％)", month.c_str(), ratio.c_str());
    row.MY = RoundTo(TextToDouble(ratio) * signedIncome * 0.01, 2);
    // Adds the rounded rows instead of rounding the sum, so the two lines equal the postings. At
    // ratio 30, two incomes of 1.12 give 0.34 each and a total of 0.68, while 30% of 2.24 would
    // round to 0.67.
    debit.MY = RoundTo(debit.MY + row.MY, 2);
    voucher.postings.push_back(row);
    CPostingRecord copy = row;
    copy.KNO = pooled;
    copy.F = -1;
    credits.push_back(copy);
  }
  voucher.postings.insert(voucher.postings.end(), credits.begin(), credits.end());
  credit.MY = debit.MY;

  // After Yes the rows with problems stay out and the rest is pooled; any other answer discards
  // everything.
  if (!problems.empty() &&
      AskYesNoCancel(FormatString("生成凭证过程中出现下列问题：\n%s\n继续吗？", problems.c_str())) != Answer::Yes) {
    voucher = PoolingVoucher();
    return false;
  }
  if (voucher.postings.empty()) {
    ShowMessage("没有生成记账凭证：可能是本月没有本级单位预算外收入！", MessageIcon::Error);
    return false;
  }
  voucher.lines = {debit, credit};
  return true;
}

bool StorePoolingPostings(const std::string& month, const CVoucherHead& head, CPostingRecordArray postings,
                          CQvDatabase& db) {
  // Another operator may have pooled the month since the lines were built.
  if (RefuseIfPooled(month, db)) return false;
  for (CPostingRecord& row : postings) {
    // Stamped again because the rows still carry the head as it stood when the lines were built.
    qvde::StampVoucherHead(row, head);
    // The pooling voucher is not reviewed, whatever the income postings were.
    row.Mk = 0;
  }
  (void)qvde::InsertPostings(0, postings, db);
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kPoolingVoucherCode, TextToInt(month)}, dbFailOnError);
  // Month "07" gives CsN 7 and CsNa "07"; CsNa and CsVal are the pair the refusal message shows
  // later.
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
             {kPoolingVoucherCode, TextToInt(month), month, head.CER}, dbFailOnError);
  return true;
}

}  // namespace qvtreasury
