/*
 * Walks the calculation areas of a report and judges each cell by its audit formula, keeping one
 * result line per cell. The constructor copies the formulas and prepares the evaluator; Run and
 * Step then share one position, made of an area index, a column and a row, which Advance moves
 * forward. The walk is done when the area index passes the last area, and a run that stops leaves
 * the position on the cell that stopped it.
 */
#include "report/report_audit_runner.h"

#include <algorithm>
#include <cmath>

#include "foundation/code_text.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report/report_calc_runner.h"

namespace qvbb {

CReportAuditRunner::CReportAuditRunner(const CQvbbDoc& doc) {
  const CQvbbData& report = doc.report;
  title_ = RunDialogTitle(doc);
  areas_ = BuildCalcAreas(report);
  columns_ = report.nColNum;
  formulas_ = report.GetAllPlainParts(kPartAudit);
  evaluator_ = PrepareReportEvaluator(doc, false).evaluator;
  for (const Rect& area : areas_.areas)
    for (int row = area.top; row <= area.bottom && !anyFormula_; ++row)
      for (int column = area.left; column <= area.right && !anyFormula_; ++column) {
        // Formulas lie row by row: with 5 columns, column 3 of row 2 is entry 2 * 5 + 3 = 13.
        const std::size_t k = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(column);
        anyFormula_ = k < formulas_.size() && formulas_[k].find_first_not_of(" \t\r\n") != std::string::npos;
      }
  // With no areas the runner is done from the start, and front() must not be called on the empty
  // list.
  if (!Done()) {
    column_ = areas_.areas.front().left;
    row_ = areas_.areas.front().top;
  }
}

bool CReportAuditRunner::AtStart() const {
  return !areas_.areas.empty() && areaIndex_ == 0 && column_ == areas_.areas.front().left &&
         row_ == areas_.areas.front().top;
}

std::string CReportAuditRunner::MainButtonText() const {
  if (Done()) return "&S.确认";
  return AtStart() ? "&B.开始" : "&C.继续";
}

std::string CReportAuditRunner::NothingToAuditText() const {
  if (!Done() || anyFormula_) return {};
  return "审核区域内没有审核公式，没有审核任何单元格。\n\n审核公式在“编辑”菜单的“审核公式编辑状态”下输入。";
}

bool CReportAuditRunner::AuditCurrentCell() {
  const std::size_t k = static_cast<std::size_t>(row_) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column_);
  const std::string formula = k < formulas_.size() ? formulas_[k] : std::string();
  stopped_ = false;
  if (formula.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  CFormulaFileContext& context = evaluator_->MutableDefaultContext();
  context.positionNumbers[0] = column_;
  context.positionNumbers[1] = row_;
  double value = 0;
  const bool ok = evaluator_->EvaluateNumber(formula, value);
  // A labelled formula gets no line and counts as passed, so it cannot stop the run.
  if (evaluator_->LabelRead() != 0) return true;
  AuditLine line;
  line.cell = ColumnIndexToLetters(column_) + std::to_string(row_ + 1);
  line.note = evaluator_->GetNote();
  stopped_ = !ok && evaluator_->Stopped();
  // Only the whole part counts: 0.9 gives "错误!" and -1.5 gives "正确!".
  if (ok)
    line.outcome = std::trunc(value) != 0 ? "正确!" : "错误!";
  else if (stopped_)
    line.outcome = EvaluationFailureText(*evaluator_);  // the person's choice, no fault of the formula
  else
    line.outcome = "公式错误：" + EvaluationFailureText(*evaluator_);
  line.formula = formula;
  // A repeated cell overwrites its line in place, so the order of the list holds.
  auto same = std::find_if(lines_.begin(), lines_.end(), [&](const AuditLine& l) { return l.cell == line.cell; });
  if (same != lines_.end()) {
    *same = std::move(line);
    currentLine_ = static_cast<int>(same - lines_.begin());
  } else {
    lines_.push_back(std::move(line));
    currentLine_ = static_cast<int>(lines_.size()) - 1;
  }
  if (onCellDone) onCellDone();
  return ok;
}

// In an area of columns 1 to 3 and rows 0 to 1, (3, 0) leads to (1, 1), and (3, 1) leads to the
// next area's corner.
bool CReportAuditRunner::Advance() {
  if (Done()) return false;
  const Rect* area = &areas_.areas[areaIndex_];
  if (++column_ > area->right) {
    column_ = area->left;
    ++row_;
  }
  if (row_ <= area->bottom) return true;
  if (++areaIndex_ >= areas_.areas.size()) return false;
  area = &areas_.areas[areaIndex_];
  column_ = area->left;
  row_ = area->top;
  return true;
}

void CReportAuditRunner::Run() {
  stopped_ = false;
  while (!Done()) {
    const bool ok = AuditCurrentCell();
    // Returns without advancing, so the next Run evaluates this cell again.
    if (!ok && (stopAtError || stopped_)) return;
    if (!Advance()) break;
  }
}

void CReportAuditRunner::Step() {
  stopped_ = false;
  if (Done()) return;
  // Advancing first is what lets Step get past a formula that stopped the run; stopAtError plays
  // no part here.
  if (Advance()) (void)AuditCurrentCell();
}

}  // namespace qvbb
