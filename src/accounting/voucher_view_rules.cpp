/*
 * Pure arithmetic on numbers and cell texts, with no state kept between calls. CommitLineNumber
 * works on local copies in a fixed order: rate sign, opposite side, rate, then amount, so each
 * step sees the results of the one before. The other functions stand alone and return finished
 * text or a page count.
 */
#include "accounting/voucher_view_rules.h"

#include <cmath>

#include "accounting/voucher_doc.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {
// A cell text without surrounding blanks.
std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }
}  // namespace

namespace qvacc {

namespace {

constexpr double kTolerance = 1e-7;

}  // namespace

LineRewrite CommitLineNumber(LineColumn edited, LineNumbers n) {
  LineRewrite out;
  double x = n.x.value_or(0), r = n.r.value_or(0), d = n.d.value_or(0), c = n.c.value_or(0);
  if (r < 0) {
    r = -r;
    if (n.r) out.r = VoucherNumberText(r, 6);
  }
  // Zeroing the local c matters too: debit 50 typed over credit 80 must feed 50 into the rate
  // below. A typed 0 leaves the credit alone.
  if (edited == LineColumn::Debit && n.c && std::fabs(d) > kTolerance) {
    c = 0;
    out.c = "";
  }
  if (edited == LineColumn::Credit && n.d && std::fabs(c) > kTolerance) {
    d = 0;
    out.d = "";
  }
  // A typed rate is excluded so it is not overwritten; the tolerance on x prevents division by
  // zero.
  if (edited != LineColumn::Rate && n.r && std::fabs(x) > kTolerance) {
    r = (std::fabs(d) > kTolerance ? d : c) / x;
    if (r < 0) r = 0;
    out.r = VoucherNumberText(r, 6);
  }
  if ((edited == LineColumn::Foreign || edited == LineColumn::Rate) && n.d && n.c) {
    const std::string amount = VoucherNumberText(r * x, 2);
    if (std::fabs(c) > kTolerance)
      out.c = amount;
    else
      out.d = amount;
  }
  return out;
}

std::string BalancingAmount(const std::vector<std::pair<std::string, std::string>>& rows, bool debitColumn) {
  double s = 0;
  // Rounding at each row stops binary fractions from accumulating.
  for (const auto& [debit, credit] : rows) s = RoundTo(s + TextToDouble(Trim(debit)) - TextToDouble(Trim(credit)), 2);
  return VoucherNumberText(debitColumn ? -s : s, 2);
}

std::string VoucherNumberCaption(const std::string& number, int page, int pages) {
  if (pages < 2) return "第" + number + "号";
  return "第" + number + FormatString("(%d/%d)", page, pages) + "号";
}

int VoucherPageCount(int rows, int rowsPerPage) {
  if (rowsPerPage <= 0 || rows <= 0) return 1;
  // Rounds up: 11 rows at 5 per page give 15 / 5 = 3.
  return (rows + rowsPerPage - 1) / rowsPerPage;
}

std::string BalanceDifferenceText(double debit, double credit) {
  if (std::fabs(debit - credit) <= 0.001) return {};
  return "借-贷=" + Trim(FormatNumber(debit - credit, 0, 2, 2));
}

}  // namespace qvacc
