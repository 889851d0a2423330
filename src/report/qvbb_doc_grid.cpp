// Rows and columns of the open report: inserting and deleting them with everything that
// belongs to them, and their heights and widths (by the sizes dialog or a dragged border).
#include <algorithm>
#include <cmath>

#include "report/qvbb_doc.h"
#include "report/report_geometry.h"

using qvbb::Pair;

namespace {

constexpr std::int32_t kNewRowHeight = 70;
constexpr std::int32_t kNewColumnWidth = 300;
constexpr QvColor kNewCellBackground = 0xFFFFFF;  // white, whatever the screen's window colour
constexpr Pair kThinLine{1, 1};
constexpr qvbb::ColorPair kThinLineColour{12632256, 12632256};

constexpr int kBlockCode = 3;  // layout codes above it span several cells

// Negative input becomes 0, because a direct cast of -1 would turn into a huge index or element
// count.
std::size_t Sz(int value) { return static_cast<std::size_t>(std::max(value, 0)); }

// A per-cell array rebuilt to a new shape: `source(newColumn, newRow)` gives the old cell
// index to copy, or -1 for a new cell that takes `fresh(newColumn, newRow)`.
template <class T, class Source, class Fresh>
std::vector<T> Reshape(const std::vector<T>& old, int columns, int rows, Source source, Fresh fresh) {
  // The result is built in a separate vector, so `source` and `fresh` may still read the old array
  // while it grows. That is what lets a caller assign the result back to the very list it passed
  // in.
  std::vector<T> out;
  out.reserve(Sz(columns) * Sz(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int from = source(c, r);
      // An old index beyond the end of the array also gets the fresh value, so a short array gives
      // defaults instead of a bad read.
      out.push_back(from >= 0 && static_cast<std::size_t>(from) < old.size() ? old[static_cast<std::size_t>(from)]
                                                                            : fresh(c, r));
    }
  return out;
}

}  // namespace

// ---- inserting ------------------------------------------------------------------------

void CQvbbDoc::InsertRows(int start, int count) {
  CQvbbData& d = report;
  if (count <= 0) return;
  // The heights and grid lines below are indexed without a size check, so the arrays must match
  // the row and column counts before anything else happens.
  d.FitArrays();
  const int rows = std::max(d.nRowNum, 0);
  const int columns = std::max(d.nColNum, 0);
  if (start < 0 || start > rows) start = rows;
  // The model is the row whose look the new rows copy. With 5 rows, start 2 gives model 2, start 5
  // (append) gives model 4, and an empty report gives -1, which selects the fallback values.
  const int model = start < rows ? start : rows - 1;  // -1: none

  // Spans are adjusted before the arrays are rebuilt, because the inserted rows copy the model
  // row's span entries and must copy the grown ones. Inserting 2 rows at row 3 turns a span over
  // rows 2 to 4 into 2 to 6, and new rows 3 and 4 then carry 2 to 6 as well.
  if (model >= 0)
    for (std::size_t i = 0; i < d.aLayout.size(); ++i) {
      if (d.aLayout[i].second <= kBlockCode) continue;
      // A span below the model row moves down; one reaching it grows (also one that
      // starts on it: the new rows come before the model row and join the span).
      if (d.aBlockFirst[i].second > model) {
        d.aBlockFirst[i].second += count;
        d.aBlockLast[i].second += count;
      } else if (d.aBlockLast[i].second >= model) {
        // Appending takes this branch too: the model is then the last row, so a span that ends on
        // it stretches over the appended rows.
        d.aBlockLast[i].second += count;
      }
    }

  const int newRows = rows + count;
  // Old row of a new row index; -1 for an inserted row.
  const auto oldRow = [&](int r) { return r < start ? r : (r >= start + count ? r - count : -1); };
  // Cells are stored row by row. The column count does not change here, so the old index uses the
  // same row length as the new one.
  const auto cellSource = [&](int c, int r) {
    const int o = oldRow(r);
    return o >= 0 ? o * columns + c : -1;
  };
  const auto modelCell = [&](int c, int) { return model >= 0 ? model * columns + c : -1; };
  // The returned function reads the list by reference while Reshape runs; the assignment replaces
  // the list only after the new one is complete.
  const auto copyModel = [&](auto& list, auto fallback) {
    return [&list, fallback, &modelCell](int c, int r) {
      const int from = modelCell(c, r);
      return from >= 0 && static_cast<std::size_t>(from) < list.size() ? list[static_cast<std::size_t>(from)]
                                                                        : fallback;
    };
  };
  d.aLayout = Reshape(d.aLayout, columns, newRows, cellSource, copyModel(d.aLayout, Pair{}));
  d.aBlockFirst = Reshape(d.aBlockFirst, columns, newRows, cellSource, copyModel(d.aBlockFirst, Pair{}));
  d.aBlockLast = Reshape(d.aBlockLast, columns, newRows, cellSource, copyModel(d.aBlockLast, Pair{}));
  d.aBackColor = Reshape(d.aBackColor, columns, newRows, cellSource, copyModel(d.aBackColor, kNewCellBackground));
  // Formats and texts are not taken from the model row: inserted cells start with the pair 2, 2
  // and an empty string.
  d.aNumFormat = Reshape(d.aNumFormat, columns, newRows, cellSource, [](int, int) { return Pair{2, 2}; });
  d.aCell = Reshape(d.aCell, columns, newRows, cellSource, [](int, int) { return std::string(); });

  // Grid points: the inserted rows take the upper edge of the model row.
  const int pointColumns = columns + 1;
  // There is one more row of points than of cells, the last being the bottom edge of the grid.
  // Appending 2 rows to 3 keeps point rows 0 to 2, fills 3 and 4 from point row 2, and moves old
  // point row 3 to 5, so the bottom edge stays at the bottom.
  const auto pointSource = [&](int c, int r) {
    const int o = r < start ? r : (r >= start + count ? r - count : -1);
    return o >= 0 ? o * pointColumns + c : -1;
  };
  const auto modelPoint = [&](int c) { return model >= 0 ? model * pointColumns + c : -1; };
  d.aLineStyle = Reshape(d.aLineStyle, pointColumns, newRows + 1, pointSource, [&](int c, int) {
    const int from = modelPoint(c);
    return from >= 0 ? d.aLineStyle[static_cast<std::size_t>(from)] : kThinLine;
  });
  d.aLineColor = Reshape(d.aLineColor, pointColumns, newRows + 1, pointSource, [&](int c, int) {
    const int from = modelPoint(c);
    return from >= 0 ? d.aLineColor[static_cast<std::size_t>(from)] : kThinLineColour;
  });

  // With a model row present, the height is read before the insertion shifts the entries.
  const std::int32_t height = model >= 0 ? d.aRowHeight[Sz(model)] : kNewRowHeight;
  d.aRowHeight.insert(d.aRowHeight.begin() + start, Sz(count), height);
  // The count changes only once every array has its new shape. The current cell and the selection
  // keep their old positions, and no undo step is recorded here.
  d.nRowNum = newRows;
}

// Mirrors InsertRows along the other axis: the first member of each pair is the column side, and
// the model is the column at the start, or the last one when appending. Unlike a row insertion,
// this changes the row length, so the index of nearly every cell changes.
void CQvbbDoc::InsertColumns(int start, int count) {
  CQvbbData& d = report;
  if (count <= 0) return;
  d.FitArrays();
  const int rows = std::max(d.nRowNum, 0);
  const int columns = std::max(d.nColNum, 0);
  if (start < 0 || start > columns) start = columns;
  const int model = start < columns ? start : columns - 1;

  // As with rows, this must come before the rebuild, so that the inserted columns copy span
  // entries that are already widened.
  if (model >= 0)
    for (std::size_t i = 0; i < d.aLayout.size(); ++i) {
      if (d.aLayout[i].first <= kBlockCode) continue;
      if (d.aBlockFirst[i].first > model) {
        d.aBlockFirst[i].first += count;
        d.aBlockLast[i].first += count;
      } else if (d.aBlockLast[i].first >= model) {
        d.aBlockLast[i].first += count;
      }
    }

  const int newColumns = columns + count;
  const auto oldColumn = [&](int c) { return c < start ? c : (c >= start + count ? c - count : -1); };
  // The old index must use the old row length. With 3 columns and one inserted at column 1, new
  // cell column 2, row 1 comes from old column 1, index 1 * 3 + 1 = 4.
  const auto cellSource = [&](int c, int r) {
    const int o = oldColumn(c);
    return o >= 0 ? r * columns + o : -1;
  };
  const auto copyModel = [&](auto& list, auto fallback) {
    return [&list, fallback, model, columns](int, int r) {
      const int from = model >= 0 ? r * columns + model : -1;
      return from >= 0 && static_cast<std::size_t>(from) < list.size() ? list[static_cast<std::size_t>(from)]
                                                                        : fallback;
    };
  };
  d.aLayout = Reshape(d.aLayout, newColumns, rows, cellSource, copyModel(d.aLayout, Pair{}));
  d.aBlockFirst = Reshape(d.aBlockFirst, newColumns, rows, cellSource, copyModel(d.aBlockFirst, Pair{}));
  d.aBlockLast = Reshape(d.aBlockLast, newColumns, rows, cellSource, copyModel(d.aBlockLast, Pair{}));
  d.aBackColor = Reshape(d.aBackColor, newColumns, rows, cellSource, copyModel(d.aBackColor, kNewCellBackground));
  d.aNumFormat = Reshape(d.aNumFormat, newColumns, rows, cellSource, [](int, int) { return Pair{2, 2}; });
  d.aCell = Reshape(d.aCell, newColumns, rows, cellSource, [](int, int) { return std::string(); });

  // Grid points: the inserted columns take the left edge of the model column.
  const int oldPointColumns = columns + 1;
  // Point rows hold one entry more than cell rows, hence the separate row length. The last point
  // column, the right edge of the grid, moves along with the columns after the start.
  const auto pointSource = [&](int c, int r) {
    const int o = oldColumn(c);
    return o >= 0 ? r * oldPointColumns + o : -1;
  };
  const auto modelPoint = [&](int r) { return model >= 0 ? r * oldPointColumns + model : -1; };
  d.aLineStyle = Reshape(d.aLineStyle, newColumns + 1, rows + 1, pointSource, [&](int, int r) {
    const int from = modelPoint(r);
    return from >= 0 ? d.aLineStyle[static_cast<std::size_t>(from)] : kThinLine;
  });
  d.aLineColor = Reshape(d.aLineColor, newColumns + 1, rows + 1, pointSource, [&](int, int r) {
    const int from = modelPoint(r);
    return from >= 0 ? d.aLineColor[static_cast<std::size_t>(from)] : kThinLineColour;
  });

  const std::int32_t width = model >= 0 ? d.aColWidth[Sz(model)] : kNewColumnWidth;
  d.aColWidth.insert(d.aColWidth.begin() + start, Sz(count), width);
  d.nColNum = newColumns;
}

// ---- deleting -------------------------------------------------------------------------

namespace {

// A span position after removing [first, first + count) along its axis.
int ShiftSpan(int position, int first, int count, bool isStart) {
  // Removing rows 2 to 4 (first 2, count 3) turns a span over 1 to 6 into 1 to 3, and one over 3
  // to 6 into 2 to 3. One over 1 to 3 ends up as 1 to 1, which the caller takes as collapsed.
  if (position >= first + count) return position - count;
  if (position >= first) return isStart ? first : first - 1;
  return position;
}

}  // namespace

// A position inside the removed part moves to the cell that followed it, or to the last one left.
// With 10 rows and rows 8 and 9 removed, position 9 becomes 8 and is then clamped to 7. When
// nothing remains the result is 0.
int CQvbbDoc::ShiftCellAfterDelete(int position, int first, int count, int remaining) {
  if (position >= first + count) {
    position -= count;
  } else if (position >= first) {
    position = first;
  }
  return std::clamp(position, 0, std::max(remaining - 1, 0));
}

void CQvbbDoc::DeleteRowsColumns(int a, int b, int c, int d) {
  CQvbbData& g = report;
  const int rows = std::max(g.nRowNum, 0);
  const int columns = std::max(g.nColNum, 0);
  // One of the two counts may be 0, which removes only rows or only columns; both 0 is refused.
  if (c < 0 || d < 0 || (c == 0 && d == 0) || a < 0 || b < 0) return;
  if (a > columns - 1 && b > rows - 1) return;
  // A block that reaches past the edge is refused as a whole, not cut to fit.
  if (a + c > columns || b + d > rows) return;
  g.FitArrays();

  const int newRows = rows - d;
  const int newColumns = columns - c;
  // Indexes from the removed part on skip over it. Each new cell therefore has an old source, and
  // the fallbacks below serve only an array that is too short.
  const auto oldRow = [&](int r) { return r < b ? r : r + d; };
  const auto oldColumn = [&](int col) { return col < a ? col : col + c; };
  const auto cellSource = [&](int col, int r) { return oldRow(r) * columns + oldColumn(col); };
  const auto none = [](auto fallback) { return [fallback](int, int) { return fallback; }; };
  g.aLayout = Reshape(g.aLayout, newColumns, newRows, cellSource, none(Pair{}));
  g.aBlockFirst = Reshape(g.aBlockFirst, newColumns, newRows, cellSource, none(Pair{}));
  g.aBlockLast = Reshape(g.aBlockLast, newColumns, newRows, cellSource, none(Pair{}));
  g.aBackColor = Reshape(g.aBackColor, newColumns, newRows, cellSource, none(kNewCellBackground));
  g.aNumFormat = Reshape(g.aNumFormat, newColumns, newRows, cellSource, none(Pair{2, 2}));
  g.aCell = Reshape(g.aCell, newColumns, newRows, cellSource, none(std::string()));
  // The grid points of the removed rows' upper edges and the removed columns' left edges go.
  const auto pointSource = [&](int col, int r) { return oldRow(r) * (columns + 1) + oldColumn(col); };
  // The outer bottom and right edges survive even when the last rows or columns go: new point row
  // newRows then maps to old point row `rows`.
  g.aLineStyle = Reshape(g.aLineStyle, newColumns + 1, newRows + 1, pointSource, none(kThinLine));
  g.aLineColor = Reshape(g.aLineColor, newColumns + 1, newRows + 1, pointSource, none(kThinLineColour));
  g.aRowHeight.erase(g.aRowHeight.begin() + b, g.aRowHeight.begin() + b + d);
  g.aColWidth.erase(g.aColWidth.begin() + a, g.aColWidth.begin() + a + c);
  g.nRowNum = newRows;
  g.nColNum = newColumns;

  // The copied span entries still hold positions in the old grid. Each remaining cell corrects its
  // own copy, and since the shift depends only on the stored ends, cells with equal entries stay
  // equal.
  for (int r = 0; r < newRows; ++r)
    for (int col = 0; col < newColumns; ++col) {
      const std::size_t i = static_cast<std::size_t>(r) * Sz(newColumns) + Sz(col);
      Pair& layout = g.aLayout[i];
      Pair& first = g.aBlockFirst[i];
      Pair& last = g.aBlockLast[i];
      if (layout.first <= kBlockCode && layout.second <= kBlockCode) continue;
      bool across = layout.first > kBlockCode;
      bool down = layout.second > kBlockCode;
      if (across) {
        first.first = ShiftSpan(first.first, a, c, true);
        last.first = ShiftSpan(last.first, a, c, false);
        if (first.first >= last.first) {
          // The remainder brings the code back to 0 to 3, below the limit for spans; 6 becomes 2,
          // for example.
          layout.first %= 4;
          across = false;
        }
      }
      if (down) {
        first.second = ShiftSpan(first.second, b, d, true);
        last.second = ShiftSpan(last.second, b, d, false);
        if (first.second >= last.second) {
          layout.second %= 4;
          down = false;
        }
      }
      if (!across && !down) {
        // With no span left in either direction the stored ends have no use and are cleared.
        first = last = Pair{};
      } else {
        // A span left in one direction only: the collapsed direction holds the cell itself,
        // so the remaining span still contains it.
        if (!across) first.first = last.first = col;
        // This also covers a span that ran only across from the start. If it stood in row 6 and
        // rows 2 and 3 go, its row ends become 4, its new row.
        if (!down) first.second = last.second = r;
      }
    }

  g.ptCurrent = {ShiftCellAfterDelete(g.ptCurrent.x, a, c, newColumns),
                 ShiftCellAfterDelete(g.ptCurrent.y, b, d, newRows)};
  g.ptAnchor = {ShiftCellAfterDelete(g.ptAnchor.x, a, c, newColumns), ShiftCellAfterDelete(g.ptAnchor.y, b, d, newRows)};
  g.ptRangeEnd = {ShiftCellAfterDelete(g.ptRangeEnd.x, a, c, newColumns),
                  ShiftCellAfterDelete(g.ptRangeEnd.y, b, d, newRows)};
  // Selected areas were expressed in old positions, so they are dropped instead of shifted.
  g.nSelMode = qvbb::kSelectCell;
  g.aExtraArea.clear();
  // The current cell may now be a different one with a shorter text, so positions within the old
  // text no longer hold.
  g.nCaret = g.nFirstChar = g.nTextSelStart = g.nTextSelEnd = 0;
}

// ---- sizes ----------------------------------------------------------------------------

qvbb::SizeQuery CQvbbDoc::GetSizes() const {
  const CQvbbData& d = report;
  qvbb::SizeQuery q;
  // After this check the upper limits of the clamps below are at least 0. The arrays are not
  // fitted here, so they must already have an entry for each row and column.
  if (d.nColNum <= 0 || d.nRowNum <= 0) return q;
  // In other selection modes only the current cell is measured, even when extra areas are
  // selected.
  qvbb::Rect r = d.nSelMode == qvbb::kSelectRange ? d.Selection().Range()
                                                   : qvbb::Rect{d.ptCurrent.x, d.ptCurrent.y, d.ptCurrent.x, d.ptCurrent.y};
  r.left = std::clamp(r.left, 0, d.nColNum - 1);
  r.right = std::clamp(r.right, 0, d.nColNum - 1);
  r.top = std::clamp(r.top, 0, d.nRowNum - 1);
  r.bottom = std::clamp(r.bottom, 0, d.nRowNum - 1);
  q.range = r;
  q.width = d.aColWidth[Sz(r.left)];
  q.height = d.aRowHeight[Sz(r.top)];
  // The leftmost column is the reference; a single differing column turns the flag off for good.
  // Heights work the same way from the top row.
  for (int c = r.left; c <= r.right; ++c) q.widthsEqual = q.widthsEqual && d.aColWidth[Sz(c)] == q.width;
  for (int row = r.top; row <= r.bottom; ++row) q.heightsEqual = q.heightsEqual && d.aRowHeight[Sz(row)] == q.height;
  return q;
}

// The sizes are stored exactly as given, and no undo step is recorded; a caller that wants one
// must copy both size arrays beforehand for BuildSizeChange.
void CQvbbDoc::SetSizes(const qvbb::Rect& range, int width, int height, bool applyWidths, bool applyHeights) {
  CQvbbData& d = report;
  d.FitArrays();
  if (applyHeights)
    for (int r = std::max(range.top, 0); r <= range.bottom && r < d.nRowNum; ++r) d.aRowHeight[Sz(r)] = height;
  if (applyWidths)
    for (int c = std::max(range.left, 0); c <= range.right && c < d.nColNum; ++c) d.aColWidth[Sz(c)] = width;
}

namespace {

// The stored size that shows as exactly `pixels` at the zoom (the smallest such), or the
// truncated quotient when none does. Truncating alone would show one pixel less than
// dragged for most sizes.
std::int32_t StoredFromPixels(int pixels, int zoom, double scale) {
  // The number of screen pixels that one stored unit takes up at this zoom.
  const double perUnit = zoom * scale * 0.01;
  if (perUnit <= 0 || pixels <= 0) return 0;
  // The cap keeps the rounded-up value within the range of a 32-bit integer when tiny scales meet
  // large pixel counts.
  const double quotient = std::min(pixels / perUnit, 2147483646.0);
  const auto shown = [&](std::int64_t stored) { return static_cast<std::int64_t>(stored * zoom * scale * 0.01); };
  // The small subtraction stops rounding noise from lifting an exact quotient to the next unit. At
  // 0.3 pixels per unit, 10 pixels give 33.33: 33 units would show 9 pixels, while 34 show 10.2,
  // cut to 10, so 34 is stored.
  const auto up = static_cast<std::int64_t>(std::ceil(quotient - 1e-9));
  if (shown(up) == pixels) return static_cast<std::int32_t>(up);
  // Reached when a unit is wider than a pixel and the wanted size falls between two units. At 1.4
  // pixels per unit, 3 pixels give 2.14; 3 units would show 4, so 2 is stored.
  return static_cast<std::int32_t>(quotient);
}

}  // namespace

void CQvbbDoc::SetColumnWidthFromPixels(int column, int pixels) {
  if (column < 0 || column >= report.nColNum) return;
  report.FitArrays();
  report.aColWidth[Sz(column)] = StoredFromPixels(pixels, qvbb::ClampScreenZoom(report.nScrFact), qvbb::kScreenScale);
}

void CQvbbDoc::SetRowHeightFromPixels(int row, int pixels) {
  if (row < 0 || row >= report.nRowNum) return;
  report.FitArrays();
  report.aRowHeight[Sz(row)] = StoredFromPixels(pixels, qvbb::ClampScreenZoom(report.nScrFact), qvbb::kScreenScale);
}

// A column of 0 or more selects column mode and `row` is ignored; only a negative column makes
// `row` count. The range check comes before the first write, so false means that nothing changed.
bool CQvbbDoc::ResizeSelected(int column, int row, int pixels) {
  const CQvbbData& d = report;
  if (d.nSelMode != qvbb::kSelectRange || !d.aExtraArea.empty()) return false;
  const qvbb::Rect block = d.Selection().Range();
  if (column >= 0) {
    if (column < block.left || column > block.right) return false;
    for (int c = block.left; c <= block.right; ++c) SetColumnWidthFromPixels(c, pixels);
  } else {
    if (row < block.top || row > block.bottom) return false;
    for (int r = block.top; r <= block.bottom; ++r) SetRowHeightFromPixels(r, pixels);
  }
  return true;
}

bool CQvbbDoc::DragBorder(bool rowBorder, int index, std::int64_t size) {
  CQvbbData& d = report;
  const int count = rowBorder ? d.nRowNum : d.nColNum;
  if (index < 0 || index >= count) return false;
  const qvbb::DeviceScale scale = qvbb::DeviceScale::Screen(d.nScrFact);
  const auto pixelsOf = [&](int i) { return rowBorder ? qvbb::RowPixels(d, i, scale) : qvbb::ColumnPixels(d, i, scale); };
  const auto setPixels = [&](int i, int px) {
    if (rowBorder)
      SetRowHeightFromPixels(i, px);
    else
      SetColumnWidthFromPixels(i, px);
  };
  // A border dropped where it already was changes nothing, not even the other rows or columns of a
  // selected block.
  if (size == pixelsOf(index)) return false;
  // Both arrays are copied although a drag changes only one, because BuildSizeChange compares the
  // two. The copies must be taken before the first resize.
  const auto widths = d.aColWidth;
  const auto heights = d.aRowHeight;
  int target = index;
  // Stays 0 when the border went before the start, so a selected block that holds the index closes
  // with it.
  int finalPixels = 0;
  if (size >= 0) {
    // The size is limited while still 64 bits wide, so that narrowing it to int cannot change its
    // value.
    finalPixels = static_cast<int>(std::min<std::int64_t>(size, 1 << 30));
    setPixels(index, finalPixels);
  } else {
    // The line stands before the cell's own start: it and the ones before it close until
    // the line falls inside one, which keeps what is left of it.
    std::int64_t remaining = size;
    // Dragging row 4 to -15 closes it. If row 3 has 20 pixels, the remainder is 5 and row 3 keeps
    // 5. If it has only 10, the remainder is -5, row 3 closes too, and a row 2 of 30 pixels keeps
    // 25.
    while (remaining < 0 && target >= 0) {
      setPixels(target, 0);
      --target;
      // The neighbour's size must be read before the next round sets it to 0.
      if (target >= 0) remaining += pixelsOf(target);
    }
    // The target is -1 when the border went past the start of the grid; everything up to the index
    // is then closed and no cell is left to take the remainder.
    if (target >= 0) setPixels(target, static_cast<int>(remaining));
  }
  (void)ResizeSelected(rowBorder ? -1 : index, rowBorder ? index : 0, finalPixels);
  CUndoStep step;
  // The comparison uses stored sizes, not pixels, so a drag that ends on the same stored values
  // leaves no step and keeps the redo side.
  if (!BuildSizeChange(widths, heights, step)) return false;
  // One step covers the dragged row or column, the ones closed before it and the selected block,
  // so a single undo restores them together.
  PushUndo(std::move(step), true, true, true);
  return true;
}
