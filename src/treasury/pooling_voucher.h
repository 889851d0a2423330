#pragma once
// The monthly pooling voucher of the extra-budgetary form (计提统筹): part of every
// own-level unit's extra-budgetary income, as far as it was booked on vouchers carrying
// the pooling mark (source LY "d"), moves to the pooling income:
//   debit 单位预算外收入 (account A of budget group 0) / credit 统筹收入 (account B of
//   group 1) by the pooled total; the postings carry the detail, unit by unit and budget
//   account by budget account, each pair debit A and credit B of the same amount
//   (RoundTo(ratio x income x 0.01, 2), the ratio the unit's 统筹比％ kept in its Path).
// A month is pooled once: SysCsTab code 9141 (CsN the month, CsNa its two digits, CsVal
// the voucher number) records it.
//
// The lines are built before the voucher is stored (BuildPoolingLines) and the postings
// written after it, inside the voucher's transaction (StorePoolingPostings). Messages go
// through the interface services. Engine errors raise CQvDbException.

#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "doubleentry/posting_record.h"

class CQvDatabase;

namespace qvtreasury {

/// The SysCsTab code of the monthly pooling vouchers.
inline constexpr int kPoolingVoucherCode = 9141;
/// The source (LY) of a generated pooling voucher: neither "0" (typed) nor "d" (marked
/// for pooling), so its 统筹 box stays greyed and it is never pooled itself.
inline constexpr const char* kPoolingVoucherSource = "t";
/// The summary of the two entry lines ("%s" the month).
inline constexpr const char* kPoolingSummary = "提%s月统筹";

/// The month proposed for the next pooling: "01", or the highest month recorded under
/// 9141 (the last row in CsN order), two digits.
[[nodiscard]] std::string ProposedPoolingMonth(CQvDatabase& db);

/// What a pooling voucher is made of.
struct PoolingVoucher {
  std::vector<CVoucherLine> lines;  ///< debit A, credit B, both the pooled total
  CPostingRecordArray postings;     ///< the debit rows on A, then their credit copies on B
};

/// Builds the voucher of month (two digits) for the head, whose source becomes
/// kPoolingVoucherSource (its date, month, number, maker, source and fetch flag go into
/// the postings). Refusals (error box, false): the
/// month already pooled ("本月计提统筹收入的凭证(%s_%s)已生成！"), no account of group 0
/// ("未定义单位预算外收入科目！") or 1 ("未定义统筹收入科目！"), an unreviewed own-level
/// posting on A up to the month ("本月或本月前还有未复核的本级单位预算外收入凭证！"), unit
/// problems not confirmed with Yes ("生成凭证过程中出现下列问题：\n%s\n继续吗？": a unit
/// that does not exist, a ratio that is empty or no number), nothing left to pool
/// ("没有生成记账凭证：可能是本月没有本级单位预算外收入！").
[[nodiscard]] bool BuildPoolingLines(const std::string& month, CVoucherHead& head, PoolingVoucher& voucher,
                                     CQvDatabase& db);

/// After the voucher of head was stored, inside its transaction: refuses with
/// "本月计提统筹收入的凭证(%s_%s)已生成！" (false) when another voucher pooled the month
/// meanwhile; otherwise the postings, stamped with the stored head (date, month, number,
/// maker, source, fetch flag) and unreviewed (Mk 0), are inserted (JC 0, RN from 1) and
/// the 9141 row of the month is written anew with the voucher number.
[[nodiscard]] bool StorePoolingPostings(const std::string& month, const CVoucherHead& head,
                                        CPostingRecordArray postings, CQvDatabase& db);

}  // namespace qvtreasury
