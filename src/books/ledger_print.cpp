/*
 * Prepares ledger rows for printing. PaginateLedger copies the rows and, where a page would break
 * between two voucher rows, inserts a carried-forward row at its foot and a brought-forward row at
 * the top of the next. RedRules then tells for each row whether a single, a double or no red line
 * goes with it. Both tell voucher rows from the others by a cell that lies after the displayed
 * ones.
 */
#include "books/ledger_print.h"

#include <cmath>

#include "books/ledger_format.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvbooks {

namespace {

std::string Cell(const docframe::Row& row, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < row.size() ? row[static_cast<std::size_t>(index)]
                                                                      : std::string();
}

// An index outside the row is ignored, as Cell reads it as empty, so the carry code can name every
// column without asking which ones the layout has.
void Put(docframe::Row& row, int index, const std::string& text) {
  if (index >= 0 && static_cast<std::size_t>(index) < row.size()) row[static_cast<std::size_t>(index)] = text;
}

// Works on the printed text, so "1,234.50" counts as 1234.50 and the carried sums add up the
// figures as shown.
double Number(const docframe::Row& row, int index) {
  return TextToDouble(RemoveChars(Cell(row, index), " ,"));
}

struct Sums {
  double debitQty = 0, debit = 0, creditQty = 0, credit = 0;
  std::vector<double> page;
  void Reset(int columns) { *this = Sums{0, 0, 0, 0, std::vector<double>(static_cast<std::size_t>(columns), 0.0)}; }
};

// Empty unless quantity and amount have the same sign and are not next to zero: -50 over -4 gives
// 12.5, 50 over -4 gives nothing.
std::string Price(double amount, double quantity) {
  if (std::fabs(quantity) > 0.00001 && quantity * amount > 0.00001) return LedgerNumber(amount / quantity, 0, 4);
  return std::string();
}

}  // namespace

PrintedRows PaginateLedger(const std::vector<docframe::Row>& input, int rowsPerPage, const CarryLayout& layout) {
  PrintedRows out;
  out.rows = input;
  // Two carry rows and at least one detail row must fit on a page.
  if (rowsPerPage < 3) return out;
  std::vector<docframe::Row>& rows = out.rows;
  const int voucherCell = layout.displayed + layout.voucherCell;
  auto isVoucher = [&](int i) { return !Cell(rows[static_cast<std::size_t>(i)], voucherCell).empty(); };
  const int pageColumns = std::max(0, layout.pageColumns);
  Sums sums;
  sums.Reset(pageColumns);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    // Sums start again after each row without a voucher but run on across page breaks, so a later
    // carry includes the earlier pages.
    if (!isVoucher(i)) sums.Reset(pageColumns);
    if (i > 0 && i % rowsPerPage == rowsPerPage - 1 && isVoucher(i)) {
      if (isVoucher(i - 1)) {
        // With 5 rows a page and i = 4, the carry takes place 4, its twin place 5, and the voucher
        // row moves to 6. Its own amounts are not in the sums yet, so the carry covers the rows up
        // to 3.
        docframe::Row carry = rows[static_cast<std::size_t>(i - 1)];
        Put(carry, layout.voucher, "");
        Put(carry, layout.summary, kCarryNextSummary);
        Put(carry, layout.debitQty, LedgerNumber(sums.debitQty, 0, 4));
        Put(carry, layout.creditQty, LedgerNumber(sums.creditQty, 0, 4));
        Put(carry, layout.debit, LedgerNumber(sums.debit, 0, 2));
        Put(carry, layout.credit, LedgerNumber(sums.credit, 0, 2));
        Put(carry, layout.debitPrice, Price(sums.debit, sums.debitQty));
        Put(carry, layout.creditPrice, Price(sums.credit, sums.creditQty));
        for (int j = 0; j < pageColumns; ++j)
          Put(carry, layout.pageFirst + j, LedgerNumber(sums.page[static_cast<std::size_t>(j)], 0, 2));
        docframe::Row next = carry;
        Put(next, layout.summary, kCarryPreviousSummary);
        rows.insert(rows.begin() + i, std::move(carry));
        rows.insert(rows.begin() + i + 1, std::move(next));
        out.inserted.push_back(i);
        out.inserted.push_back(i + 1);
        // Back to the voucher row that was pushed down; the inserted rows are passed over, or
        // their sums would be counted twice.
        i += 2;
      } else {
        // After a row without a voucher there is nothing to carry, so an empty row fills the page
        // and the voucher row opens the next.
        rows.insert(rows.begin() + i, docframe::Row(rows[static_cast<std::size_t>(i)].size()));
        out.inserted.push_back(i);
        i += 1;
      }
    }
    if (isVoucher(i)) {
      const docframe::Row& row = rows[static_cast<std::size_t>(i)];
      sums.debitQty += Number(row, layout.debitQty);
      sums.debit += Number(row, layout.debit);
      sums.creditQty += Number(row, layout.creditQty);
      sums.credit += Number(row, layout.credit);
      for (int j = 0; j < pageColumns; ++j) sums.page[static_cast<std::size_t>(j)] += Number(row, layout.pageFirst + j);
    }
  }
  return out;
}

std::vector<RedRule> RedRules(const std::vector<docframe::Row>& rows, int displayed, int voucherCell) {
  const int n = static_cast<int>(rows.size());
  std::vector<RedRule> rules(static_cast<std::size_t>(n), RedRule::None);
  auto isVoucher = [&](int i) { return !Cell(rows[static_cast<std::size_t>(i)], displayed + voucherCell).empty(); };
  for (int i = 0; i < n; ++i) {
    const docframe::Row& row = rows[static_cast<std::size_t>(i)];
    // Blanks go first, so that a spaced caption such as "本 年 累 计" matches the texts compared
    // below.
    const std::string summary = RemoveChars(Cell(row, displayed + 2), " \t\r\n");
    bool ruled = false;
    if (!isVoucher(i)) {
      ruled = summary.rfind("本", 0) == 0 || summary.rfind("结", 0) == 0;
    } else if (i == n - 1 || !isVoucher(i + 1)) {
      ruled = true;
    } else {
      const std::string date = Cell(row, displayed);
      const std::string nextDate = Cell(rows[static_cast<std::size_t>(i + 1)], displayed);
      // Between two voucher rows a rule is drawn only where the first six characters of their
      // dates differ.
      ruled = date.substr(0, 6) != nextDate.substr(0, 6);
    }
    if (!ruled) continue;
    // A year total is ruled twice only among the last two rows, so with 10 rows at index 8 or 9;
    // earlier ones get a single rule.
    const bool twice = summary == "结转下年" || (summary == "本年累计" && i >= n - 2);
    rules[static_cast<std::size_t>(i)] = twice ? RedRule::Double : RedRule::Single;
  }
  return rules;
}

}  // namespace qvbooks
