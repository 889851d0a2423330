#pragma once
// The ledger lines of one multi-dimensional account narrowed by five sub-account codes,
// read from the postings table PM for the sub-account detail ledger: the amount ledger
// with detail lines (CPostingRecord::CollectLedgerLines), the monthly summary ledger
// (CollectMonthTotalLines), the quantity-and-amount ledger (CollectQuantityLedgerLines)
// and the multi-column ledger whose columns are the items one level below a code.
//
// Read-only. Every value is bound (qvde::BuildPostingWhere); months are the two-digit
// texts "01".."12" compared with TT. Rows loaded from lower units (JC '1') never count.
// An opening row is a row whose Cer is empty ('' or NULL): it counts in the balance and
// never in the debit or credit sums. Each operation appends to the list it is given and
// returns the list's size. Engine errors raise CQvDbException.

#include <array>
#include <string>
#include <vector>

#include "books/ledger_line.h"
#include "books/multi_column_row.h"

class CQvDatabase;

namespace qvde {

/// What every sub-account ledger query is narrowed by.
struct SubLedgerScope {
  std::string account;                ///< the multi-dimensional account's code
  std::array<std::string, 5> codes;   ///< full item codes per dimension ("" no restriction)
  bool includeUnreviewed = false;     ///< postings of vouchers not yet reviewed count too
  std::string startMonth = "01";
  std::string endMonth = "12";
};

/// The opening and total line texts of the ledgers.
inline constexpr const char* kSubLedgerOpening = "期 初 余 额 汇 总";
inline constexpr const char* kSubMonthSummary = "本  月  合  计";
inline constexpr const char* kSubYearSummary = "本  年  累  计";
inline constexpr const char* kMultiOpening = "期初余额汇总";
inline constexpr const char* kMultiMonth = "本 月 合 计";
inline constexpr const char* kMultiYear = "本 年 累 计";

/// The direct child items of `code` (the first-level items for a group digit), in code
/// order: codes, names and a width of 10 each. Returns the number of columns.
int ListSubAccountColumns(const std::string& code, std::vector<std::string>& codes, std::vector<std::string>& names,
                          std::vector<int>& widths, CQvDatabase& db);

/// The multi-column ledger: one column per entry of `columns` (codes one level below the
/// column dimension's code), amounts signed by `sign` (-1 for an account whose columns
/// are all credit columns), a running balance debit-positive. An opening row
/// "期初余额汇总" when something precedes the period; then one row per voucher with
/// "本 月 合 计" after a month of more than one row (monthly false) or one "本 月 合 计"
/// row per month (monthly true); "本 年 累 计" after every month.
int CollectMultiColumnLedger(const SubLedgerScope& scope, int columnDimension, const std::string& columnCode,
                             int sign, const std::vector<std::string>& columns, std::vector<CMultiColumnRow>& rows,
                             CQvDatabase& db, bool monthly);

/// The SQL expression of a posting's column key: dimension `dimension`'s code cut to
/// the level just below `columnCode` ("Left(KNO%d,%d)"); "" when no level fits.
[[nodiscard]] std::string MultiColumnKey(int dimension, const std::string& columnCode);

}  // namespace qvde
