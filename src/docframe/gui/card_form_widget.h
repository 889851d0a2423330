#pragma once
// The entry-form card view as a window: a scroll area over a form of the card page's
// screen size, on which the card is drawn in the form's background colour (the palette's
// window colour, so the opaque cell texts match it) and a module's editors sit over the
// cells. A module view derives from it, creates its editors as children of Form() and
// places them in OnUpdate with AlignControlToCell / OffsetControl (after calling the
// base). The frame that holds it sends its commands to RunCommand.

#include <QScrollArea>

#include "docframe/card_doc.h"
#include "docframe/card_frm_view.h"

class CQvCardFrmWidget : public QScrollArea, public CQvCardFrmView {
  Q_OBJECT

 public:
  /// Shows the document's card; the caller runs OnInitialUpdate afterwards.
  explicit CQvCardFrmWidget(CQvCardDoc* document, QWidget* parent = nullptr);

  /// The form the card is drawn on: the parent of the module's editors.
  [[nodiscard]] QWidget* Form() const;

  using CQvCardFrmView::AlignControlToCell;
  using CQvCardFrmView::OffsetControl;
  /// CQvCardFrmView::AlignControlToCell for a widget on the form.
  void AlignControlToCell(QWidget* control, int cell, int xOffset, bool stretch);
  /// CQvCardFrmView::OffsetControl for a widget on the form.
  void OffsetControl(QWidget* control, int dx, int dy) const;

  /// 57605 page setup, 43002 the calculator, 57607 print (57608 without the dialog),
  /// 57609 preview, 43400 overlay print, 43408 overlay preview (each print through
  /// PrintCard, an exception shown); false for any other.
  bool RunCommand(int id);
  /// Prints the card for RunCommand. Base: Print. A form whose editors hold values the
  /// screen card leaves empty lays the card out for printing around Print.
  virtual qvprint::PrintOutcome PrintCard(const qvprint::PrintRequest& request, bool overlay);

  /// The form resized to the page's screen size and repainted.
  void RepaintForm() override;
  /// The colour behind the card on the screen.
  [[nodiscard]] QvColor BackgroundColor() const;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class CardForm;
  CardForm* form_;
};
