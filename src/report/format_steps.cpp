/*
 * Runs the format commands of a report and packs each change into one undo step. The functions
 * that write to the report copy the arrays concerned, change the report in place and give the
 * copies to a Build function of the document, so a command without effect ends without a step.
 * FormatStep writes nothing itself and only wraps the undo data its caller brings. The number
 * format functions find their cells through SelectedAreas, and the border and alignment commands
 * pass the selection on as it is.
 */
#include "report/format_steps.h"

#include "report/cell_alignment.h"
#include "report/qvbb_doc.h"

namespace qvbb {

namespace {

// The areas a selection covers, clamped to the grid: the range and its further areas,
// or the current cell.
std::vector<Rect> SelectedAreas(const CQvbbData& r, const Selection& s) {
  std::vector<Rect> areas;
  Rect block;
  // The empty list is the signal on which both number format functions give up before they touch a
  // cell.
  if (!SelectedBlock(r, s, block)) return areas;
  // Further areas count in range mode only; in another mode extraAreas is ignored, whatever it
  // holds.
  if (s.mode == kSelectRange)
    for (const Rect& a : s.extraAreas) {
      Rect c;
      // An area that ClampToGrid refuses is dropped, because the callers index cells from these
      // rectangles without another bounds check.
      if (ClampToGrid(r, a, c)) areas.push_back(c);
    }
  // The main block goes last: GetNumberFormatState takes it with back().
  areas.push_back(block);
  return areas;
}

}  // namespace

std::optional<CUndoStep> ApplyBordersStep(CQvbbDoc& doc, const Selection& selection, const BorderSettings& settings) {
  // The copies must be taken before ApplyBorders, which overwrites these arrays in the report.
  const auto styles = doc.report.aLineStyle;
  const auto colours = doc.report.aLineColor;
  const auto backs = doc.report.aBackColor;
  if (!ApplyBorders(doc.report, selection, settings)) return std::nullopt;
  CUndoStep step;
  if (!doc.BuildGridChange(styles, colours, backs, step)) return std::nullopt;
  return step;
}

std::optional<CUndoStep> ApplyAlignmentStep(CQvbbDoc& doc, const Selection& selection, const AlignmentRequest& request) {
  const auto layout = doc.report.aLayout;
  const auto first = doc.report.aBlockFirst;
  const auto last = doc.report.aBlockLast;
  if (!SetAlignment(doc.report, selection, request.horizontal, request.vertical, request.setHorizontal,
                    request.setVertical))
    return std::nullopt;
  CUndoStep step;
  if (!doc.BuildCellAttrChange(layout, first, last, step)) return std::nullopt;
  return step;
}

bool GetNumberFormatState(const CQvbbData& report, const Selection& selection, Pair& format, bool& uniform) {
  const std::vector<Rect> areas = SelectedAreas(report, selection);
  // The format array must have an entry for each cell, or the loops below would read past its end.
  if (areas.empty() || report.aNumFormat.size() < static_cast<std::size_t>(report.CellCount())) return false;
  int current = report.CellIndex(selection.current.x, selection.current.y);
  if (current < 0) current = report.CellIndex(areas.back().left, areas.back().top);
  format = report.aNumFormat[static_cast<std::size_t>(current)];
  uniform = true;
  for (const Rect& a : areas)
    for (int row = a.top; row <= a.bottom && uniform; ++row)
      for (int c = a.left; c <= a.right; ++c)
        if (report.aNumFormat[static_cast<std::size_t>(report.CellIndex(c, row))] != format) {
          // This break leaves only the column loop. The row loops test `uniform` themselves, so
          // they stop too, also for the areas that follow.
          uniform = false;
          break;
        }
  return true;
}

std::optional<CUndoStep> SetNumberFormatStep(CQvbbDoc& doc, const Selection& selection, Pair format) {
  CQvbbData& r = doc.report;
  const std::vector<Rect> areas = SelectedAreas(r, selection);
  if (areas.empty() || r.aNumFormat.size() < static_cast<std::size_t>(r.CellCount())) return std::nullopt;
  // One copy of the whole array serves all areas, so a cell lying in two overlapping areas still
  // has its former format here.
  const auto before = r.aNumFormat;
  for (const Rect& a : areas)
    for (int row = a.top; row <= a.bottom; ++row)
      for (int c = a.left; c <= a.right; ++c) r.aNumFormat[static_cast<std::size_t>(r.CellIndex(c, row))] = format;
  CUndoStep step;
  if (!doc.BuildNumberFormatChange(before, step)) return std::nullopt;
  return step;
}

std::optional<CUndoStep> FormatStep(const CQvbbDoc& doc, const FormatResult& result) {
  const CQvbbChange& undo = result.undo;
  if (undo.Empty() || undo.ChangedCount() == 0) return std::nullopt;
  CUndoStep step;
  step.caret = doc.report.nCaret;
  step.column = undo.Left();
  step.row = undo.Top();
  // A range stays a block even when it changed a single cell: severalCells with a change of 1 by 1
  // gives Block, and without severalCells the same change gives CellClosed.
  if (result.severalCells || undo.Columns() != 1 || undo.Rows() != 1) {
    step.kind = UndoKind::Block;
    step.change = undo;
  } else {
    step.kind = UndoKind::CellClosed;
    step.text = *undo.At(0, 0);
  }
  return step;
}

}  // namespace qvbb
