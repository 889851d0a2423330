#pragma once
// The monthly depreciation of the fixed-asset cards and the entry lines of its voucher.

#include <string>
#include <vector>

class CQvDatabase;
class CVoucherLine;

namespace qvde {

/// The inputs of one card's depreciation.
struct DepreciationInput {
  double V = 0;  ///< book cost up to the month
  double S = 0;  ///< residual value
  double n = 0;  ///< life in years, or the total workload (method 1)
  int K = 0;     ///< method: 0 straight line, 1 workload, 2 sum of the years' digits, 3 double-declining
  int y1 = 0, m1 = 0;  ///< first depreciation month
  int y2 = 0, m2 = 0;  ///< current month
  double m = 0;  ///< months of the period, or the current workload (method 1)
};

/// The depreciation of one card for the period of m months beginning in the current
/// month (not rounded): 0 when the book cost is below 1e-6, before the first
/// depreciation month, for a life (or total workload) of 0 or less, for a method
/// outside 0..3 (code 4: method 0 while n < 3), and whenever an input or the result is
/// not a finite number. Half up is the truncation of x + 0.5.
[[nodiscard]] double ComputeMonthlyDepreciation(const DepreciationInput& in);

/// The first depreciation month after an acquisition month "yyyymm" (December 2006 gives
/// January 2007); false for a text of other than six digits or a month outside 1..12.
[[nodiscard]] bool FirstDepreciationMonth(const std::string& acquired, int& year, int& month);

/// One card's amount after rounding to cents and the cap: when D + A exceeds V - S the
/// amount is V - S - A (A: what the accumulated-depreciation account holds).
[[nodiscard]] double CappedDepreciation(double computed, double V, double S, double A);

/// Appends the lines of every card of AST for the business month ("01".."12") of year:
/// for each card with an amount of at least 0.01 a debit line on its expense account and
/// a credit line on its accumulated-depreciation account, summary "计提<month>月折旧".
/// Book cost and accumulated depreciation come from the reviewed ledger lines up to the
/// month. Damaged rows (acquisition month, method or numbers not readable) add nothing.
/// Engine errors raise CQvDbException.
void GenerateDepreciationLines(CQvDatabase& db, int year, const std::string& month, std::vector<CVoucherLine>& lines);

}  // namespace qvde
