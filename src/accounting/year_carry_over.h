#pragma once
// Carrying the ledger balances and the latest exchange rates of one year file into
// another (a new year file or the year-end transfer).
//
// Each routine is one transaction on the target (a savepoint inside the caller's), so
// a carry-over arrives whole or not at all; engine errors raise CQvDbException. What
// cannot be carried (an account missing in the target or with sub-accounts there, a
// currency missing there) is skipped as before, but listed to the person in one message
// at the end, so a new year never opens unbalanced without a word.

#include <string>
#include <vector>

#include "shell/database.h"
#include "shell/progress.h"

namespace qvacc {

/// Ledger kinds: 1 the accounts (P0 over SUBT), 0 the items (PX over XM).
enum class LedgerKind { Items = 0, Accounts = 1 };

/// What a carry-over left behind: the accounts or currencies that were skipped.
struct CarryResult {
  int carried = 0;
  std::vector<std::string> skipped;
};

/// The latest rate of every currency of the source that the target knows, with its
/// date, replacing the target's row of that date.
CarryResult CarryExchangeRates(CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress);

/// The net reviewed balance of every account of the source becomes the target's one
/// opening line of that account ("上年结转", month "01", direction 1, the signed amount),
/// dated at the start of business month 1 of the target (else of the source, else
/// 1 January of the target's year). An account with a zero amount gets a line only
/// when it keeps quantities or a foreign currency.
CarryResult CarryLedgerBalances(LedgerKind kind, CQvDatabase& source, CQvDatabase& target,
                                const ProgressCallback* progress);

}  // namespace qvacc
