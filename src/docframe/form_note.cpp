/*
 * Fills column-head blocks and note fields from single values, for their constructors and for
 * reuse of an existing object, and compares blocks by the area they cover. The values are stored
 * as given, without any range check.
 */
#include "docframe/form_note.h"

#include <algorithm>
#include <array>

void CFormTopWord::Set(int col1, int row1, int col2, int row2, std::string words) {
  nCol1 = col1;
  nRow1 = row1;
  nCol2 = col2;
  nRow2 = row2;
  sWords = std::move(words);
}

bool CFormTopWord::operator==(const CFormTopWord& other) const {
  // Compared as rectangles: the corners may be given in either order.
  auto norm = [](const CFormTopWord& w) {
    // Corners (3,2) and (1,1) become 1, 1, 3, 2, the same as when they are given as (1,1) and
    // (3,2).
    return std::array<int, 4>{std::min(w.nCol1, w.nCol2), std::min(w.nRow1, w.nRow2), std::max(w.nCol1, w.nCol2),
                              std::max(w.nRow1, w.nRow2)};
  };
  return norm(*this) == norm(other) && sWords == other.sWords;
}

void CFormHeadNote::Set(int isTail, int row, int colPecent, int isUse, int isSystem, std::string note,
                        std::string words) {
  bIsTail = isTail;
  nRow = row;
  nColPecent = colPecent;
  bIsUse = isUse;
  bIsSystem = isSystem;
  sNote = std::move(note);
  sWords = std::move(words);
}
