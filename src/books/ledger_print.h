#pragma once
// The printed pages of a detail ledger: the carry lines "  过  次  页" and "  承  前  页" at
// the page breaks that fall between voucher rows, and the red rules under the last
// voucher row of a month and under the month and year totals. Both work on a copy of the
// document's rows: the ledger on the screen never changes while it prints.

#include <string>
#include <vector>

#include "docframe/module_api.h"

namespace qvbooks {

/// Where the carry lines read and write their cells: display positions (-1 when the
/// column is not displayed) and the hidden cell that tells a voucher row.
struct CarryLayout {
  int displayed = 0;      ///< n: the displayed cells of a row
  int voucherCell = 1;    ///< offset after n of the voucher cell (1 accounts, 3 items)
  int voucher = -1;       ///< display positions of columns 5 and 6
  int summary = -1;
  int debitQty = -1;      ///< 30, 20, 32, 22
  int debit = -1;
  int creditQty = -1;
  int credit = -1;
  int debitPrice = -1;    ///< 40, 42
  int creditPrice = -1;
  int pageFirst = -1;     ///< the first amount column of a multi-column page
  int pageColumns = 0;
};

/// The printed rows of a detail ledger and where lines were put in.
struct PrintedRows {
  std::vector<docframe::Row> rows;
  std::vector<int> inserted;  ///< positions of the added rows, in insertion order
};

/// Paginates a copy of the rows at rowsPerPage rows a page: a break between two voucher
/// rows gets "  过  次  页" as the page's last row and "  承  前  页" as the next page's
/// first, both a copy of the row before the break with the sums of the voucher rows since
/// the last total row (balance and direction of that row kept); a break right after a
/// total row gets an empty row. Below 3 rows a page the copy is returned unchanged (a
/// carry pair would not fit a page).
[[nodiscard]] PrintedRows PaginateLedger(const std::vector<docframe::Row>& rows, int rowsPerPage,
                                         const CarryLayout& layout);

/// How a printed row is ruled in red.
enum class RedRule { None = 0, Single = 1, Double = 2 };

/// The rule of every row: a voucher row is ruled when it is the last row, the next row
/// is a total row or lies in another month (hidden date, first six characters); a total
/// row when its summary (hidden n+2, blanks removed) begins with "本" or "结". "结转下年",
/// and "本年累计" among the last two rows, are ruled twice.
[[nodiscard]] std::vector<RedRule> RedRules(const std::vector<docframe::Row>& rows, int displayed, int voucherCell);

}  // namespace qvbooks
