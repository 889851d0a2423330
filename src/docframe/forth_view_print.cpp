// Printing a grid view: the preparation that turns the print settings into printer scales
// and a page count, the page each printed sheet shows (every page, odd or even pages),
// and the print, preview and overlay commands.

#include <algorithm>

#include "docframe/forth_view.h"
#include "docframe/grid_print_job.h"
#include "foundation/interface_services.h"
#include "shell/qv_app.h"

using docframe::DrawContext;

namespace {

// Device units per 0.1 mm and per hundredth of an inch, from dots per inch.
constexpr double kUnitsPerTenthMm = 0.003937824;
constexpr double kUnitsPerHundredthInch = 0.01;

}  // namespace

bool CForthView::OnPreparePrinting(qvprint::PrintInfo& info) {
  docframe::HostWait wait(m_pHost);
  m_bLastPrintResult = false;
  // The printer is asked for the paper upright; the settings hold it as it is turned.
  const auto& page = m_printSettings.page;
  const bool landscape = m_printSettings.IsLandscape();
  qvprint::PrinterPageData request;
  request.paperWidth = page[landscape ? CFormPrintSettings::PageLength : CFormPrintSettings::PageWidth];
  request.paperLength = page[landscape ? CFormPrintSettings::PageWidth : CFormPrintSettings::PageLength];
  request.leftMargin = page[CFormPrintSettings::PageLeft];
  request.topMargin = page[CFormPrintSettings::PageTop];
  request.rightMargin = page[CFormPrintSettings::PageRight];
  request.bottomMargin = page[CFormPrintSettings::PageBottom];
  request.landscape = landscape;
  const bool prepared = HasApp() ? GetApp().PreparePrinter(request) : qvprint::PreparePrinter(request);
  if (!prepared) return false;
  m_dScaleX = request.page.dpiX * kUnitsPerTenthMm;
  m_dScaleY = request.page.dpiY * kUnitsPerTenthMm;
  m_dFontScale = request.page.dpiY * kUnitsPerHundredthInch;
  PreparePrintPages();
  const int pages = GetPageCount(true);
  if (pages <= 0) {
    ShowMessage("行距太大，或纸张太小！", MessageIcon::Error);
    return false;
  }
  info.minPage = 1;
  info.maxPage = pages;
  m_bLastPrintResult = true;
  return true;
}

void CForthView::OnBeginPrinting(DrawContext& dc, qvprint::PrintInfo&) {
  // The device drawn on decides: its resolution may differ from the one measured.
  if (dc.dpiX > 0) m_dScaleX = dc.dpiX * kUnitsPerTenthMm;
  if (dc.dpiY > 0) {
    m_dScaleY = dc.dpiY * kUnitsPerTenthMm;
    m_dFontScale = dc.dpiY * kUnitsPerHundredthInch;
  }
}

int CForthView::GetPrintedPage(const qvprint::PrintInfo& info) const {
  return docframe::OddEvenPage(info.currentPage, info.fromPage, info.toPage, m_nOddEvenMode);
}

void CForthView::OnPrepareDC(DrawContext& dc, const qvprint::PrintInfo* info) {
  if (!dc.IsPrinting()) {
    dc.scrollTop = m_nScrollTop;
    return;
  }
  if (info == nullptr) return;
  dc.page = std::max(1, GetPrintedPage(*info));
  dc.scrollTop = docframe::ClampLength(static_cast<long long>(dc.page - 1) * std::max(0, GetRowsPerPage(true)));
}

void CForthView::OnPrint(DrawContext& dc, qvprint::PrintInfo&) { OnDraw(dc); }

void CForthView::OnEndPrinting(DrawContext&, qvprint::PrintInfo&) {}

void CForthView::OnFilePrint() {
  qvprint::PrintRequest request;
  request.target = m_bDirectPrint ? qvprint::PrintTarget::Direct : qvprint::PrintTarget::Dialog;
  m_bLastPrintResult = docframe::PrintView(*this, request) == qvprint::PrintOutcome::Printed;
  if (m_pHost) m_pHost->RepaintAll();
}

void CForthView::OnFilePrintDirect() {
  const bool direct = m_bDirectPrint;
  m_bDirectPrint = true;
  OnFilePrint();
  m_bDirectPrint = direct;
}

void CForthView::OnFilePrintPreview() {
  qvprint::PrintRequest request;
  request.target = qvprint::PrintTarget::Preview;
  m_bLastPrintResult = docframe::PrintView(*this, request) == qvprint::PrintOutcome::Printed;
  OnEndPrintPreview();
}

void CForthView::OnOverlayPrint() {
  struct Overlay {
    explicit Overlay(bool& flag) : flag(flag) { flag = true; }
    ~Overlay() { flag = false; }
    bool& flag;
  };
  {
    Overlay overlay(m_bOverlayPrint);
    OnFilePrint();
  }
  if (m_pHost) m_pHost->RepaintAll();
}

void CForthView::OnOverlayPreview() {
  m_bOverlayPrint = true;
  OnFilePrintPreview();
}

void CForthView::OnPrintOddPages() { m_nOddEvenMode = m_nOddEvenMode == 1 ? 0 : 1; }

void CForthView::OnPrintEvenPages() { m_nOddEvenMode = m_nOddEvenMode == 2 ? 0 : 2; }
