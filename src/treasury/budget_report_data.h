#pragma once
// The data of the budget accounting report: the grouped rows of postings (PM),
// indicators (YsZb) and slips (YsMoney) of the open year file and of the previous
// year's file, the item lists of its index dimensions and its total rows.
//
// A report data row is a qvde::PostingGroup for the table evaluator: text 0 the key
// "%d%d%s" (year digit 0 this year / 1 last year, source digit 0 postings, 1 indicators,
// 2 direct slips, 3 quotas issued (kind 8), 4 quotas used (kind 9), then "-" + account
// when the row has one), texts 1..5 KNO0, KNO1, KNO2, "", KNO4 (an empty code of an index
// dimension reads "--"), text 6 JC, text 7 the class digit; sums 0..4 the five amounts.

#include <string>
#include <vector>

#include "doubleentry/ck_caculate.h"
#include "doubleentry/ck_rpt_rows.h"
#include "treasury/budget_report_params.h"

class CQvDatabase;

namespace qvtreasury {

/// The class digit of an indicator from LB + OP: "000" 0; "110", "111" 1; "220" 2;
/// other LB "10" 3; LB "20" 4; "119" 5; "229" 6; "001" 7; "221" 8; else "".
[[nodiscard]] std::string IndicatorClassDigit(const std::string& lbop);

/// The rows of one year file (year digit 0 or 1), appended to `rows`. Engine errors
/// raise CQvDbException; `extraBudgetary` leaves out the indicators.
void QueryYearData(const BudgetReportParams& params, bool extraBudgetary, int yearDigit, CQvDatabase& db,
                   std::vector<qvde::PostingGroup>& rows);

/// The rows of the open year file, then those of `previousPath` opened read-only (no
/// upgrade, nothing written). A previous file that is empty, missing, unreadable or
/// lacks a table or column adds nothing.
[[nodiscard]] std::vector<qvde::PostingGroup> QueryReportData(const BudgetReportParams& params, bool extraBudgetary,
                                                              CQvDatabase& db, const std::string& previousPath);

/// The items of an index dimension (0 the budget items, 4 the units): with a filter
/// those under it (dimension 0 down to the level), else the groups of the selection
/// down to the level (dimension 0) or every unit; "--" "*** *** ***" first when a
/// posting has no code in that dimension and the dimension has no filter.
[[nodiscard]] std::vector<qvde::RptItem> BuildReportItemList(int dimension, const BudgetReportParams& params,
                                                             CQvDatabase& db);

/// One total row: its code ("" the grand total, a group digit, or the local fiscal
/// income item) and its name.
struct ReportTotal {
  std::string code;
  std::string name;
};
/// The totals of the selection: 1: groups 0, 1, 2, the grand total and, when given,
/// `fiscalIncome`; 2 and 3: groups 3, 4, 5 and the grand total; a single group: that
/// group; extra-budgetary: the grand total only; 0: none.
[[nodiscard]] std::vector<ReportTotal> ReportTotals(const BudgetReportParams& params, bool extraBudgetary,
                                                    const std::string& fiscalIncome);
/// The rows with the totals put in: a group total after the last row whose first key
/// begins with its digit (left out without one), the others at the end. Names
/// "%*s%s" indented by 4; the first key holds the total's code. `isTotal` (when given)
/// gets one flag per row of the result.
[[nodiscard]] std::vector<qvde::RptRow> InsertTotalRows(const std::vector<qvde::RptRow>& rows,
                                                        const std::vector<ReportTotal>& totals,
                                                        std::vector<bool>* isTotal = nullptr);

}  // namespace qvtreasury
