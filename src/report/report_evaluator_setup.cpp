/*
 * Prepares what a calculation over an open report needs: the titles it goes by, an evaluator with
 * the report's values attached, and the list of areas to walk. The evaluator works on a copy of
 * the value texts held in a shared vector, and EvaluationTitle supplies the name that vector is
 * attached under. BuildCalcAreas stands apart and reads only the selection and the grid size.
 */
#include "report/report_evaluator_setup.h"

#include <cstdio>
#include <memory>

#include "foundation/code_text.h"
#include "foundation/db/qv_database.h"
#include "report/bb_data.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"

namespace qvbb {

int ValuePart(const CQvbbDoc& doc) { return doc.subTable ? kPartSubTable : kPartReport; }

std::string EvaluationTitle(const CQvbbDoc& doc) {
  if (doc.storage == ReportStorage::Database) {
    CQvDatabase* db = doc.YearDatabase();
    // Without a year database the file part is blank and the title starts with the backslash, as
    // in "\5\1" for number 5 and sub-number 1.
    const std::string file = db ? db->GetName() : std::string();
    return file + "\\" + std::to_string(doc.number) + "\\" + doc.subNumber;
  }
  if (doc.subTable && !doc.report.sShowName.empty()) return doc.report.sShowName;
  return doc.report.sNa;
}

std::string RunDialogTitle(const CQvbbDoc& doc) {
  const CQvbbData& report = doc.report;
  // Outside the database neither number appears, and a sub-table without a name falls back to the
  // report's name.
  if (doc.storage != ReportStorage::Database) return doc.subTable && !report.sShowName.empty() ? report.sShowName : report.sNa;
  std::string title = "(" + std::to_string(doc.number) + ")" + report.sNa;
  if (doc.subTable) {
    title += "\\" + doc.subNumber;
    if (!report.sShowName.empty()) title += " " + report.sShowName;
  }
  return title;
}

formula::PreparedEvaluator PrepareReportEvaluator(const CQvbbDoc& doc, bool labelFilter) {
  return PrepareReportEvaluator(doc, labelFilter, doc.report.GetAllPlainParts(ValuePart(doc)));
}

formula::PreparedEvaluator PrepareReportEvaluator(const CQvbbDoc& doc, bool labelFilter,
                                                  std::vector<std::string> values) {
  const CQvbbData& report = doc.report;
  formula::EvaluatorOptions options;
  options.database = doc.YearDatabase();
  options.variables = report.varTable;
  options.statementMode = true;
  // Left unset otherwise, so no label is asked for.
  if (labelFilter) options.label = 0;
  formula::DefaultReport preset;
  preset.designation = EvaluationTitle(doc);
  preset.cells.rows = report.nRowNum;
  preset.cells.columns = report.nColNum;
  // Made mutable, so that the calculation writes its results into it in place.
  auto cells = std::make_shared<std::vector<std::string>>(std::move(values));
  preset.cells.cells = cells;
  options.defaultReport = std::move(preset);
  formula::PreparedEvaluator made = formula::MakeEvaluator(options);
  // options still shares the cell vector; its hold is dropped before the evaluator is given the
  // vector to own.
  options.defaultReport.reset();
  made.evaluator->OwnDefaultCells(cells);
  CFormulaFileContext& context = made.evaluator->MutableDefaultContext();
  // Column first, then row, both counted from 0: C5 is stored as 2 and 4.
  context.positionNumbers[0] = report.ptCurrent.x;
  context.positionNumbers[1] = report.ptCurrent.y;
  return made;
}

namespace {

std::string CellName(int column, int row) { return ColumnIndexToLetters(column) + std::to_string(row + 1); }

// Orders the corners, then pulls each into the grid: columns -1 to 9 of a 6-column grid become 0
// to 5. A range wholly outside shrinks onto the edge instead of vanishing. Needs at least one row
// and column, which BuildCalcAreas checks first.
Rect Limited(Rect r, int columns, int rows) {
  r = r.Normalized();
  auto clamp = [](std::int32_t v, int high) { return v < 0 ? 0 : (v > high ? high : v); };
  r.left = clamp(r.left, columns - 1);
  r.right = clamp(r.right, columns - 1);
  r.top = clamp(r.top, rows - 1);
  r.bottom = clamp(r.bottom, rows - 1);
  return r;
}

}  // namespace

CalcAreas BuildCalcAreas(const CQvbbData& report) {
  CalcAreas out;
  const int columns = report.nColNum;
  const int rows = report.nRowNum;
  if (columns <= 0 || rows <= 0) return out;
  const Rect whole{0, 0, columns - 1, rows - 1};
  // Areas are neither merged nor checked for overlap. The selected range comes last, after the
  // further areas.
  if (report.nSelMode == kSelectRange) {
    for (const Rect& r : report.aExtraArea) out.areas.push_back(Limited(r, columns, rows));
    out.areas.push_back(Limited(Rect{report.ptAnchor.x, report.ptAnchor.y, report.ptRangeEnd.x, report.ptRangeEnd.y},
                                columns, rows));
  } else if (report.nSelMode == kSelectText) {
    out.areas.push_back(Limited(Rect{report.ptCurrent.x, report.ptCurrent.y, report.ptCurrent.x, report.ptCurrent.y},
                                columns, rows));
  } else {
    out.areas.push_back(whole);
  }
  if (out.areas.size() > 1) {
    out.text = "多区域：共 " + std::to_string(out.areas.size()) + " 个区域";
  } else {
    // Each branch above adds at least one area, so front() exists here.
    const Rect& r = out.areas.front();
    // Tested before the whole grid, so a grid of one cell is named as a cell. A range dragged over
    // the entire grid gets the same text as no selection.
    if (r.left == r.right && r.top == r.bottom) {
      out.text = "单元格：" + CellName(r.left, r.top);
    } else {
      out.text = std::string(r == whole ? "全部" : "单区域") + "：" + CellName(r.left, r.top) + " 至 " +
                 CellName(r.right, r.bottom);
    }
  }
  return out;
}

}  // namespace qvbb
