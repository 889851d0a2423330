#pragma once
// The ledgers that look at one unit: the unit indicator ledger (单位指标账, the unit's
// indicators spread over columns of indicator categories), the unit indicator
// expenditure ledger (单位指标支出账, indicators against vouchers and payment slips) and
// the reconciliation statement between levels (上下级指标对账单). Rows, headings, sums
// and the year total follow indicator_ledger.h.
//
// Conventions as in indicator_ledger.h: rows are appended, every value bound, passes
// build new arrays, engine errors raise CQvDbException.

#include <string>
#include <vector>

#include "indicators/indicator_record.h"

class CQvDatabase;

namespace qvind {

/// Columns of the expenditure ledger (指标数, 支出数, 指标余额, 已下额度, 已用额度, 未支额度)
/// and of the reconciliation statement (本账数, 对方数, 差  额).
inline constexpr int kExpenditureColumns = 6;
inline constexpr int kReconciliationColumns = 3;

/// The sources the expenditure ledger sets against the indicators.
struct ExpenditureSources {
  bool vouchers = true;  ///< 包含记账凭证: postings of accounting vouchers
  bool slips = true;     ///< 包含资金拨拨付凭证: appropriation and payment slips
};

/// The unit's rows (its sub-units' too) of any kind: column 0 the amount, column k + 1
/// the amount when the row's category (KNO2 without its group digit) begins with one
/// of the ";"-separated prefixes of list k. Neighbouring rows of one account and one
/// handling number become one; KNO4 is emptied; headings, sums and the year total.
int BuildUnitLedger(const std::string& unitPrefix, const std::vector<std::string>& categoryLists,
                    std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

/// The indicators given to the unit (own, or loaded from lower units) against its
/// expenditure postings and slips, each inserted by account and date. A slip whose
/// voucher's posting is listed adds only its quota amounts to that posting's row.
/// Headings get the balances (2 = 0 - 1, 5 = 3 - 4); a year total when there are rows.
int BuildUnitExpenditureLedger(const std::string& unit, const ExpenditureSources& sources,
                               std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

/// The own rows given to the unit (this year file, `db`) matched document by document
/// against the superior indicator documents of the unit's own ledger set (`unitDb`):
/// 本账数, 对方数 and the difference. With hideMatched a row whose difference is within
/// 0.0001 is left out. Superior rows without counterpart are listed where they belong in
/// (account, document word, document number) order. Headings and sums, no total.
int BuildReconciliationStatement(bool hideMatched, const std::string& unit, std::vector<CIndicatorRecord>& rows,
                                 CQvDatabase& db, CQvDatabase& unitDb);

/// Inserts a copy of the row before the first row whose KNO0 is greater, or equal with
/// a later date T; at the end when there is none.
void InsertByAccountAndDate(const CIndicatorRecord& row, std::vector<CIndicatorRecord>& rows);
/// Rows of one account and document number (KNO0, WNZ, WNO) merged into the first, MY
/// summed, the others removed; order otherwise kept. Returns the new count.
int MergeSameDocument(std::vector<CIndicatorRecord>& rows);

}  // namespace qvind
