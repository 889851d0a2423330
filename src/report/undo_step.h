#pragma once
// One recorded change of an open report: what the report window's undo and redo commands
// take back and bring again. A step holds only what the change touched, in memory:
// the whole stored text of one cell (kinds 0 and 1), a change record of a rectangle of
// cells (kinds 2, 102, 103), lists of indices and old values (kinds 3 to 6), or the
// four numbers of a row/column insertion or deletion (kind 10, whose report snapshot the
// document keeps beside its lists). Texts are kept exactly; nothing is encoded.

#include <cstdint>
#include <string>
#include <vector>

#include "report/bb_change.h"
#include "report/bb_types.h"

namespace qvbb {

/// What a step records. The numbers are the ones the change counters are indexed by.
enum class UndoKind : int {
  CellClosed = 0,     // one cell's stored text, the step closed
  Typing = 1,         // one cell's stored text, further typing in the cell joins the step
  Block = 2,          // a rectangle of cells (cut, paste, formats of a range, summary)
  Sizes = 3,          // column widths and row heights
  CellAttributes = 4, // the three per-cell pairs (layout, first and last cell of a span)
  GridLines = 5,      // line styles and colours of the grid points, cell backgrounds
  NumberFormats = 6,  // per-cell number format pairs
  Structure = 10,     // rows or columns inserted or deleted (snapshot kept by the document)
  Calculation = 102,  // results of the report calculation (a rectangle of cells)
  Audit = 103,        // results of the audit (a rectangle of cells)
};

/// One old value of a kind 3 to 6 step.
/// - Sizes: selector 0 column width, anything else row height; index = column or row;
///   first = the size.
/// - CellAttributes: selector 0 layout pair, 1 span-first pair, 2 span-last pair; index =
///   cell index (column + row × columns); first, second = the pair.
/// - GridLines: selector 0 line-style pair, 1 line-colour pair (index = grid-point index,
///   column + row × (columns + 1)); 2 background (index = cell index, first = colour).
/// - NumberFormats: selector 0; index = cell index; first, second = minimum and maximum
///   decimals.
struct UndoValue {
  int selector = 0;
  std::int64_t index = 0;
  std::int64_t first = 0;
  std::int64_t second = 0;
  bool operator==(const UndoValue&) const = default;
};

}  // namespace qvbb

/// One step of the undo or redo list. Caret and current cell are character index and
/// (column, row) when the step was recorded; for a block step the column and row are
/// the top-left cell of the rectangle.
struct CUndoStep {
  int caret = 0;
  int column = 0;
  int row = 0;
  int editState = 0;
  qvbb::UndoKind kind = qvbb::UndoKind::CellClosed;
  /// Kinds 0 and 1: the cell's whole stored text before the change.
  std::string text;
  /// Kinds 2, 102, 103: the cells before the change (top-left at column, row).
  CQvbbChange change;
  /// Kinds 3 to 6: the old values, in the order they were found.
  std::vector<qvbb::UndoValue> values;
  /// Kind 10: start column, start row, column count, row count (counts negative for a
  /// deletion).
  qvbb::Rect structure;

  bool operator==(const CUndoStep&) const = default;
};
