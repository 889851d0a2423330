#pragma once
// The one preparation of an evaluator over an open report, shared by the calculation
// (F5), the audit (F7) and the cell formula editor: the title the report is known under,
// the report's values attached as the default report, a copy of its variable table,
// statement mode, and the label filter for the calculation only.

#include <string>
#include <vector>

#include "formula/make_evaluator.h"
#include "report/bb_types.h"

class CQvbbDoc;
class CQvbbData;

namespace qvbb {

/// The part that holds an open report's values: the sub-table texts (3) while a
/// sub-table is open, else the report texts (0).
[[nodiscard]] int ValuePart(const CQvbbDoc& doc);

/// The name formulas reach this report under: "<year file>\<number>\<sub-table number>"
/// for a report of the year database, else the open sub-table's name (the report's name
/// when none is open).
[[nodiscard]] std::string EvaluationTitle(const CQvbbDoc& doc);

/// What the calculation and audit dialogs name after "报表计算：" and "报表审核：": a report
/// of the year database as its window names it, "(5)收支表", with an open sub-table's
/// number and name, "(5)收支表\1 月"; a report file by the open sub-table's name (the
/// report's name when none is open).
[[nodiscard]] std::string RunDialogTitle(const CQvbbDoc& doc);

/// A fresh evaluator over the document's report: its value texts (ValuePart, without
/// format codes) attached as the default report under EvaluationTitle with its size, a
/// copy of its variables, statement mode, the year database for queries, and with
/// `labelFilter` the label filter wanting label 0. The default report's current cell is
/// the document's current cell.
[[nodiscard]] formula::PreparedEvaluator PrepareReportEvaluator(const CQvbbDoc& doc, bool labelFilter);
/// The same with the value texts made by the caller: `values` must be what
/// doc.report.GetAllPlainParts(ValuePart(doc)) gives (the calculation reads them in the
/// one pass over the cells that takes their formulas).
[[nodiscard]] formula::PreparedEvaluator PrepareReportEvaluator(const CQvbbDoc& doc, bool labelFilter,
                                                                std::vector<std::string> values);

/// The areas a calculation or audit walks and the text that names them.
struct CalcAreas {
  std::vector<Rect> areas;
  std::string text;
};

/// From the report's selection: the whole report (selection mode 0), the current cell
/// (mode 1) or the further areas followed by the selected range (mode 2), each
/// normalised and limited to the grid; texts "全部：A1 至 F20", "单区域：B2 至 C3",
/// "单元格：B2", "多区域：共 3 个区域". No areas for an empty grid.
[[nodiscard]] CalcAreas BuildCalcAreas(const CQvbbData& report);

}  // namespace qvbb
