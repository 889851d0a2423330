#pragma once
// The window of a print-layout card view (CQvCardView) inside a table-document frame: a
// scroll area over the card page at the page's screen size (the card does not follow the
// window). It paints the page, scrolls it in pixels and sends the view no keys or clicks
// (no caret, no cell editing); the context menu is the document's
// (CQvCardDoc::ShowListContextMenu). The frame's print, preview and overlay commands go
// through CGridWidget::RunCommand to the view; RunCardCommand answers page setup, the
// calculator and the disabled grid editing commands.

#include "docframe/card_view.h"
#include "docframe/gui/grid_widget.h"

class CCardViewWidget : public CGridWidget {
  Q_OBJECT

 public:
  /// Shows the view; the caller runs the view's OnInitialUpdate afterwards.
  explicit CCardViewWidget(CQvCardView* view, QWidget* parent = nullptr);

  [[nodiscard]] CQvCardView* CardView() const { return View() != nullptr ? card_ : nullptr; }

  /// 57605 page setup (CQvCardView::OnCardPageSetup), 43002 the calculator, and the grid
  /// editing commands (nothing happens); false for any other command.
  bool RunCardCommand(int id);
  /// Whether RunCardCommand takes the command.
  [[nodiscard]] static bool TakesCardCommand(int id);

  // docframe::ViewHost
  void ScrollSizesChanged(bool repaint) override;
  void RepaintTotals() override { RepaintAll(); }
  void RepaintBodyCell(int, int) override { RepaintAll(); }
  void RevealX(int, int) override {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  CQvCardView* card_;
};

namespace docframe {
/// Shows a command list as a context menu at a global point; the chosen command, 0 when
/// none (an empty list shows nothing).
int ExecCommandMenu(const CommandList& items, const QPoint& globalPos, QWidget* parent);
/// The calculator of the program (its result is not written anywhere).
void RunCardCalculator(QWidget* parent);
}  // namespace docframe
