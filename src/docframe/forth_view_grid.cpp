// The view's row append of a filled last row.

#include <algorithm>

#include "docframe/forth_view.h"
#include "foundation/numbers.h"

using docframe::RegionName;

// Adds one body row once the row at m_nRow holds a nonzero NUMBER cell or a nonempty STRING cell;
// the scan ends at the first such cell, and the scroll sizes follow the new count.
void CForthView::AppendRowIfFilled() {
  if (!CanAddRows() || !m_bEditable) return;
  bool filled = false;
  for (int col = 0; col < m_nColumns && !filled; ++col) {
    docframe::CellInfo info;
    GetCellInfo(m_nRow, col, RegionName::TEXT, info);
    if (info.type.find("NUMBER") != std::string::npos)
      filled = SignOf(TextToDouble(info.text)) != 0;
    else if (info.type.find("STRING") != std::string::npos)
      filled = !info.text.empty();
  }
  if (!filled) return;
  AppendRows(1);
  ++m_nBodyRows;
  UpdateScrollSizes(true);
}
