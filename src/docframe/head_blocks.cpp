/*
 * Maps stored column-head blocks onto the columns that show at the moment. NumberHeadPlaces stamps
 * each column with its position, and HeadBlocksOverShownColumns later compares those stamps with
 * the present positions, so stamping again after visibility changed would lose the link to the
 * stored blocks.
 */
#include "docframe/head_blocks.h"

#include <algorithm>
#include <map>

namespace docframe {

void NumberHeadPlaces(CFormDefinition& definition) {
  int place = 0;
  for (CFormColumn& column : definition.columns) column.nHeadPlace = column.IsDisplayed() ? ++place : 0;
}

std::vector<CFormTopWord> HeadBlocksOverShownColumns(const CFormDefinition& definition) {
  // Where each head place's column shows now (0: hidden), and the shown columns that have
  // no place in the blocks.
  std::map<int, int> shownAt;
  std::vector<int> unplaced;  // indexes into columns
  bool asStored = true;
  int position = 0;
  for (std::size_t i = 0; i < definition.columns.size(); ++i) {
    const CFormColumn& column = definition.columns[i];
    const int now = column.IsDisplayed() ? ++position : 0;
    if (column.nHeadPlace > 0) shownAt[column.nHeadPlace] = now;
    if (now > 0 && column.nHeadPlace <= 0) unplaced.push_back(static_cast<int>(i));
    if (column.nHeadPlace != now) asStored = false;
  }
  if (asStored) return definition.topWords;

  std::vector<CFormTopWord> blocks;
  for (const CFormTopWord& stored : definition.topWords) {
    const int from = std::min(stored.nCol1, stored.nCol2);
    const int to = std::max(stored.nCol1, stored.nCol2);
    int first = 0;
    int last = 0;
    // With places 1 to 4 and place 2 now hidden, shownAt holds 1:1, 2:0, 3:2, 4:3, so a block over
    // 2 to 4 becomes 2 to 3. Zero in first means that no shown column was found yet.
    for (auto it = shownAt.lower_bound(from); it != shownAt.end() && it->first <= to; ++it) {
      if (it->second <= 0) continue;
      first = first == 0 ? it->second : std::min(first, it->second);
      last = std::max(last, it->second);
    }
    if (first == 0) continue;  // every column of the block hides
    CFormTopWord block = stored;
    block.nCol1 = first;
    block.nCol2 = last;
    blocks.push_back(std::move(block));
  }

  const int rows = definition.nTopNum;
  for (int index : unplaced) {
    const CFormColumn& column = definition.columns[static_cast<std::size_t>(index)];
    // The column's position now.
    int at = 0;
    for (int i = 0; i <= index; ++i)
      if (definition.columns[static_cast<std::size_t>(i)].IsDisplayed()) ++at;
    // Head rows count from 1, so slot 0 stays unused; the clamp keeps the size valid for a
    // negative row count.
    std::vector<bool> covered(static_cast<std::size_t>(std::max(rows, 0)) + 1, false);
    for (const CFormTopWord& block : blocks) {
      if (at < block.nCol1 || at > block.nCol2) continue;
      for (int r = std::max(1, std::min(block.nRow1, block.nRow2)); r <= std::min(rows, std::max(block.nRow1, block.nRow2));
           ++r)
        covered[static_cast<std::size_t>(r)] = true;
    }
    int top = 1;
    while (top <= rows && covered[static_cast<std::size_t>(top)]) ++top;
    // No free row is left, or the form has no head rows at all, so the column gets no block.
    if (top > rows) continue;
    // The run ends before the next covered row: with three rows and only row 2 covered, the block
    // takes row 1 alone.
    int bottom = top;
    while (bottom < rows && !covered[static_cast<std::size_t>(bottom + 1)]) ++bottom;
    blocks.emplace_back(at, top, at, bottom, column.ParseSpec().caption);
  }
  return blocks;
}

}  // namespace docframe
