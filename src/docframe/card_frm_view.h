#pragma once
// CQvCardFrmView, the window-free part of the card entry form, and the controls it places
// over card cells.
//
// The conventions stated at the head of docframe/module_api.h hold for every entry below.

#include "docframe/card_doc.h"
#include "docframe/card_page.h"
#include "foundation/draw/draw_types.h"
#include "foundation/printing/print_job.h"

namespace docframe {
/// A control a card entry form places over a card cell (the window side adapts its
/// widgets); rectangles in the form's pixels.
class CardControl {
 public:
  virtual ~CardControl() = default;
  [[nodiscard]] virtual qvdraw::Rect Geometry() const = 0;
  virtual void SetGeometry(const qvdraw::Rect& rect) = 0;
};
}  // namespace docframe

/// The entry-form card view, window-free part: module views derive from the form widget
/// built on it, create their own editors and place them over the card's cells.
class CQvCardFrmView {
 public:
  CQvCardFrmView() = default;
  virtual ~CQvCardFrmView() = default;

  /// The page the form draws. Base: the document's CardPage(). Caller: every update.
  virtual CCardPage& GetCardPage(CQvCardDoc& document);
  /// Moves the control so its top-left corner is at (dx, dy) of the form, keeping its size.
  void OffsetControl(docframe::CardControl& control, int dx, int dy) const;
  /// Places the control over a cell (its screen rectangle from the page): left edge at the
  /// cell's left + xOffset (which may be negative), centred vertically; with stretch its
  /// width becomes the cell's width - 2 x xOffset, else it keeps its width. Nothing
  /// without a document or for a cell that does not exist.
  void AlignControlToCell(docframe::CardControl& control, int cell, int xOffset, bool stretch);

  [[nodiscard]] CQvCardDoc* GetCardDocument() const { return m_pDocument; }
  void SetCardDocument(CQvCardDoc* document) { m_pDocument = document; }

  /// Overlay flag cleared, then OnUpdate.
  void OnInitialUpdate();
  /// The stored settings loaded again (key = variant + 10 x kind, the document's title
  /// height and title) and the page laid out; then RepaintForm. Nothing without a document.
  virtual void OnUpdate();
  /// The window repaints the form and resizes it to the page's screen size. Base: nothing.
  virtual void RepaintForm() {}
  /// Page setup (57605): CCardPage::RunPageSetup, on OK OnUpdate; true when accepted.
  bool OnPageSetup();
  /// Prints the page as one page on the request's output (overlay: only the data, the
  /// flag set while it runs), then OnUpdate.
  qvprint::PrintOutcome Print(const qvprint::PrintRequest& request, bool overlay);

  int m_nVariant = 0;
  bool m_bOverlayPrint = false;

 private:
  CQvCardDoc* m_pDocument = nullptr;
};
