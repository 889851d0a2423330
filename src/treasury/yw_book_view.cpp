/*
 * Fills the ledger's head notes from its document and draws the numeric body cells itself, leaving
 * everything else to the grid.
 */
#include "treasury/yw_book_view.h"

#include "treasury/yw_book_doc.h"

CYwBookDoc* CYwBookView::GetBookDocument() const { return dynamic_cast<CYwBookDoc*>(GetDocument()); }

void CYwBookView::GetHeadNoteValue(CFormHeadNote& note) {
  CYwBookDoc* doc = GetBookDocument();
  if (doc == nullptr) return;
  if (note.sNote == "科目")
    note.sWords = doc->HeadText(0);
  else if (note.sNote == "单位")
    note.sWords = doc->HeadText(1);
}

bool CYwBookView::CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) {
  CYwBookDoc* doc = GetBookDocument();
  if (doc == nullptr || region != docframe::RegionName::TEXT) return false;
  const CColumnFormat* format = doc->DisplayedFormat(col);
  if (format == nullptr || !format->IsNumber()) return false;
  // Draws the document's text unchanged; returning true tells the grid the cell is done, while
  // false above leaves it to the grid.
  DrawFormattedAligned(row, col, dc, doc->CellText(row, col), format->alignment, region, 0);
  return true;
}
