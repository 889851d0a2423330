#pragma once
// The format commands of a report document with their undo steps: each changes the
// document's report on the selection and returns the step that takes the change back
// (none when nothing changed). The caller records it (CQvbbDoc::PushUndo with the
// position taken from the document) and redraws.

#include <optional>

#include "report/bb_data.h"
#include "report/cell_borders.h"
#include "report/format_commands.h"
#include "report/undo_step.h"

class CQvbbDoc;

namespace qvbb {

/// Lines and backgrounds (kind 5); none for an empty report, several areas or no change.
[[nodiscard]] std::optional<CUndoStep> ApplyBordersStep(CQvbbDoc& doc, const Selection& selection,
                                                         const BorderSettings& settings);
/// Alignment codes (kind 4); none when refused or nothing changed.
[[nodiscard]] std::optional<CUndoStep> ApplyAlignmentStep(CQvbbDoc& doc, const Selection& selection,
                                                          const AlignmentRequest& request);
/// The number format of every selected cell (kind 6); none when nothing changed.
[[nodiscard]] std::optional<CUndoStep> SetNumberFormatStep(CQvbbDoc& doc, const Selection& selection, Pair format);
/// The step of a text format change: a block of cells (kind 2) for a range, else the
/// current cell's text (kind 0) with the caret; none when no text changed.
[[nodiscard]] std::optional<CUndoStep> FormatStep(const CQvbbDoc& doc, const FormatResult& result);

/// The number format of the current cell (of the block's first cell when the current
/// cell is outside the grid) and whether every selected cell has it; false for an empty
/// report.
[[nodiscard]] bool GetNumberFormatState(const CQvbbData& report, const Selection& selection, Pair& format,
                                        bool& uniform);

}  // namespace qvbb
