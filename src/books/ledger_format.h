#pragma once
// The pure parts of the three-column ledger (会计账簿): which form an account is shown in,
// the title, the column pages of the multi-column form, the split of long captions and
// the cells of the ledger rows. The document (zw_sanl_doc.h) puts these cells at the
// display positions of its definition; nothing here reads a database.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "books/ledger_line.h"
#include "books/ledger_line_store.h"
#include "books/multi_column_row.h"

namespace qvbooks {

/// The ledger forms (the template numbers of the ledger document).
inline constexpr int kFormAmount = 0;
inline constexpr int kFormQuantity = 1;
inline constexpr int kFormForeign = 2;
inline constexpr int kFormMultiColumn = 9;

/// The column codes (code modulo 100) of the ledger rows.
namespace ledgercol {
inline constexpr int kYear = 2, kMonth = 3, kDay = 4, kVoucher = 5, kSummary = 6;
inline constexpr int kDebit = 20, kCredit = 22, kDirection = 23, kBalance = 24;
inline constexpr int kDebitQty = 30, kCreditQty = 32, kBalanceQty = 34;
inline constexpr int kDebitPrice = 40, kCreditPrice = 42, kBalancePrice = 44;
inline constexpr int kOperator = 50;
}  // namespace ledgercol

/// The summaries of the lines the ledger adds itself.
inline constexpr const char* kCarryForwardSummary = "  结 转 下 年";
inline constexpr const char* kCarryNextSummary = "  过  次  页";
inline constexpr const char* kCarryPreviousSummary = "  承  前  页";

/// The form of an account: a summary account (sub-accounts, a pattern or a list) is 9
/// with the multi-column option, else 0; a lowest-level account takes its FZ: 0, 1, 2
/// and 9 stand, any other value is shown as form 1 (the quantity layout) so no stray
/// template number is ever stored.
[[nodiscard]] int LedgerFormOf(bool summaryAccount, bool multiColumn, int fz);

/// The title: the stored title with "#userdefine" removed when it holds it, else empty;
/// trimmed; empty becomes "#dyntopic", which reads "总分类账" for form 0 of the account
/// ledger on a first-level code, else "<levels in Chinese digits>级明细账".
[[nodiscard]] std::string LedgerTitle(const std::string& storedTitle, int form, bool accountLedger,
                                      const std::string& account);

/// The period caption: "2026 年 01 月至 03 月", or "2026 年 03 月" for one month.
[[nodiscard]] std::string LedgerPeriod(const std::string& year, const std::string& startMonth,
                                       const std::string& endMonth);

/// A drill-down month: "01".."12" exactly (two digits); anything else is refused.
[[nodiscard]] bool IsLedgerMonth(const std::string& text);

/// The column page of a multi-column ledger.
struct ColumnPage {
  int pages = 1;          ///< number of column pages
  int firstPageWidth = 0; ///< W: the first page shows W - 1 amount columns
  int page = 0;           ///< the page in force (reset to 0 when out of range)
  int firstColumn = 0;    ///< S: first ledger column of the page
  int columns = 0;        ///< E - S: amount columns on the page
  int debitColumns = 0;   ///< of which debit columns
};

/// The column page p of N ledger columns (the first `debitColumns` of them debit) with P
/// amount columns wanted on the first page, text columns repeated or not. P is clamped
/// to 3..50 (a damaged remembered condition never gives an empty or negative page);
/// N below 0 counts as 0.
[[nodiscard]] ColumnPage ComputeColumnPage(int columnCount, int firstPageColumns, bool repeatTextColumns, int page,
                                           int debitColumns);

/// A caption longer than 10 GBK bytes cut into two lines joined by "\" near its middle,
/// never inside a character; shorter captions are returned unchanged.
[[nodiscard]] std::string SplitCaption(const std::string& text);

/// An amount as the ledger cells show it: 0 to `maxDecimals` decimals, no separators,
/// "" for zero.
[[nodiscard]] std::string LedgerNumber(double value, int minDecimals, int maxDecimals);
/// "借" above 0.00001, "平" from -0.00001 on, else "贷".
[[nodiscard]] std::string LedgerDirection(double balance);
/// The summary with blanks, tabs and line ends removed reads "本年累计" or "结转下年".
[[nodiscard]] bool IsYearTotalSummary(const std::string& summary);

/// The cells of a ledger row by column code, a dozen at most: kept side by side in the
/// order they are first set (a ledger makes one row a line).
class LedgerCells {
 public:
  LedgerCells() { cells_.reserve(12); }
  /// The cell of the code, made empty when the row has none.
  std::string& operator[](int code);
  /// The cell of the code; throws std::out_of_range when the row has none.
  [[nodiscard]] const std::string& at(int code) const;
  [[nodiscard]] std::size_t count(int code) const { return Find(code) != cells_.end() ? 1 : 0; }
  auto begin() { return cells_.begin(); }
  auto end() { return cells_.end(); }
  [[nodiscard]] auto begin() const { return cells_.begin(); }
  [[nodiscard]] auto end() const { return cells_.end(); }

