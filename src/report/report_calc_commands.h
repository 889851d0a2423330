#pragma once
// What the report window does around its calculation commands: when they are enabled,
// and how the arrays the calculation (F5), summary (F8) and audit (F7) hand back reach
// the report as one undo step each; the variables and passwords that are no undo steps;
// the formula test of the cell formula editor (Ctrl+Enter).

#include <string>
#include <vector>

#include "formula/var_table.h"

class CQvbbDoc;

namespace qvbb {

class CReportCalcRunner;

/// Command ids of the report view.
inline constexpr int kCmdVariables = 43119;
inline constexpr int kCmdCalculate = 43319;
inline constexpr int kCmdAudit = 43320;
inline constexpr int kCmdSummarize = 43323;
inline constexpr int kCmdPasswords = 43324;
inline constexpr int kCmdCalculator = 43002;
inline constexpr int kCmdFormulaEditor = 33359;

/// 43119 and 43324: rows and columns, not read-only.
[[nodiscard]] bool CanChangeReportSettings(const CQvbbDoc& doc);
/// 43319: besides, edit state not 2, a sub-table open, and for a report of the year
/// database a report number above 0 and a sub-table number.
[[nodiscard]] bool CanCalculate(const CQvbbDoc& doc);
/// 43323: as CanCalculate whatever the edit state.
[[nodiscard]] bool CanSummarize(const CQvbbDoc& doc);
/// 43320: as CanCalculate with edit state not 1 instead of not 2.
[[nodiscard]] bool CanAudit(const CQvbbDoc& doc);

/// After an accepted calculation: the edit state becomes 3 (0 without a sub-table), the
/// values go into its part and the formulas into part 1, and what changed is one undo
/// step of kind 102. An array whose size is not rows × columns is skipped. True when a
/// step was recorded.
bool ApplyCalculation(CQvbbDoc& doc, const std::vector<std::string>& values, const std::vector<std::string>& formulas);
/// The same from a finished run on this document, unchanged since the run was made: its
/// values are taken, and only the formulas it reports changed are compared and written.
bool ApplyCalculation(CQvbbDoc& doc, CReportCalcRunner& run);
/// The same for the summary: the values only, kind 2.
bool ApplySummary(CQvbbDoc& doc, const std::vector<std::string>& values);
/// The same for the audit: the audit formulas into part 2, kind 103.
bool ApplyAudit(CQvbbDoc& doc, const std::vector<std::string>& formulas);

/// The variable dialog's table: stored and counted as a settings change only when it
/// differs from the report's. True when it did.
bool ApplyVariables(CQvbbDoc& doc, const CQvVarTable& table);
/// The password dialog's passwords: stored and counted only when one differs.
bool ApplyPasswords(CQvbbDoc& doc, const std::string& readPassword, const std::string& writePassword);

/// The calculator's start: the texts of the edit state of the selected cells (the range
/// and its further areas, else the current cell) that hold numbers, joined by "+".
[[nodiscard]] std::string SelectionSumExpression(const CQvbbDoc& doc);
/// The calculator's result sent into the current cell: one typing step with the cell's
/// whole text before, then the result as the text of the edit state. False, nothing
/// recorded, for an empty grid, a read-only report or an unchanged text.
bool ApplyCalculatorResult(CQvbbDoc& doc, const std::string& result);
/// The cell formula editor's test of a formula against the report's current values at
/// the current cell (the evaluator of the calculation without the label filter): empty
/// for an empty formula, the result as the evaluator gives it, or its message ("错误!"
/// without one). The report is not changed.
[[nodiscard]] std::string TestFormula(const CQvbbDoc& doc, const std::string& formula);
/// The editor's caption "编辑单元格 C5 的公式：" for the current cell.
[[nodiscard]] std::string FormulaEditorCaption(const CQvbbDoc& doc);

}  // namespace qvbb
