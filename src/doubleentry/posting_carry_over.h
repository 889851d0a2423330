#pragma once
// What the double-entry books add when data items are copied into another year file:
// the sub-account items with the chart of accounts, and the reviewed posting balances
// (as opening rows of PM) with the account balances. Both run inside the transaction
// CCkType::CopyToYearFile holds on the target (a savepoint of it), so a failure leaves
// the target as it was; engine errors raise CQvDbException.

#include "shell/progress.h"

class CQvDatabase;

namespace qvde {

/// The items of PRG into the target, when the two files' level tables agree in all 60
/// rows: the whole table (items already there skipped) while the target has no
/// postings, else group by group through the checked insert, items it refuses skipped.
/// Returns the number of items the target holds afterwards that it did not hold before.
int CopyItemsToYearFile(CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress);

/// The closing balance of every combination of the source's own reviewed postings
/// becomes the target's opening row of it ("上年结转", month "01", direction 1, signed
/// amount and quantity), replacing the opening row written before; a combination whose
/// account or codes do not fit the target's chart and items is left out. Then the P0
/// opening lines of the target's multi-dimensional accounts are rebuilt from their
/// opening rows. Returns the number of opening rows written.
int CarryOverPostingBalances(CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress);

}  // namespace qvde
