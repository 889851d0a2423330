// The grid's editing operations whose full behaviour belongs to the editing engine:
// until it takes these over they do the least (nothing is copied, pasted or deleted).

#include <algorithm>

#include "docframe/module_api.h"
#include "foundation/numbers.h"

using docframe::DrawContext;
using docframe::RegionName;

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

bool CForthView::CopySelection() { return false; }

bool CForthView::CutSelection() { return false; }

void CForthView::PasteClipboard() {}

void CForthView::ScrollToCurrentCell() {
  if (m_region != RegionName::TEXT) return;
  const int rows = std::max(1, GetRowsPerPage(false));
  int top = m_nScrollTop;
  if (m_nRow < top) top = m_nRow;
  if (m_nRow >= top + rows) top = m_nRow - rows + 1;
  ScrollTo(top);
}

void CForthView::OnDelete() {
  m_bDeleting = true;
  m_bDeleting = false;
}

bool CForthView::OnPageSetup() { return false; }
