#include "report/gui/qvbb_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "report/cell_parts.h"
#include "report/gui/qvbb_pane_grid.h"
#include "report/qvbb_doc.h"
#include "report/report_pane_draw.h"
#include "ui/qt_painter.h"
#include "ui/qv_child_frm.h"
#include "ui/ui_kit.h"

CQvbbView::CQvbbView(CQvbbDoc& document, CQvbbPaneGrid& panes, int index, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document), panes_(panes), index_(index) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(true, a); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(false, a); });
}

qvbb::ReportPane& CQvbbView::Pane() const { return panes_.Model().Pane(index_); }

void CQvbbView::OnInitialUpdate() {
  Pane().firstColumn = 0;
  Pane().firstRow = 0;
  UpdateScrollSizes();
  viewport()->update();
}

void CQvbbView::UpdateScrollSizes() {
  const CQvbbData& report = document_.report;
  qvbb::ReportPane& pane = Pane();
  pane.clientWidth = viewport()->width();
  pane.clientHeight = viewport()->height();
  const qvbb::PaneGeometry g(report, pane, qvbb::DeviceScale::Screen(report.nScrFact));
  const qvdraw::Size total = g.TotalSize(pane.clientWidth, pane.clientHeight);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const QSignalBlocker bh(h);
  const QSignalBlocker bv(v);
  h->setRange(0, std::max(total.width - pane.clientWidth, 0));
  v->setRange(0, std::max(total.height - pane.clientHeight, 0));
  h->setPageStep(std::max(pane.clientWidth, 1));
  v->setPageStep(std::max(pane.clientHeight, 1));
  h->setSingleStep(72);
  v->setSingleStep(20);
  h->setValue(qvbb::ClampToInt(g.ScrollX()));
  v->setValue(qvbb::ClampToInt(g.ScrollY()));
}

void CQvbbView::OnBarAction(bool horizontal, int action) {
  using qvbb::ScrollCode;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  ScrollCode code = ScrollCode::EndScroll;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineForward; break;
    case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineBack; break;
    case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageForward; break;
    case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageBack; break;
    case QAbstractSlider::SliderToMinimum: code = ScrollCode::First; break;
    case QAbstractSlider::SliderToMaximum: code = ScrollCode::Last; break;
    case QAbstractSlider::SliderMove: code = ScrollCode::ThumbTrack; break;
    default: break;
  }
  const int position = bar->sliderPosition();
  if (horizontal)
    ScrollColumns(code, position);
  else
    ScrollRows(code, position);
  // The bar shows the snapped position of the first visible column (row).
  const qvbb::PaneGeometry g(document_.report, Pane(), qvbb::DeviceScale::Screen(document_.report.nScrFact));
  bar->setSliderPosition(qvbb::ClampToInt(horizontal ? g.ScrollX() : g.ScrollY()));
}

void CQvbbView::ScrollColumns(qvbb::ScrollCode code, int position) {
  panes_.Refresh(panes_.Model().ScrollColumns(document_.report, index_, code, position));
}

void CQvbbView::ScrollRows(qvbb::ScrollCode code, int position) {
  panes_.Refresh(panes_.Model().ScrollRows(document_.report, index_, code, position));
}

void CQvbbView::GoToCell(int column, int row) {
  CQvbbData& report = document_.report;
  if (report.nColNum <= 0 || report.nRowNum <= 0) return;
  report.ptCurrent = {std::clamp(column, 0, report.nColNum - 1), std::clamp(row, 0, report.nRowNum - 1)};
  report.nSelMode = qvbb::kSelectCell;
  report.nCaret = qvbb::VisibleLength(qvbb::StripCodes(qvbb::EditedText(report, document_.editState)));
  report.nFirstChar = 0;
  report.nTextSelStart = report.nTextSelEnd = report.nCaret;
  report.ptAnchor = report.ptRangeEnd = report.ptCurrent;
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter qp(&scratch);
  qvui::QtPainter painter(qp);
  qvbb::AdjustFirstShown(painter, report, Pane(), document_.editState);
  panes_.Refresh(panes_.Model().EnsureCellVisible(report, index_, report.ptCurrent.x, report.ptCurrent.y));
  panes_.RedrawAll();
  emit panes_.CurrentCellChanged();
}

