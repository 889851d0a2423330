#pragma once
// The budget accounting report (收支明细表, kind 233 of the treasury module; 预算指标表,
// kind 234 of the budget-indicator module): one row per budget item and/or unit with
// formula columns comparing indicators, postings, direct payments and quotas up to a
// month with the same period of the previous year, and group totals. Read-only; re-read
// on every opening. Its conditions are the template's eleven remembered texts.

#include <array>
#include <string>
#include <vector>

#include "doubleentry/ck_caculate.h"
#include "doubleentry/ck_rpt_doc.h"
#include "doubleentry/ck_rpt_rows.h"
#include "treasury/budget_report_params.h"

namespace qvtreasury {
inline constexpr int kLedgerReportKind = 233;
inline constexpr int kIndicatorReportKind = 234;

/// Installs "CZbRptDoc" and "CZbRptView" (call before the modules register).
void InstallBudgetReportClasses();

/// The default number columns' descriptions (columns 9 on) of a definition: the
/// comparison of indicators, postings and last year, or in the extra-budgetary form the
/// set of template number 1 to 4 (any other number: the income set) with the accounts of
/// the budget groups 0 to 4 (defaults "401-1", "401-2", "501", "521", "301-1").
[[nodiscard]] std::vector<std::string> ReportNumberColumns(bool extraBudgetary, int templateNumber,
                                                           const std::array<std::string, 5>& groupAccounts);
}  // namespace qvtreasury

class CZbRptDoc : public CCkRptDoc {
 public:
  void ReadParameters() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// Nothing: the report keeps its columns as defined.
  void CompleteDefinition(CFormDefinition& definition) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// New and Open alike: the condition dialog; Cancel opens nothing.
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  /// The framework's heads (one block per column).
  void InitDefaultColumnHeads(CFormDefinition& definition) override;

  /// "编表单位：..." (the unit's or department's name when given and found) and
  /// "金额单位：...".
  void BuildHeadTexts();
  /// The report data rows of this year file and the previous one.
  void QueryData();
  /// The items of index position `position` (nothing when it has no dimension).
  void BuildItemList(int position);
  /// Puts the total rows into the item rows (index column 科目 with a selection and the
  /// name column shown).
  void AddTotalRows();

  /// Whether the row after `row` lies under it (its sums are counted by its children).
  [[nodiscard]] bool HeadsSubRows(int row) const;

  qvtreasury::BudgetReportParams params;
  std::vector<qvde::PostingGroup> data;
  std::array<std::vector<qvde::RptItem>, 6> itemLists;
  std::vector<qvde::RptRow> itemRows;
  /// The previous year's file to compare with; GetAdjacentYearFile when not set.
  std::string previousYearFile;
  bool previousYearFileSet = false;

 private:
  [[nodiscard]] bool ExtraBudgetary() const;
  [[nodiscard]] std::array<int, 6> Positions() const;
  std::vector<qvde::RptRow> shownRows_;
  std::vector<bool> totalRows_;  ///< per entry of itemRows
};

class CZbRptView : public CCkRptView {
 public:
  /// One totals row unless the index column is 科目, then the base layout.
  void InitLayout() override;
  /// Rows that head sub-rows are not counted twice.
  void AccumulateTotals(int row, std::vector<double>& sums) override;
};
