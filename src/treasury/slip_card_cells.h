#pragma once
// The cells of the slip card: a direct-payment slip drawn like the bank's voucher of the
// payee account's payment method (0 拨款凭证, 1 信汇凭证, 2 电汇凭证, 3 转账凭证). The
// form version leaves the cells under its entry controls empty and keeps one empty cell
// for the account code control; the printed version carries every value.

#include <string>
#include <vector>

#include "docframe/card_page.h"
#include "treasury/bank_account_record.h"
#include "treasury/slip_record.h"

namespace qvtreasury {

/// What the card shows besides the slip.
struct SlipCardSources {
  std::string makerName;      ///< name of OPNO0 ("" when unknown)
  CBankAccountRecord payer;   ///< emptied when not found
  CBankAccountRecord payee;   ///< emptied when not found (a 拨款凭证 then)
  std::string budgetName;     ///< name of KNO0's item
};

/// The card title of a payment method ("拨款凭证" for any other value).
[[nodiscard]] std::string SlipCardTitle(int method);
/// The cells in order: 28 + 4d for the form, 27 + 4d for printing (d = 1 for methods 1
/// and 2). Cell rectangles span 0..1580 across and 0..60 down.
[[nodiscard]] std::vector<CCardCell> BuildSlipCardCells(const CSlipRecord& slip, const SlipCardSources& sources,
                                                        bool printing);

}  // namespace qvtreasury
