#pragma once
// Reviewed slips booked as one accounting voucher: the window-free part of the dialog
// CSlipVoucherDlg (treasury/gui/slip_voucher_dlg.h), which the slip list and the slip
// card list open over their selected slips. The dialog's base checks the typed head and
// stores the voucher (accounting/voucher_generation.h); in that order it calls
//   1. BuildSlipVoucher, to make the entry lines and the posting rows, and
//   2. LinkSlipVoucher, inside the voucher's transaction once head and lines are
//      written: the posting rows go into PM and the slips take the voucher's month and
//      number. A refusal there undoes the voucher with them.
//
// Booking rule per kind: 0-3 debit the line's account, credit the payer bank account's
// linked account (KKO); 8 debit the line's account, credit the unpaid-quota account (group
// 13 for a line of group 3, else 12; 6 in the extra-budgetary form); 9 debit the
// unpaid-quota account when linked (else the line's account), credit the payer's KKO.

#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "doubleentry/posting_record.h"

class CQvDatabase;

namespace qvtreasury {

/// The explanation the dialog shows for the kind ("" for a kind without one).
[[nodiscard]] std::string SlipVoucherDescription(int kind, bool extraBudget);

/// What one generation books.
struct SlipVoucherPlan {
  /// The handling numbers: the caller's selection; after BuildSlipVoucher only the slips
  /// that exist, are reviewed and have no voucher yet, in the given order.
  std::vector<std::string> numbers;
  std::vector<CVoucherLine> lines;  ///< debit lines first (slip and line order), then credit lines
  CPostingRecordArray postings;     ///< PM rows written after the voucher
};

/// The month the dialog proposes for the voucher: the slip list's month; when the list
/// shows every month (an empty month), the month of the chosen slips when they share
/// one, else the month a new voucher of the voucher window takes (today's business
/// month, kept within the year). Engine errors raise.
[[nodiscard]] std::string SlipVoucherMonth(int kind, const std::string& listMonth,
                                           const std::vector<std::string>& numbers, CQvDatabase& db);

/// Builds lines and posting rows of the plan's slips for the voucher head (date, month,
/// number, maker, LY, bz). Returns "" when there is something to book; otherwise the
/// refusal to show (error icon): "单据(%s)的付款账户没有对应会计科目！" (a payer account
/// missing or without a linked account: the voucher would not balance) or
/// "无可生成记账凭证的拨款单！".
[[nodiscard]] std::string BuildSlipVoucher(int kind, const CVoucherHead& head, SlipVoucherPlan& plan,
                                           bool extraBudget, CQvDatabase& db);

/// The after-save, inside the voucher's transaction: reads each slip again and refuses
/// one that is gone ("单据(%s)已不存在！"), no longer reviewed ("单据(%s)已取消复核！") or
/// booked meanwhile ("单据(%s)已生成记账凭证！"); then writes the posting rows (stamped with
/// the stored head's date, month, number, maker, LY and bz; JC '0') and links every slip.
/// Returns "" on success, else the refusal (nothing written by this function).
[[nodiscard]] std::string LinkSlipVoucher(int kind, const CVoucherHead& head, SlipVoucherPlan& plan,
                                          CQvDatabase& db);

}  // namespace qvtreasury
