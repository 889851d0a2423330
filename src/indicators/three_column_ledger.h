#pragma once
// The ledgers that run down documents in date order: the three-column indicator ledger
// (三栏式指标账: own-level and superior amounts, a running balance, month and year
// totals) and the extra-budgetary payment detail ledger (预算外支付业务明细账: the
// previous year's balance, the postings not made from slips, the slips, the year total
// and the quota still to issue and to pay).
//
// Conventions as in indicator_ledger.h: rows are appended, every value bound, engine
// errors raise CQvDbException.

#include <string>
#include <vector>

#include "indicators/indicator_record.h"

class CQvDatabase;

namespace qvind {

/// Columns: 本级指标, 上级指标, 余额 and 支付指标, 拨款数, 已下额度, 已支额度.
inline constexpr int kThreeColumns = 3;
inline constexpr int kExtraBudgetColumns = 4;
inline constexpr const char* kMonthTotalLabel = "    本月合计";
inline constexpr const char* kRunningTotalLabel = "    本年累计";
inline constexpr const char* kPreviousYearLabel = "  上年结余";
inline constexpr const char* kExtraYearTotalLabel = "  本年合计";
inline constexpr const char* kNotIssuedLabel = "  未下额度";
inline constexpr const char* kNotPaidLabel = "  未支额度";

/// The indicator classes of the three-column ledger.
struct IndicatorClasses {
  bool allocated = true;   ///< 已分指标: kinds 00, and 20 / 10 unless their source is listed
  bool superior = false;   ///< 上级待分: kind 11
  bool ownLevel = false;   ///< 本级待分: kind 22
};

/// The documents of the selection (own rows; account and unit as prefixes) in date
/// order, one line per handling number with its last running balance, a month total
/// after a month of more than one line and a year total after every month but the
/// first. No class chosen: no kind condition.
int BuildThreeColumnLedger(int group, const std::string& account, const std::string& unitPrefix,
                           const IndicatorClasses& classes, std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

/// The payment detail of one accounting account and one unit. The account's
/// budget-account group must be 2, 3 or 100 (group 2 also needs groups 0 and 4 set up);
/// otherwise no rows. Groups 2 and 100 list the previous year's balance and the postings
/// not made from slips; every group lists its slips by date; then the closing rows.
int BuildExtraBudgetLedger(const std::string& account, const std::string& unit, std::vector<CIndicatorRecord>& rows,
                           CQvDatabase& db);
/// Why BuildExtraBudgetLedger cannot list the account, as the person is told it (what is
/// missing and where it is set up); empty when it can: no account, or an account of
/// group 2 while group 0 or 4 has no account.
[[nodiscard]] std::string ExtraBudgetLedgerRefusal(const std::string& account, CQvDatabase& db);

}  // namespace qvind