std::string CQvbbView::GetHelpKeyword() const {
  const CQvbbData& r = document_.report;
  if (r.nColNum <= 0 || r.nRowNum <= 0) return {};
  return qvbb::GetHelpKeyword(qvbb::StripCodes(qvbb::EditedText(r, document_.editState)), r.nCaret, r.nSelMode,
                              r.nTextSelStart, r.nTextSelEnd);
}

bool CQvbbView::HitTestCell(QPoint point, int& column, int& row) const {
  const CQvbbData& report = document_.report;
  const qvbb::PaneGeometry g(report, Pane(), qvbb::DeviceScale::Screen(report.nScrFact));
  const qvdraw::Rect area = g.CellArea();
  if (point.x() < area.left || point.y() < area.top) return false;
  column = -1;
  row = -1;
  for (int c = Pane().firstColumn; c < report.nColNum; ++c) {
    const qvdraw::Rect r = g.CellRect(c, 0);
    if (r.left > point.x()) break;
    if (point.x() < r.right) {
      column = c;
      break;
    }
  }
  for (int rr = Pane().firstRow; rr < report.nRowNum; ++rr) {
    const qvdraw::Rect r = g.CellRect(0, rr);
    if (r.top > point.y()) break;
    if (point.y() < r.bottom) {
      row = rr;
      break;
    }
  }
  return column >= 0 && row >= 0;
}

void CQvbbView::paintEvent(QPaintEvent*) {
  QPainter qp(viewport());
  qvui::QtPainter painter(qp);
  qvbb::ReportPane& pane = Pane();
  pane.clientWidth = viewport()->width();
  pane.clientHeight = viewport()->height();
  qvbb::PaneDrawOptions options;
  options.editState = document_.editState;
  options.readOnly = document_.readOnly;
  const QPalette pal = palette();
  options.colors.buttonFace = QvRgb(pal.color(QPalette::Button).red(), pal.color(QPalette::Button).green(),
                                    pal.color(QPalette::Button).blue());
  options.colors.highlight = QvRgb(pal.color(QPalette::Highlight).red(), pal.color(QPalette::Highlight).green(),
                                   pal.color(QPalette::Highlight).blue());
  qvbb::DrawHeaders(painter, document_.report, pane, options);
  qvbb::DrawPaneCells(painter, document_.report, pane, options);
  if (hasFocus() && !document_.readOnly) {
    const qvbb::CaretShape caret = qvbb::MeasureCaret(painter, document_.report, pane, document_.editState);
    if (caret.place != qvbb::kHiddenCaret)
      painter.FillRect({caret.place.x, caret.place.y, caret.place.x + caret.width, caret.place.y + caret.height},
                       caret.color);
  }
}

void CQvbbView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
}

void CQvbbView::wheelEvent(QWheelEvent* event) {
  // One row per notch whatever the delta, down for 0 and below.
  ScrollRows(event->angleDelta().y() > 0 ? qvbb::ScrollCode::LineBack : qvbb::ScrollCode::LineForward, 0);
  UpdateScrollSizes();
  event->accept();
}

void CQvbbView::mousePressEvent(QMouseEvent* event) {
  int column = 0;
  int row = 0;
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton && HitTestCell(event->position().toPoint(), column, row)) GoToCell(column, row);
}

void CQvbbView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // The help opens at its start; the word under the caret is GetHelpKeyword's.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
      if (auto* frame = qobject_cast<CQvChildFrm*>(w)) {
        frame->OnCommand(qvui::kCmdHelp);
        break;
      }
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CQvbbView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void CQvbbView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}
