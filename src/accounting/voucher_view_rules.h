#pragma once
// The arithmetic of the voucher window's lines, free of views: what a committed number
// does to the other numbers of its row, the amount that balances the voucher, the
// number caption of a printed page and the difference line of the totals.

#include <optional>
#include <string>
#include <vector>

namespace qvacc {

/// The numbers of one line: x foreign amount or quantity, r rate or unit price, d debit,
/// c credit; a column that is not displayed is absent (and counts 0).
struct LineNumbers {
  std::optional<double> x, r, d, c;
};
enum class LineColumn { Foreign, Rate, Debit, Credit };
/// The cell texts a commit rewrites (absent: unchanged; "" empties the cell).
struct LineRewrite {
  std::optional<std::string> x, r, d, c;
  bool operator==(const LineRewrite&) const = default;
};
/// After a number was committed in the edited column: a negative rate turns positive;
/// a debit empties the credit and the reverse (above 1e-7); a foreign amount or an
/// amount gives the rate (amount / x, 0 when negative, 6 decimals); a foreign amount or
/// a rate gives the amount r * x (2 decimals) into the credit when there is one, else
/// the debit.
[[nodiscard]] LineRewrite CommitLineNumber(LineColumn edited, LineNumbers n);

/// The amount that balances the rows (pairs of debit and credit texts), the running sum
/// of debit - credit rounded to 2 decimals after each row: -s for the debit column, s for
/// the credit column, as a cell text ("" when it is 0).
[[nodiscard]] std::string BalancingAmount(const std::vector<std::pair<std::string, std::string>>& rows,
                                          bool debitColumn);

/// The printed number note: "第1001号", or "第1001(2/3)号" when the voucher takes more
/// than one page.
[[nodiscard]] std::string VoucherNumberCaption(const std::string& number, int page, int pages);
/// The pages of a voucher of rows at rowsPerPage (at least 1).
[[nodiscard]] int VoucherPageCount(int rows, int rowsPerPage);

/// "借-贷=" and the difference with 2 decimals when |debit - credit| > 0.001, else "".
[[nodiscard]] std::string BalanceDifferenceText(double debit, double credit);

}  // namespace qvacc
