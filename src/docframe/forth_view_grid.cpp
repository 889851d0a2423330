// Layout, painting, printing and editing of the grid. Until the grid engine takes these
// over they do the least: nothing is laid out (no row fits a page, every position is 0),
// nothing is drawn, nothing is copied or printed.

#include "docframe/module_api.h"

using docframe::DrawContext;
using docframe::RegionName;

int CForthView::GetRowsPerPage(bool) { return 0; }

int CForthView::GetColumnX(int, bool, RegionName, int, bool) { return 0; }

int CForthView::GetColumnLineX(int, bool, RegionName, int) { return 0; }

int CForthView::GetRowY(int, const DrawContext*, RegionName) { return 0; }

void CForthView::DrawBody(DrawContext&) {}

void CForthView::DrawGridLines(DrawContext&) {}

void CForthView::DrawCellText(int, DrawContext&, const std::string&, std::string_view, RegionName) {}

void CForthView::DrawFormattedText(int, int, DrawContext&, const std::string&, std::string_view, RegionName, int) {}

void CForthView::AppendRowIfFilled() {}

bool CForthView::CopySelection() { return false; }

bool CForthView::CutSelection() { return false; }

void CForthView::PasteClipboard() {}

void CForthView::DrawFormHeadings(DrawContext&) {}

void CForthView::DrawPageExtras(DrawContext& dc) {
  if (m_nFormFootRows > 0) DrawTotalsFrame(dc);
  if (m_bOwnDefinition && GetRowsPerPage(dc.IsPrinting()) > 0) {
    DrawTextAligned(0, dc, m_definition.sFna, "MID", RegionName::TOPIC);
    DrawHeadBlock(dc);
  }
}

void CForthView::ExpandNoteMacros(DrawContext&, CFormHeadNote&) {}

void CForthView::FormatPageNumber(DrawContext&, CFormHeadNote& note) { note.sWords.clear(); }

void CForthView::DrawHeadBlock(DrawContext&) {}

void CForthView::DrawTotalsColumnLines(DrawContext&) {}

void CForthView::DrawFootColumnLines(int, DrawContext&) {}

void CForthView::DrawTotalsCaption(DrawContext&) {}

void CForthView::DrawTotals(DrawContext&) {}

void CForthView::DrawTotalValues(int, int, const docframe::Row&, DrawContext&) {}

void CForthView::OnDraw(DrawContext&) {}

bool CForthView::OnPreparePrinting(qvprint::PrintInfo&) {
  m_bLastPrintResult = false;
  return m_bLastPrintResult;
}

void CForthView::OnBeginPrinting(DrawContext&, qvprint::PrintInfo&) {}

void CForthView::OnPrint(DrawContext& dc, qvprint::PrintInfo&) { OnDraw(dc); }

void CForthView::OnEndPrinting(DrawContext&, qvprint::PrintInfo&) {}

void CForthView::ScrollToCurrentCell() {}

void CForthView::OnFilePrint() {}

void CForthView::OnOverlayPrint() {
  m_bOverlayPrint = true;
  OnFilePrint();
  m_bOverlayPrint = false;
  if (m_pHost) m_pHost->RepaintAll();
}

void CForthView::OnOverlayPreview() {}

void CForthView::OnDelete() {
  m_bDeleting = true;
  m_bDeleting = false;
}

bool CForthView::OnPageSetup() { return false; }