 private:
  using Cells = std::vector<std::pair<int, std::string>>;
  [[nodiscard]] Cells::const_iterator Find(int code) const;
  Cells cells_;
};

/// One ledger row before it meets the definition: its cells by column code (modulo 100)
/// and the four hidden cells.
struct LedgerRow {
  LedgerCells cells;
  std::string date;         ///< hidden n: "yyyymmdd"
  std::string voucher;      ///< hidden n+1
  std::string summary;      ///< hidden n+2: the summary with its tab part
  std::string summaryTail;  ///< hidden n+3: the part after the tab
  std::vector<std::string> pageAmounts;  ///< multi-column: the page's amount texts
};

/// When the ledger ends with "  结 转 下 年": the next year's file exists or twelve months
/// are closed (account ledger), and the date of that line (the last day of business
/// month 12, "yyyymmdd").
struct CarryForward {
  bool allowed = false;
  std::string date;
};

/// The line "  结 转 下 年" an amount ledger ends with (dated carry.date): when allowed and
/// the last balance is not within 0.00001 of 0; none otherwise.
[[nodiscard]] std::optional<CLedgerLine> AmountCarryForwardLine(const std::vector<CLedgerLine>& lines,
                                                                const CarryForward& carry);
[[nodiscard]] std::optional<CLedgerLine> AmountCarryForwardLine(const LedgerLineStore& lines,
                                                                const CarryForward& carry);
/// The row of one line of the amount ledger: its own, whatever lines come before or after
/// (the running balance and the totals are in the lines), so rows may be made in any order.
[[nodiscard]] LedgerRow FormatAmountRow(const CLedgerLine& line);

/// The rows of the amount ledger (form 0), with the carry-forward line when allowed and
/// the last balance is not within 0.00001 of 0.
[[nodiscard]] std::vector<LedgerRow> FormatAmountRows(const std::vector<CLedgerLine>& lines,
                                                      const CarryForward& carry);
/// The same rows handed to `take` one by one as they are made (a row is dropped before the
/// next is made, so a long ledger never holds all of them twice).
void FormatAmountRows(const std::vector<CLedgerLine>& lines, const CarryForward& carry,
                      const std::function<void(LedgerRow&&)>& take);
/// The rows of the quantity or foreign-currency ledger (forms 1 and 2).
[[nodiscard]] std::vector<LedgerRow> FormatQuantityRows(const std::vector<CQuantityLedgerLine>& lines,
                                                        const CarryForward& carry);
/// The rows of a multi-column ledger page: the amounts of ledger columns
/// page.firstColumn .. + page.columns in pageAmounts.
[[nodiscard]] std::vector<LedgerRow> FormatMultiColumnRows(const std::vector<CMultiColumnRow>& rows,
                                                           const ColumnPage& page, const CarryForward& carry);

/// Widens each ledger column (widths in characters) to the longest amount it shows, with
/// a character to spare, so that no amount is cut off on the screen or on paper.
void FitColumnWidthsToAmounts(const std::vector<CMultiColumnRow>& rows, std::vector<int>& widths);
/// The same for the rows of a store, as they read (an amount is formatted only when it
/// might be wider than its column is already).
void FitColumnWidthsToAmounts(const MultiColumnStore& rows, std::vector<int>& widths);

/// Removes from codes, names, widths and every row's amounts the columns whose amounts
/// are all within 0.00001 of 0; returns the new number of debit columns.
int HideEmptyColumns(std::vector<std::string>& codes, std::vector<std::string>& names, std::vector<int>& widths,
                     std::vector<CMultiColumnRow>& rows, int debitColumns);
/// The same for the rows of a store: its rows read without those columns from now on.
int HideEmptyColumns(std::vector<std::string>& codes, std::vector<std::string>& names, std::vector<int>& widths,
                     MultiColumnStore& rows, int debitColumns);

/// The line "  结 转 下 年" a quantity ledger ends with (dated carry.date): when allowed
/// and the last balances are not both within 0.000001 of 0; none otherwise.
[[nodiscard]] std::optional<CQuantityLedgerLine> QuantityCarryForwardLine(const QuantityLineStore& lines,
                                                                          const CarryForward& carry);
/// The row "  结 转 下 年" a multi-column ledger page ends with (dated carry.date): when
/// allowed and an amount of the page's columns in the last row is not within 0.000001 of
/// 0; none otherwise.
[[nodiscard]] std::optional<CMultiColumnRow> MultiColumnCarryForwardRow(const MultiColumnStore& rows,
                                                                        const ColumnPage& page,
                                                                        const CarryForward& carry);

/// Where the cells of a ledger row go in a document's row: the display position of each
/// cell code (-1: not shown), the first of the page's amount columns (multi-column), and
/// whether the row holds the four hidden cells after the `displayed` ones. A row written
/// through it holds what placing the LedgerRow of the same line would put there.
struct LedgerRowPlaces {
  static constexpr int kCodes = 51;  // cell codes 0 .. 50
  std::array<int, kCodes> column{};
  int pageColumn = -1;
  int displayed = 0;
  bool hidden = false;
  /// From the display position of each code (`columnOf(code)`, -1 for none); positions
  /// at or beyond `displayed` are not written.
  template <class ColumnOf>
  static LedgerRowPlaces Of(ColumnOf&& columnOf, int displayed, int pageColumn, std::size_t rowCells) {
    LedgerRowPlaces p;
    p.displayed = displayed;
    p.pageColumn = pageColumn;
    p.hidden = rowCells >= static_cast<std::size_t>(displayed) + 4;
    for (int code = 0; code < kCodes; ++code) {
      const int col = columnOf(code);
      p.column[static_cast<std::size_t>(code)] = col >= 0 && col < displayed ? col : -1;
    }
    return p;
  }
};

/// The row of one line of each ledger form written straight into a document's row (blank
/// cells, as many as the document's rows have), without a LedgerRow between: what a
/// window formats for each row it shows.
void WriteAmountRow(const CLedgerLine& line, const LedgerRowPlaces& places, std::vector<std::string>& row);
void WriteQuantityRow(const CQuantityLedgerLine& line, const LedgerRowPlaces& places, std::vector<std::string>& row);
void WriteMultiColumnRow(const CMultiColumnRow& line, const ColumnPage& page, const LedgerRowPlaces& places,
                         std::vector<std::string>& row);

}  // namespace qvbooks
