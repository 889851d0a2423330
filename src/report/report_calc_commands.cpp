/*
 * Decides when the report commands are available and carries their results into the document.
 * Calculation, summary and audit share one path that switches the edit state, writes the new texts
 * while collecting the old ones, and records those as a single undo step. Variables and passwords
 * are settings: they mark the document as changed but make no undo step. The remaining functions
 * serve the calculator and the formula editor, reading the selection or current cell and testing a
 * formula without changing the report.
 */
#include "report/report_calc_commands.h"

#include "foundation/code_text.h"
#include "foundation/numbers.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_calc_runner.h"
#include "report/report_evaluator_setup.h"

namespace qvbb {

namespace {

// Only a report kept in the database needs a positive number and a sub-number; any other storage
// passes.
bool StoredReportUsable(const CQvbbDoc& doc) {
  return doc.storage != ReportStorage::Database || (doc.number > 0 && !doc.subNumber.empty());
}

bool HasGrid(const CQvbbDoc& doc) { return doc.report.nRowNum > 0 && doc.report.nColNum > 0; }

// Switch the edit state, write keeping the texts replaced, record them: the common
// steps of F5, F8 and F7.
template <class Write>
bool ApplyResults(CQvbbDoc& doc, UndoKind kind, Write&& write) {
  // Filled by `write` with the replaced texts, then given up to the undo step. If no text really
  // changed, no step is made and the result is false, though the edit state stays switched.
  CellTextsBefore before;
  // Needed even when nothing gets recorded: the typing step would then still be the newest one,
  // and later keystrokes could join it.
  doc.CloseTypingStep();
  // Switched before recording, because the undo step is stamped with the edit state that an undo
  // later brings back.
  doc.editState = ValuePart(doc);
  write(doc.report, before);
  return doc.RecordBlockChange(std::move(before), kind);
}

}  // namespace

bool CanChangeReportSettings(const CQvbbDoc& doc) { return HasGrid(doc) && !doc.readOnly; }

bool CanSummarize(const CQvbbDoc& doc) { return CanChangeReportSettings(doc) && doc.subTable && StoredReportUsable(doc); }

// Not offered in the audit state, just as CanAudit is not offered in the fetch state.
bool CanCalculate(const CQvbbDoc& doc) { return CanSummarize(doc) && doc.editState != kPartAudit; }

bool CanAudit(const CQvbbDoc& doc) { return CanSummarize(doc) && doc.editState != kPartFetch; }

// Values and formulas are written with the same `before`, so one undo takes both back.
bool ApplyCalculation(CQvbbDoc& doc, const std::vector<std::string>& values, const std::vector<std::string>& formulas) {
  const int part = ValuePart(doc);
  return ApplyResults(doc, UndoKind::Calculation, [&](CQvbbData& r, CellTextsBefore& before) {
    (void)r.SetAllParts(values, part, &before);
    (void)r.SetAllParts(formulas, kPartFetch, &before);
  });
}

bool ApplyCalculation(CQvbbDoc& doc, CReportCalcRunner& run) {
  const int part = ValuePart(doc);
  // The flags limit which values are written, and they apply only to the sub-table part. For
  // another part, or when the runner gives no flags, all values are written.
  const std::vector<char>* toWrite = part == kPartSubTable ? run.ValuesToWrite() : nullptr;
  const std::vector<std::string> values = run.TakeValues();
  // The views do not own their text, so the strings behind FormulaAt must stay alive and unchanged
  // until SetListedParts has read them.
  std::vector<std::pair<std::size_t, std::string_view>> formulas;
  formulas.reserve(run.ChangedFormulas().size());
  for (const std::size_t cell : run.ChangedFormulas()) formulas.emplace_back(cell, run.FormulaAt(cell));
  return ApplyResults(doc, UndoKind::Calculation, [&](CQvbbData& r, CellTextsBefore& before) {
    if (toWrite != nullptr) (void)r.SetFlaggedParts(values, *toWrite, part, &before);
    else (void)r.SetAllParts(values, part, &before);
    r.SetListedParts(formulas, kPartFetch, &before);
  });
}

// Recorded as a Block step, so it is counted under the edit state and not as a calculation.
bool ApplySummary(CQvbbDoc& doc, const std::vector<std::string>& values) {
  const int part = ValuePart(doc);
  return ApplyResults(doc, UndoKind::Block,
                      [&](CQvbbData& r, CellTextsBefore& before) { (void)r.SetAllParts(values, part, &before); });
}

// The formulas go into the audit part even though the edit state moves to the value part.
bool ApplyAudit(CQvbbDoc& doc, const std::vector<std::string>& formulas) {
  return ApplyResults(doc, UndoKind::Audit, [&](CQvbbData& r, CellTextsBefore& before) {
    (void)r.SetAllParts(formulas, kPartAudit, &before);
  });
}

// An equal table returns false and does not mark the document as changed.
bool ApplyVariables(CQvbbDoc& doc, const CQvVarTable& table) {
  if (doc.report.varTable == table) return false;
  doc.report.varTable = table;
  doc.MarkSettingsChanged();
  return true;
}

bool ApplyPasswords(CQvbbDoc& doc, const std::string& readPassword, const std::string& writePassword) {
  if (doc.report.sReadPsd == readPassword && doc.report.sWritePsd == writePassword) return false;
  doc.report.sReadPsd = readPassword;
  doc.report.sWritePsd = writePassword;
  doc.MarkSettingsChanged();
  return true;
}

// Joins the numbers of the selected cells with '+': cells holding 12, abc and 3.5 give "12+3.5".
// Only the part of the present edit state is read, and a selection without numbers gives an empty
// text.
std::string SelectionSumExpression(const CQvbbDoc& doc) {
  const CQvbbData& r = doc.report;
  if (!HasGrid(doc)) return {};
  std::vector<Rect> areas;
  if (r.nSelMode == kSelectRange) {
    areas.push_back(Rect{r.ptAnchor.x, r.ptAnchor.y, r.ptRangeEnd.x, r.ptRangeEnd.y}.Normalized());
    for (const Rect& extra : r.aExtraArea) areas.push_back(extra.Normalized());
  } else {
    areas.push_back(Rect{r.ptCurrent.x, r.ptCurrent.y, r.ptCurrent.x, r.ptCurrent.y});
  }
  std::string expression;
  for (Rect a : areas) {
    // Keeps the loops inside the grid, as a stored selection may reach beyond the present rows and
    // columns.
    ClampSelection(a.left, a.top, a.right, a.bottom, r.nColNum, r.nRowNum);
    for (int row = a.top; row <= a.bottom; ++row)
      for (int column = a.left; column <= a.right; ++column) {
        const std::string text = GetPlainPart(r.CellText(column, row), doc.editState);
        // The digit test comes first so that a text without any digit is left out whatever
        // IsNumberText makes of it.
        if (text.find_first_of("0123456789") == std::string::npos || !IsNumberText(text, 0, -1)) continue;
        if (!expression.empty()) expression += '+';
        expression += text;
      }
  }
  return expression;
}

bool ApplyCalculatorResult(CQvbbDoc& doc, const std::string& result) {
  if (!CanChangeReportSettings(doc)) return false;
  CQvbbData& r = doc.report;
  const int column = r.ptCurrent.x;
  const int row = r.ptCurrent.y;
  // The text of the whole cell, not just the edited part, because an undo swaps whole cell texts.
  const std::string before = r.CellText(column, row);
  if (!r.SetCellPartText(column, row, doc.editState, result) || r.CellText(column, row) == before) return false;
  // Without this, an open typing step in the same cell would absorb the result and no step would
  // be recorded. The new step is itself left open, so typing that follows in the cell joins it.
  doc.CloseTypingStep();
  doc.RecordCellChange(UndoKind::Typing, column, row, r.nCaret, before);
  return true;
}

// Returns either the value or the failure text, so the caller cannot tell them apart by type.
// Trailing blanks and line ends are cut off first, and a formula of nothing else gives an empty
// answer without preparing an evaluator.
std::string TestFormula(const CQvbbDoc& doc, const std::string& formula) {
  std::string text = formula;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  if (text.empty()) return {};
  formula::PreparedEvaluator made = PrepareReportEvaluator(doc, false);
  std::string value;
  int type = 0;
  if (!made.evaluator->Evaluate(value, type, text)) return EvaluationFailureText(*made.evaluator);
  return value;
}

std::string FormulaEditorCaption(const CQvbbDoc& doc) {
  // Rows count from 0 inside the report and from 1 on screen, so row 4 is shown as 5.
  return "编辑单元格 " + ColumnIndexToLetters(doc.report.ptCurrent.x) + std::to_string(doc.report.ptCurrent.y + 1) +
         " 的公式：";
}

}  // namespace qvbb
