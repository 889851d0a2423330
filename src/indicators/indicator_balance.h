#pragma once
// Indicator balances: what a superior indicator document (kind 11) still holds per
// account for allocations of kind 10, and the reserved own-level balance per account
// (kinds 22 in, other kinds 2x out) for allocations of kind 20. Lists of records stand
// for amounts MY on a code: KNO0 (dimension 0) or another KNO column (dimension n).
// Shortages never stop a save by themselves: the user sees every shortage line and
// answers "…继续吗？". Engine errors raise CQvDbException.

#include <string>
#include <vector>

#include "indicators/indicator_record.h"

class CQvDatabase;

namespace qvind {

/// Amounts of records with equal codes of the dimension are added into the first of
/// them, the later ones removed. Returns the new count.
int MergeByCode(std::vector<CIndicatorRecord>& list, int dimension);
/// Takes each requested amount (merged by code) from the first available record of its
/// code; an amount up to 0.0000001 over the balance passes. False when anything was
/// short; `messages` (when given) gets one line per shortage: "科目：x的指标余额不足！\n"
/// or "科目：x无指标余额！\n" ("类别" for dimensions above 0; x the code without its group digit).
[[nodiscard]] bool CheckBalance(std::vector<CIndicatorRecord>& available, std::vector<CIndicatorRecord>& requested,
                                int dimension, std::string* messages);
/// Kind 1: the superior document's own amount on the account less the kind 1x rows drawing
/// on it; any other kind: the reserved own-level balance of the account. Both without the
/// rows of the excluded handling number and without rows loaded from lower units.
[[nodiscard]] double AccountBalance(int kind, const std::string& source, const std::string& excluded,
                                    const std::string& account, CQvDatabase& db);
/// Appends to `available` what the superior document still holds per account (its rows
/// less the stored kind 10 rows drawing on it); false when those already overdraw it.
[[nodiscard]] bool CheckSourceBalance(const std::string& source, std::vector<CIndicatorRecord>& available,
                                      CQvDatabase& db, std::string* messages);
/// The check before saving a kind 10 document: true when its rows fit the remainder of
/// the source (plus what the document held before), or when the user answers Yes.
[[nodiscard]] bool CheckAllocationBalance(const std::string& savedHandlingNumber, const std::string& source,
                                          const std::vector<CIndicatorRecord>& rows, CQvDatabase& db);
/// The check before saving a kind 20 document against the reserved balances.
[[nodiscard]] bool CheckReservedBalance(const std::string& savedHandlingNumber,
                                        const std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

}  // namespace qvind
