#pragma once
// The indicator totals a file passes upward (unit summaries, report out): reviewed
// YsZb rows summed by month, budget account, kind and operation.

#include <string>
#include <vector>

class CIndicatorRecord;
class CQvDatabase;

namespace qvtreasury {

enum class TotalsVerdict {
  Sound,    ///< every total read is sound (or the file keeps no indicators)
  Unsound,  ///< YsZb lacks a column, or a total has a month, kind, operation, account or amount that is not sound
};

/// Appends one record per group of the YsZb rows with MK '4' and TT up to the month
/// (JC = jcSelector when it is 0 or more): TT, KNO0, LB, OP and the summed MY, handling
/// number "00000", everything else empty. A file without YsZb has no totals. Every
/// reviewed group, also one after the month, must have a month "01" to "12", a kind of
/// one or two digits, a one-digit operation, an item-code account (or none) and a finite
/// amount; otherwise nothing is appended and the verdict is Unsound. Engine errors raise
/// CQvDbException.
[[nodiscard]] TotalsVerdict QuerySummedIndicators(int jcSelector, const std::string& month,
                                                  std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

}  // namespace qvtreasury
