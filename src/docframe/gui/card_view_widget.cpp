/*
 * Turns the grid widget into a plain scrolling window for a card. The scroll bars count pixels of
 * the card, ScrollSizesChanged sets their ranges, and paintEvent shifts the drawing by their
 * values. The event handlers call QAbstractScrollArea directly and so pass over CGridWidget's
 * handling. A menu choice goes to the document first, and one it does not handle leaves as the
 * commandSent signal. The menu and calculator helpers serve the card form widget as well.
 */
#include "docframe/gui/card_view_widget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <exception>

#include "docframe/gui/card_page_setup_dlg.h"
#include "ui/calc_dlg.h"
#include "ui/guarded.h"

namespace {
constexpr int kPageSetupCommand = 57605;
constexpr int kCalculatorCommand = 43002;
}  // namespace

namespace docframe {

int ExecCommandMenu(const CommandList& items, const QPoint& globalPos, QWidget* parent) {
  if (items.Empty()) return 0;
  QMenu menu(parent);
  for (const CommandItem& item : items.Items()) {
    // An id of 0 cannot be offered as a choice, since 0 is also the result for a menu closed
    // without one; such an item becomes a separator.
    if (item.separator || item.id == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    action->setData(item.id);
    action->setEnabled(item.enabled);
    // Only a checked item is made checkable, so the others appear as ordinary entries and not as
    // unticked boxes.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
  }
  const QAction* chosen = menu.exec(globalPos);
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

void RunCardCalculator(QWidget* parent) {
  CCalcDlg calculator(false, std::string(), parent);
  calculator.exec();
}

}  // namespace docframe

CCardViewWidget::CCardViewWidget(CQvCardView* view, QWidget* parent) : CGridWidget(view, parent), card_(view) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The card takes no typed text. inputMethodQuery below also answers that input methods are
  // disabled, and inputMethodEvent swallows any event that still arrives.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setCursor(Qt::ArrowCursor);
  docframe::InstallCardPageSetupDialog();
}

bool CCardViewWidget::TakesCardCommand(int id) {
  return id == kPageSetupCommand || id == kCalculatorCommand || CQvCardView::IsGridEditCommand(id);
}

bool CCardViewWidget::RunCardCommand(int id) {
  CQvCardView* view = CardView();
  if (view == nullptr || !TakesCardCommand(id)) return false;
  if (id == kPageSetupCommand) {
    qvui::Guarded([view] { (void)view->OnCardPageSetup(); });
    return true;
  }
  if (id == kCalculatorCommand) {
    docframe::RunCardCalculator(this);
    return true;
  }
  // After the two cases above only a grid edit command can remain, so this returns true: the
  // command is claimed, but nothing is run for it.
  return CQvCardView::IsGridEditCommand(id);
}

void CCardViewWidget::ScrollSizesChanged(bool repaint) {
  CQvCardView* view = CardView();
  if (view == nullptr) return;
  const qvdraw::Size size = view->GetCardSize();
  const QSize shown = viewport()->size();
  // The range is the part that does not fit: a card 800 pixels wide in a 600 pixel viewport
  // scrolls from 0 to 200. A card that fits gives 0, and the bar then hides under the as-needed
  // policy.
  horizontalScrollBar()->setRange(0, std::max(0, size.width - shown.width()));
  horizontalScrollBar()->setPageStep(std::max(1, shown.width()));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, size.height - shown.height()));
  verticalScrollBar()->setPageStep(std::max(1, shown.height()));
  verticalScrollBar()->setSingleStep(20);
  if (repaint) viewport()->update();
}

