// The two card views, window-free: the print-layout view over the grid view chain and
// the entry form's card side, and the print job of a card page.

#include "docframe/card_view.h"

#include <algorithm>

#include "docframe/card_frm_view.h"
#include "docframe/card_print_job.h"
#include "docframe/qv_doc.h"

namespace {

// The settings key of a view variant of a document kind.
int SettingsKey(int variant, const CQvDoc& document) { return variant + 10 * document.GetKind(); }

}  // namespace

// ---- CCardPrintJob ----------------------------------------------------------------------------

bool CCardPrintJob::OnPreparePrinting(qvprint::PrintInfo& info) { return page_.PreparePrintScale(info); }

void CCardPrintJob::OnBeginPrinting(const qvprint::PrintDevice& device) {
  // A device that reports no resolution in either direction leaves the page with the resolution it
  // already had.
  if (device.dpiX > 0 && device.dpiY > 0) page_.SetPrinterResolution(device.dpiX, device.dpiY);
}

void CCardPrintJob::OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo&) {
  docframe::DrawContext dc(painter, device.printing);
  dc.dpiX = device.dpiX;
  dc.dpiY = device.dpiY;
  dc.page = 1;
  // The clip covers the whole sheet from its top left corner, so the page's drawing is not cut to
  // a smaller update area.
  dc.clip = {0, 0, device.pageWidth, device.pageHeight};
  page_.Draw(dc, overlay_);
}

// ---- CQvCardView ------------------------------------------------------------------------------

CCardPage* CQvCardView::Page() const {
  // GetCardPage is virtual and not const, hence the cast that lets const methods such as
  // GetCardSize reach the page. Null means there is no document, and callers must test for it.
  CQvCardDoc* document = GetCardDocument();
  return document != nullptr ? &const_cast<CQvCardView*>(this)->GetCardPage(*document) : nullptr;
}

void CQvCardView::OnInitialUpdate() {
  m_bOverlayPrint = false;
  // The stored screen size must be known before the first layout.
  if (CQvCardDoc* document = GetCardDocument())
    GetCardPage(*document).LoadPageSettings(SettingsKey(m_nVariant, *document), document->GetTitleHeight(m_nVariant),
                                            document->GetCardTitle(m_nVariant));
  OnUpdate();
}

void CQvCardView::OnUpdate() {
  CQvCardDoc* document = GetCardDocument();
  if (document == nullptr) return;
  CCardPage& page = GetCardPage(*document);
  // The text is copied before SetTitle remakes the title, so the height is refreshed while the
  // current text survives. Stored settings are not read again here, which keeps values just
  // accepted in OnCardPageSetup.
  const std::string text = page.title.text;
  page.title.SetTitle(document->GetTitleHeight(m_nVariant), text);
  page.LayOut();
  // Comes after LayOut so that the host is told of the sizes once the page is arranged. A view
  // without a host skips it.
  if (GetHost()) GetHost()->ScrollSizesChanged(true);
}

void CQvCardView::OnDraw(docframe::DrawContext& dc) {
  if (CCardPage* page = Page()) page->Draw(dc, m_bOverlayPrint);
}

void CQvCardView::OnPrepareDC(docframe::DrawContext&, const qvprint::PrintInfo*) {}

bool CQvCardView::OnPreparePrinting(qvprint::PrintInfo& info) {
  docframe::HostWait wait(GetHost());
  // Cleared first, so that a missing page or a refusing printer leaves the result false; it turns
  // true only after the scale has been prepared.
  m_bLastPrintResult = false;
  CCardPage* page = Page();
  if (page == nullptr || !page->PreparePrintScale(info)) return false;
  m_bLastPrintResult = true;
  return true;
}

void CQvCardView::OnBeginPrinting(docframe::DrawContext& dc, qvprint::PrintInfo&) {
  if (CCardPage* page = Page(); page != nullptr && dc.dpiX > 0 && dc.dpiY > 0)
    page->SetPrinterResolution(dc.dpiX, dc.dpiY);
}

void CQvCardView::OnPrint(docframe::DrawContext& dc, qvprint::PrintInfo&) { OnDraw(dc); }

void CQvCardView::OnEndPrinting(docframe::DrawContext&, qvprint::PrintInfo&) {}

void CQvCardView::OnEndPrintPreview() {
  // Without this the window would go on drawing through OnDraw with the overlay flag that the
  // preview used.
  m_bOverlayPrint = false;
  if (GetHost()) GetHost()->RepaintAll();
}

bool CQvCardView::OnCardPageSetup() {
  CCardPage* page = Page();
  // RunPageSetup changes only the page's fields; the OnUpdate that follows an accepted setup makes
  // them visible.
  if (page == nullptr || !page->RunPageSetup()) return false;
  OnUpdate();
  return true;
}

qvdraw::Size CQvCardView::GetCardSize() const {
  const CCardPage* page = Page();
  if (page == nullptr) return {};
  // Negative page sizes are raised to 0, so the window does not get a negative scroll range.
  return {std::max(0, page->screenWidth), std::max(0, page->screenHeight)};
}

bool CQvCardView::IsGridEditCommand(int id) {
  switch (id) {
    case 43007:
    case 43401:
    case 43402:
    case 43403:
    case 43404:
    case 57634:
    case 57635:
    case 57636:
    case 57637:
    case 57640:
    case 57641:
    case 57642:
    case 57643:
    case 57644:
    // A card prints as one page: odd or even pages would print it or nothing.
    case 43412:
    case 43413:
      return true;
    default:
      return false;
  }
}

// ---- CQvCardFrmView ---------------------------------------------------------------------------

void CQvCardFrmView::OnInitialUpdate() {
  // No settings are loaded here, unlike in CQvCardView, because OnUpdate loads them on each call.
  m_bOverlayPrint = false;
  OnUpdate();
}

void CQvCardFrmView::OnUpdate() {
  if (m_pDocument == nullptr) return;
  CCardPage& page = GetCardPage(*m_pDocument);
  // Variant 1 of kind 7 gives key 1 + 10 x 7 = 71. Variants must stay below 10 to keep keys apart:
  // variant 10 of kind 7 would give 80, the key of variant 0 of kind 8.
  page.LoadPageSettings(SettingsKey(m_nVariant, *m_pDocument), m_pDocument->GetTitleHeight(m_nVariant),
                        m_pDocument->GetCardTitle(m_nVariant));
  page.LayOut();
  RepaintForm();
}

bool CQvCardFrmView::OnPageSetup() {
  if (m_pDocument == nullptr || !GetCardPage(*m_pDocument).RunPageSetup()) return false;
  // This reads the settings from the database again, so values stored by the prompt are the ones
  // the page ends up with.
  OnUpdate();
  return true;
}

qvprint::PrintOutcome CQvCardFrmView::Print(const qvprint::PrintRequest& request, bool overlay) {
  if (m_pDocument == nullptr) return qvprint::PrintOutcome::Cancelled;
  qvprint::PrintOutcome outcome = qvprint::PrintOutcome::Cancelled;
  {
    // Clears the overlay flag when the block ends, even if printing throws. It is declared before
    // the job because the job copies the flag when it is constructed.
    struct Flag {
      explicit Flag(bool& flag, bool on) : flag(flag) { flag = on; }
      ~Flag() { flag = false; }
      bool& flag;
    } flag(m_bOverlayPrint, overlay);
    CCardPrintJob job(GetCardPage(*m_pDocument), m_bOverlayPrint);
    outcome = job.Print(request);
  }
  // Runs after the block, when the flag is already cleared, so the form is laid out and repainted
  // as a full card whether or not the printing went through.
  OnUpdate();
  return outcome;
}
