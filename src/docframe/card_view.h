#pragma once
// CQvCardView, the print-layout card view.
//
// The conventions stated at the head of docframe/module_api.h hold for every entry below.

#include "docframe/card_doc.h"
#include "docframe/card_page.h"
#include "docframe/draw_context.h"
#include "docframe/forth_view.h"
#include "foundation/draw/draw_types.h"
#include "foundation/printing/print_job.h"

/// The print-layout card view: a CForthView that draws the card page (no caret, no cell
/// editing). m_nVariant (0 unless a module view sets another) keys the page settings
/// (variant + 10 x kind) and is passed to the document's title operations.
///
/// It draws the page at the page's screen size (the card does not follow the window;
/// the window scrolls it), keeps the chain's print, preview and overlay commands (one
/// page each) and answers none of the grid's editing: the window sends it no keys or
/// clicks, and the grid editing commands are disabled (IsGridEditCommand).
class CQvCardView : public CForthView {
 public:
  /// The page the view draws. Base: the document's CardPage(). Caller: every update.
  virtual CCardPage& GetCardPage(CQvCardDoc& document);
  [[nodiscard]] CQvCardDoc* GetCardDocument() const;

  /// Overlay flag cleared, the stored settings (key = variant + 10 x kind) loaded with
  /// the document's title height and title, then OnUpdate lays the page out.
  void OnInitialUpdate() override;
  /// The title cell made again (the document's title height, its current text), the page
  /// laid out, the scroll sizes set to the page's screen size, the window repainted.
  void OnUpdate() override;
  /// The card page with the overlay flag.
  void OnDraw(docframe::DrawContext& dc) override;
  /// Nothing: the window places the page itself.
  void OnPrepareDC(docframe::DrawContext& dc, const qvprint::PrintInfo* info) override;
  /// The wait box while CCardPage::PreparePrintScale runs; false stops the printing.
  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  /// The device's resolution decides the print scales.
  void OnBeginPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info) override;
  void OnPrint(docframe::DrawContext& dc, qvprint::PrintInfo& info) override;
  void OnEndPrinting(docframe::DrawContext& dc, qvprint::PrintInfo& info) override;
  /// Overlay flag cleared, the window repainted.
  void OnEndPrintPreview() override;
  /// Page setup (57605): CCardPage::RunPageSetup, on OK OnUpdate; true when accepted.
  bool OnCardPageSetup();
  /// The page's screen size (what the window scrolls over); (0, 0) without a document.
  [[nodiscard]] qvdraw::Size GetCardSize() const;
  /// The grid editing commands a card view shows disabled and ignores (43007, 43401 to
  /// 43404, 57634 to 57637, 57640 to 57644), and odd/even page printing (43412, 43413).
  [[nodiscard]] static bool IsGridEditCommand(int id);

  int m_nVariant = 0;

 private:
  [[nodiscard]] CCardPage* Page() const;
};
