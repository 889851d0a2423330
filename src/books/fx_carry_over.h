#pragma once
// Exchange gain and loss carry-over (结转汇兑损益): every foreign-currency account of the
// chart is revalued at the rate of the voucher's month end; the difference between its
// foreign balance at that rate and its local balance becomes a line on the account and
// a counter line on its currency's exchange-difference account (one counter line per
// currency, carrying the net). Nothing is written; the lines go into the voucher.

#include <string>
#include <vector>

#include "accounting/voucher_records.h"

class CQvDatabase;
struct ProgressCallback;

namespace qvbooks {

/// The lines of the carry-over, ready for the voucher.
struct FxCarryOverResult {
  /// Debit lines first, then credit lines (amounts positive), each group in the order
  /// of the accounts' codes with the counter lines after the account lines.
  std::vector<CVoucherLine> lines;
  /// Currencies (code) whose exchange-difference account is missing or not in the
  /// chart: their account lines came without a counter line.
  std::vector<std::string> currenciesWithoutAccount;
};

/// Revalues one foreign-currency account for the business month ("01".."12"): true with
/// `line` (F 1, MY the signed difference) when a line is due; the currency's counter line
/// in `counters` is made or reduced, and removed when it nets to zero. A currency whose
/// exchange-difference account is not in the chart is added to `missing` once.
/// Engine errors raise.
bool CarryOverAccount(const std::string& month, const std::string& account, CVoucherLine& line,
                      std::vector<CVoucherLine>& counters, std::vector<std::string>& missing, CQvDatabase& db);

/// Every foreign-currency account (FZ '2') in code order, through CarryOverAccount.
/// Only reviewed lines (MK '4') of the months up to `month` count. Engine errors raise.
[[nodiscard]] FxCarryOverResult BuildFxCarryOverLines(const std::string& month, CQvDatabase& db,
                                                      const ProgressCallback* progress = nullptr);

/// The message naming the currencies without exchange-difference account; "" for none.
[[nodiscard]] std::string MissingCounterAccountMessage(const std::vector<std::string>& currencies);

}  // namespace qvbooks
