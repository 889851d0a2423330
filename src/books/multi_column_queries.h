#pragma once
// The rows of a multi-column ledger: the movements of one account spread over one
// column per sub-account directly below it (debit columns first, then credit columns,
// whose amounts are shown with the opposite sign), with a running balance.

#include <string>
#include <string_view>
#include <vector>

#include "books/ledger_line_store.h"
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
/// The lines are those of the codes below `code`, read through the account index. Engine
/// errors raise.
int QueryMultiColumnRows(int ledgerFlag, bool includeUnreviewed, bool ownAccount, const std::string& code,
                         const std::vector<std::string>& columns, int debitColumns, const std::string& startMonth,
                         const std::string& endMonth, std::vector<CMultiColumnRow>& rows, CQvDatabase& db,
                         bool monthly);
/// The same rows into a compact store, emptied first and told the number of columns:
/// with a row per line, the lines are read once, the opening row summed from the same
/// reading.
int QueryMultiColumnRows(int ledgerFlag, bool includeUnreviewed, bool ownAccount, const std::string& code,
                         const std::vector<std::string>& columns, int debitColumns, const std::string& startMonth,
                         const std::string& endMonth, MultiColumnStore& rows, CQvDatabase& db, bool monthly);

/// The column a line of account `kno` falls in, as the Jet expression that groups the
/// lines gives it: the code up to the "-" that follows GBK byte position p (p is the
/// length of the ledger's code and its "-", 0 for the first level), without trailing
/// blanks. The text functions count GBK bytes, as the engine's do.
[[nodiscard]] std::string ColumnGroup(std::string_view kno, std::size_t p);

}  // namespace qvbooks
