#include "docframe/gui/grid_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtGlobal>
#include <exception>
#include <functional>

#include "ui/guarded.h"
#include "ui/wait_box.h"

using docframe::RegionName;

CGridWidget::CGridWidget(CForthView* view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view), measure_(viewport()) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  if (view_) view_->SetHost(this);
}

CGridWidget::~CGridWidget() {
  if (view_ && view_->GetHost() == this) {
    view_->FreeGridState();
    view_->SetHost(nullptr);
  }
}

bool CGridWidget::RunCommand(int id) {
  if (!view_) return false;
  CForthView* view = view_;
  std::function<void()> command;
  switch (id) {
    case qvprint::kPrintCommand: command = [view] { view->OnFilePrint(); }; break;
    case qvprint::kPrintDirectCommand: command = [view] { view->OnFilePrintDirect(); }; break;
    case 57609: command = [view] { view->OnFilePrintPreview(); }; break;
    case 43400: command = [view] { view->OnOverlayPrint(); }; break;
    case 43408: command = [view] { view->OnOverlayPreview(); }; break;
    case 43412: command = [view] { view->OnPrintOddPages(); }; break;
    case 43413: command = [view] { view->OnPrintEvenPages(); }; break;
    default: return false;
  }
  (void)qvui::Guarded(command);
  return true;
}

// ---- the view's window ------------------------------------------------------------------------

QRect CGridWidget::ToViewport(const qvdraw::Rect& rect) const {
  const int dx = horizontalScrollBar()->value();
  return QRect(QPoint(rect.left - dx, rect.top), QPoint(rect.right - dx, rect.bottom)).adjusted(-2, -2, 2, 2);
}

void CGridWidget::RepaintAll() { viewport()->update(); }

void CGridWidget::RepaintTotals() {
  if (!view_) return;
  const int top = view_->GetRowLineY(0, nullptr, RegionName::FORMFOOT);
  const int bottom = view_->GetRowLineY(view_->FormFootRows(), nullptr, RegionName::FORMFOOT);
  viewport()->update(QRect(0, top - 2, viewport()->width(), bottom - top + 5));
}

void CGridWidget::RepaintBodyCell(int row, int col) {
  if (!view_) return;
  viewport()->update(ToViewport(view_->GetCellRect(row, col, RegionName::TEXT, nullptr)));
}

void CGridWidget::ScrollSizesChanged(bool repaint) {
  if (!view_) return;
  syncing_ = true;
  const int rows = view_->GetRowsPerPage(false);
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, rows > 0 ? view_->GetScrollLimit() : 0);
  vertical->setPageStep(std::max(rows, 1));
  vertical->setSingleStep(1);
  vertical->setValue(view_->GetScrollTop(nullptr));
  const int width = viewport()->width();
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, view_->GetPageSize(false).width - width));
  horizontal->setPageStep(std::max(1, width / 4));
  horizontal->setSingleStep(std::max(1, width * 3 / 4));
  syncing_ = false;
  if (repaint) viewport()->update();
}

void CGridWidget::SendCommand(int id) { emit commandSent(id); }

std::optional<docframe::ClientArea> CGridWidget::GetClientArea() const {
  const QRect inside = contentsRect();
  if (inside.width() <= 0 || inside.height() <= 0) return std::nullopt;
  docframe::ClientArea area;
  area.width = inside.width();
  area.height = inside.height();
  area.vScrollWidth = verticalScrollBar()->sizeHint().width();
  area.hScrollHeight = horizontalScrollBar()->sizeHint().height();
  return area;
}

void CGridWidget::ShowWait(bool show) {
  if (show && !wait_)
    wait_ = std::make_unique<CWaitBox>();
  else if (!show)
    wait_.reset();
}

// ---- events -----------------------------------------------------------------------------------

void CGridWidget::paintEvent(QPaintEvent* event) {
  QPainter qpainter(viewport());
  qpainter.fillRect(event->rect(), Qt::white);
  if (!view_) return;
  const int dx = horizontalScrollBar()->value();
  qpainter.translate(-dx, 0);
  qvui::QtPainter painter(qpainter);
  docframe::DrawContext dc(painter, false);
  dc.scrollX = dx;
  dc.dpiX = viewport()->logicalDpiX();
  dc.dpiY = viewport()->logicalDpiY();
  const QRect area = event->rect();
  dc.clip = {area.left() + dx, area.top(), area.right() + 1 + dx, area.bottom() + 1};
  try {
    view_->OnPrepareDC(dc, nullptr);
    view_->OnDraw(dc);
  } catch (const std::exception& e) {
    // A message box from inside a paint would come back with every repaint.
    qWarning("grid paint: %s", e.what());
  }
}

void CGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (view_) view_->OnViewSize();
}

void CGridWidget::scrollContentsBy(int, int) {
  if (syncing_ || !view_) return;
  view_->ScrollTo(verticalScrollBar()->value());
  viewport()->update();
}

void CGridWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || !view_) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  view_->ScrollTo(view_->GetScrollTop(nullptr) + (delta > 0 ? -1 : 1));
  event->accept();
}

void CGridWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (!view_ || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  CForthView* view = view_;
  const int x = at.x() + horizontalScrollBar()->value();
  const int y = at.y();
  qvui::Guarded([view, x, y] {
    const docframe::HitResult hit = view->HitTest(x, y);
    const std::optional<RegionName> region = docframe::RegionFromText(hit.kind);
    if (region == RegionName::TEXT || region == RegionName::HEAD || region == RegionName::FOOT)
      view->GoToCell(hit.row, hit.col, 0, *region, x, y, true);
  });
  viewport()->update();
}
