#pragma once
// The alignment of report cells and the blocks that span several columns or rows.
//
// Every cell holds (horizontal code, vertical code) in aLayout and, for a code of 4 or
// more on an axis, the block it belongs to: the first column and row in aBlockFirst, the
// last ones in aBlockLast (0 on an axis whose code does not span). Horizontal codes: 0
// left, 1 right, 2 centre, 3 spread, 4-7 the same across the block's columns. Vertical
// codes: 0 middle, 1 bottom, 2 top, 4 middle across the block's rows.
//
// The selection is the one the editing commands work on: a range (mode kSelectRange, with
// optional further areas) is a block; any other mode means the current cell alone.
// Rectangles and block ends read from a file are clamped to the grid before use.

#include "report/bb_data.h"

namespace qvbb {

/// What the selection's alignment is: the codes of its first cell and, per axis, whether
/// every selected cell has the same code; `multiple` when further areas are selected.
struct AlignmentState {
  Pair codes;
  bool sameHorizontal = true;
  bool sameVertical = true;
  bool multiple = false;
};

/// The alignment of the selection. A single cell with a spanning code counts as not the
/// same on that axis. (0, 0), both same, for an empty report.
[[nodiscard]] AlignmentState GetAlignmentState(const CQvbbData& report, const Selection& selection);

/// Sets the codes of the axes asked for on the selection. A single cell takes the codes
/// modulo 4 (it cannot span) and leaves the block it was part of; a range becomes one
/// block on each axis whose code spans; with further areas a spanning code is refused and
/// each area is handled as a range. False when nothing was done (empty report, refused,
/// or a single cell that already has the codes).
bool SetAlignment(CQvbbData& report, const Selection& selection, int horizontal, int vertical, bool setHorizontal,
                  bool setVertical);

/// Every cell of the range (left, top, right, bottom) that spans on an axis asked for
/// leaves its block (ClearSpan).
void ClearSpansInRange(CQvbbData& report, Rect range, bool horizontal, bool vertical);

/// Every cell of the block the cell (column, row) belongs to gets code, first and last 0
/// on each axis asked for; the other axis keeps its values.
void ClearSpan(CQvbbData& report, int column, int row, bool horizontal, bool vertical);

/// Every cell of the range gets the code of each axis asked for; a spanning code makes
/// the range's first and last column (row) the cell's block on that axis, a plain one 0.
void ApplyAlignment(CQvbbData& report, int horizontal, int vertical, Rect range, bool setHorizontal,
                    bool setVertical);

/// The selection's range clamped to the grid, or the current cell; false when the report
/// is empty or the current cell lies outside it.
[[nodiscard]] bool SelectedBlock(const CQvbbData& report, const Selection& selection, Rect& block);
/// A rectangle normalised and clamped to the grid; false when nothing of it lies inside.
[[nodiscard]] bool ClampToGrid(const CQvbbData& report, Rect area, Rect& clamped);

}  // namespace qvbb
