#pragma once
// The rows of a multi-column ledger: the movements of one account spread over one
// column per sub-account directly below it (debit columns first, then credit columns,
// whose amounts are shown with the opposite sign), with a running balance.

#include <string>
#include <vector>

#include "books/multi_column_row.h"

class CQvDatabase;

namespace qvbooks {

/// Appends the direct sub-accounts of `code` (the first-level accounts for an empty code)
/// of the chart (accounts when chartFlag is nonzero, items otherwise): first those with
/// DLF 0 or more, then those with a negative DLF; widths are 2 × DLW, or 10 when DLW is 0.
/// Returns the number of debit columns.
int CollectMultiColumnAccounts(int chartFlag, const std::string& code, std::vector<std::string>& codes,
                               std::vector<std::string>& names, std::vector<int>& widths, CQvDatabase& db);

/// The rows (expected empty on entry) from P0 (ledgerFlag nonzero) or PX: an opening row
/// "期初余额汇总" when there is anything before the start month, then either one row per
/// line with "本 月 合 计" after a month of more than one line (monthly false) or one
/// "本 月 合 计" row per month, each month followed by "本 年 累 计". Returns the list size.
/// Engine errors raise.
int QueryMultiColumnRows(int ledgerFlag, bool includeUnreviewed, bool ownAccount, const std::string& code,
                         const std::vector<std::string>& columns, int debitColumns, const std::string& startMonth,
                         const std::string& endMonth, std::vector<CMultiColumnRow>& rows, CQvDatabase& db,
                         bool monthly);

/// The continuations of QueryMultiColumnRows (one row per line, one row pair per month).
void QueryMultiColumnLines(const std::string& table, const std::string& condition, const std::string& grouping,
                           const std::vector<int>& signs, const std::vector<std::string>& columns,
                           const std::string& startMonth, const std::string& endMonth,
                           std::vector<CMultiColumnRow>& rows, CQvDatabase& db);
void QueryMultiColumnMonths(const std::string& table, const std::string& condition, const std::string& grouping,
                            const std::vector<int>& signs, const std::vector<std::string>& columns,
                            const std::string& startMonth, const std::string& endMonth,
                            std::vector<CMultiColumnRow>& rows, CQvDatabase& db);

}  // namespace qvbooks
