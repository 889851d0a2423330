#pragma once
// The ledger record search (分类账记录搜索): the checks of its conditions dialog, the
// count and search statements built from their pieces with every typed value bound, the
// readable condition text, and the found lines with their totals record.
//
// A line's direction is that of F × MY and its amount |MY|: carried openings and posted
// interest store a signed MY, and they are found and shown like any other line.

#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

namespace qvbooks {

/// What the search dialog holds (texts as typed; months "1".."12").
struct LedgerSearchInput {
  std::string summary;
  std::string account;
  std::string lower;
  std::string upper;
  std::string startMonth = "01";
  std::string endMonth = "12";
  int direction = 3;      ///< 1 debit, 2 credit, anything else any direction
  bool byAccount = false; ///< order by account (else by date)
};

/// The dialog's control ids, where a refused condition puts the focus.
namespace searchfield {
inline constexpr int kSummary = 1018;
inline constexpr int kAccount = 1019;
inline constexpr int kLower = 1187;
inline constexpr int kUpper = 1105;
inline constexpr int kStartMonth = 1112;
inline constexpr int kEndMonth = 1113;
}  // namespace searchfield

/// A refused condition: the message and the control that takes the focus; empty when
/// accepted.
struct SearchVerdict {
  std::string message;
  int focus = 0;
  [[nodiscard]] bool Accepted() const { return message.empty(); }
};

/// A statement with its bound values.
struct BoundSql {
  std::string text;
  qvdb::SqlParams params;
};

/// A month text "1".."12" (one or two digits, "01" allowed); 0 for anything else.
[[nodiscard]] int SearchMonth(const std::string& text);

/// The checks that need no database, in the dialog's order after the account: amounts
/// that are not numbers, a lower amount above the upper, months outside 1..12 or
/// reversed.
[[nodiscard]] SearchVerdict CheckSearchInput(const LedgerSearchInput& input);

/// The count statement over the ledger table ("P0" or "PX"): posted lines (MK '4') of
/// the months, the direction, the summary (blanks removed), the account with everything
/// below it (its Like wildcards escaped), and the amount or amount range on |MY|.
[[nodiscard]] BoundSql BuildSearchCountSql(const LedgerSearchInput& input, const std::string& table);
/// The search statement: F, MY, date, voucher column (CER, or DZ on "PX"), account and
/// summary of the same lines, ordered by date or by account.
[[nodiscard]] BoundSql BuildSearchSql(const LedgerSearchInput& input, const std::string& table);

/// Every check of the dialog on "打开", in order: an account not in the chart ("Subt" or
/// "XM"), CheckSearchInput, and no line found. Engine errors raise.
[[nodiscard]] SearchVerdict ValidateLedgerSearch(const LedgerSearchInput& input, const std::string& table,
                                                 const std::string& chart, CQvDatabase& db);

/// The readable description of the conditions; accountName is the chart's name of the
/// account ("" when none is given).
[[nodiscard]] std::string SearchConditionText(const LedgerSearchInput& input, const std::string& year,
                                              const std::string& accountName);

/// One found line (or the totals record).
struct LedgerSearchRecord {
  std::string year, month, day, voucher, summary, account, accountName;
  int direction = 0;  ///< 1 debit, -1 credit, 0 flat
  double amount = 0;  ///< always ≥ 0
};

/// Runs the search statement; with more than one line a totals record "  合      计"
/// follows with the net direction and amount. Engine errors raise.
[[nodiscard]] std::vector<LedgerSearchRecord> QuerySearchRecords(const BoundSql& sql, const std::string& chart,
                                                                 CQvDatabase& db);

/// "借" for a direction above 0, "贷" below, "平" for 0.
[[nodiscard]] std::string SearchDirectionText(int direction);

}  // namespace qvbooks