void CCardViewWidget::paintEvent(QPaintEvent* event) {
  QPainter qpainter(viewport());
  // The fill must come before the translate below, because event->rect() is in viewport
  // coordinates.
  qpainter.fillRect(event->rect(), Qt::white);
  CQvCardView* view = CardView();
  if (view == nullptr) return;
  const int dx = horizontalScrollBar()->value();
  const int dy = verticalScrollBar()->value();
  qpainter.translate(-dx, -dy);
  qvui::QtPainter painter(qpainter);
  docframe::DrawContext dc(painter, false);
  dc.scrollX = dx;
  dc.dpiX = viewport()->logicalDpiX();
  dc.dpiY = viewport()->logicalDpiY();
  const QRect area = event->rect();
  // The clip is moved into card coordinates to match the translated painter. QRect::right() and
  // bottom() are inclusive, hence the + 1: with dx = 30, an area covering x 0 to 99 becomes 30 to
  // 130, the right edge exclusive.
  dc.clip = {area.left() + dx, area.top() + dy, area.right() + 1 + dx, area.bottom() + 1 + dy};
  // A failure is logged and not shown, since a message box over the window could cause another
  // paint and with it the same failure again.
  try {
    view->OnPrepareDC(dc, nullptr);
    view->OnDraw(dc);
  } catch (const std::exception& e) {
    qWarning("card paint: %s", e.what());
  }
}

void CCardViewWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The card keeps its size: the layout again, the scroll ranges for the new window.
  if (CQvCardView* view = CardView()) qvui::Guarded([view] { view->OnUpdate(); });
}

// The whole viewport is redrawn and no pixels are moved, as paintEvent reads the scroll positions
// afresh each time.
void CCardViewWidget::scrollContentsBy(int, int) { viewport()->update(); }

void CCardViewWidget::wheelEvent(QWheelEvent* event) { QAbstractScrollArea::wheelEvent(event); }

void CCardViewWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  QAbstractScrollArea::mousePressEvent(event);
}

void CCardViewWidget::mouseMoveEvent(QMouseEvent* event) {
  viewport()->setCursor(Qt::ArrowCursor);
  QAbstractScrollArea::mouseMoveEvent(event);
}

void CCardViewWidget::mouseReleaseEvent(QMouseEvent* event) { QAbstractScrollArea::mouseReleaseEvent(event); }

void CCardViewWidget::mouseDoubleClickEvent(QMouseEvent* event) { QAbstractScrollArea::mouseDoubleClickEvent(event); }

void CCardViewWidget::contextMenuEvent(QContextMenuEvent* event) {
  CQvCardView* view = CardView();
  // Without a view or its document there is nothing to fill the menu, so the event ends here.
  CQvCardDoc* document = view != nullptr ? view->GetCardDocument() : nullptr;
  if (document == nullptr) return;
  docframe::CommandList menu;
  const QPoint at = event->globalPos();
  qvui::Guarded([document, &menu, at] { document->ShowListContextMenu(menu, at.x(), at.y()); });
  const int chosen = docframe::ExecCommandMenu(menu, at, this);
  if (chosen == 0) return;
  // A command that failed (its message shown) goes no further.
  bool handled = false;
  if (!qvui::Guarded([document, chosen, &handled] { handled = document->OnCommand(chosen); })) handled = true;
  if (!handled) emit commandSent(chosen);
}

void CCardViewWidget::keyPressEvent(QKeyEvent* event) {
  // Only Shift, Ctrl and Alt block the F12 shortcut; other modifier flags, such as the keypad's,
  // are ignored.
  const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (event->key() == Qt::Key_F12 && plain) {
    docframe::RunCardCalculator(this);
    event->accept();
    return;
  }
  // Arrows and page keys scroll the card; everything else does nothing here.
  QAbstractScrollArea::keyPressEvent(event);
}

void CCardViewWidget::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

QVariant CCardViewWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return false;
  return QAbstractScrollArea::inputMethodQuery(query);
}

void CCardViewWidget::focusInEvent(QFocusEvent* event) { QAbstractScrollArea::focusInEvent(event); }

void CCardViewWidget::focusOutEvent(QFocusEvent* event) { QAbstractScrollArea::focusOutEvent(event); }

// Goes past CGridWidget like the handlers above; calling the direct base here would bring back
// whatever the grid does with events before they reach those handlers.
bool CCardViewWidget::event(QEvent* event) { return QAbstractScrollArea::event(event); }
