/*
 * Shows a card document on a form inside a scroll area and lets widgets on that form be placed
 * over the card's cells. RepaintForm takes the form's size from the page, the inner form's
 * paintEvent draws the page, and an adapter lets the base view's placement code move ordinary
 * widgets. A choice from the context menu goes to RunCommand first, and what that refuses goes to
 * the document.
 */
#include "docframe/gui/card_form_widget.h"

#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <exception>

#include "docframe/gui/card_page_setup_dlg.h"
#include "docframe/gui/card_view_widget.h"
#include "ui/guarded.h"
#include "ui/qt_painter.h"

namespace {

// A widget of the form as the card's control placement sees it.
class WidgetControl : public docframe::CardControl {
 public:
  explicit WidgetControl(QWidget* widget) : widget_(widget) {}
  qvdraw::Rect Geometry() const override {
    const QRect r = widget_->geometry();
    // QRect::right() is left + width - 1, so the edges are computed from the size instead: a
    // widget at left 10 with width 50 gives right 60, not 59.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  void SetGeometry(const qvdraw::Rect& rect) override {
    widget_->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  }

 private:
  QWidget* widget_;
};

}  // namespace

class CQvCardFrmWidget::CardForm : public QWidget {
 public:
  explicit CardForm(CQvCardFrmWidget& owner) : QWidget(nullptr), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter qpainter(this);
    const QvColor background = owner_.BackgroundColor();
    // The colour holds red in its low byte, then green, then blue: 0xC08040 gives red 64, green
    // 128 and blue 192. The fill comes before the document test, so a form without a document is
    // still painted.
    qpainter.fillRect(event->rect(), QColor(static_cast<int>(background & 0xFF), static_cast<int>((background >> 8) & 0xFF),
                                            static_cast<int>((background >> 16) & 0xFF)));
    CQvCardDoc* document = owner_.GetCardDocument();
    if (document == nullptr) return;
    qvui::QtPainter painter(qpainter);
    docframe::DrawContext dc(painter, false);
    dc.dpiX = logicalDpiX();
    dc.dpiY = logicalDpiY();
    // Qt does not support exceptions passing through its event handlers, so a failed drawing ends
    // here with a log line.
    try {
      owner_.GetCardPage(*document).Draw(dc, owner_.m_bOverlayPrint, background);
    } catch (const std::exception& e) {
      qWarning("card form paint: %s", e.what());
    }
  }

 private:
  CQvCardFrmWidget& owner_;
};

CQvCardFrmWidget::CQvCardFrmWidget(CQvCardDoc* document, QWidget* parent) : QScrollArea(parent) {
  SetCardDocument(document);
  // The form starts without a parent; setWidget below hands it to the scroll area, which then owns
  // and deletes it.
  form_ = new CardForm(*this);
  form_->setAutoFillBackground(false);
  setWidget(form_);
  // The form must keep the size RepaintForm gives it; a resizable one would follow the viewport
  // instead.
  setWidgetResizable(false);
  docframe::InstallCardPageSetupDialog();
}

QWidget* CQvCardFrmWidget::Form() const { return form_; }

QvColor CQvCardFrmWidget::BackgroundColor() const {
  const QColor c = palette().color(QPalette::Active, QPalette::Window);
  return QvRgb(c.red(), c.green(), c.blue());
}

void CQvCardFrmWidget::AlignControlToCell(QWidget* control, int cell, int xOffset, bool stretch) {
  if (control == nullptr) return;
  WidgetControl adapter(control);
  CQvCardFrmView::AlignControlToCell(adapter, cell, xOffset, stretch);
}

void CQvCardFrmWidget::OffsetControl(QWidget* control, int dx, int dy) const {
  if (control == nullptr) return;
  WidgetControl adapter(control);
  CQvCardFrmView::OffsetControl(adapter, dx, dy);
}

void CQvCardFrmWidget::RepaintForm() {
  if (CQvCardDoc* document = GetCardDocument()) {
    const CCardPage& page = GetCardPage(*document);
    form_->resize(std::max(0, page.screenWidth), std::max(0, page.screenHeight));
  }
  // Needed even after the resize, because a resize to the same size triggers no repaint when only
  // the card's content changed.
  form_->update();
}

bool CQvCardFrmWidget::RunCommand(int id) {
  qvprint::PrintRequest request;
  bool overlay = false;
  switch (id) {
    case 57605:
      qvui::Guarded([this] { (void)OnPageSetup(); });
      return true;
    case 43002:
      docframe::RunCardCalculator(this);
      return true;
    case qvprint::kPrintCommand: request.target = qvprint::PrintTarget::Dialog; break;
    case qvprint::kPrintDirectCommand: request.target = qvprint::PrintTarget::Direct; break;
    case 57609: request.target = qvprint::PrintTarget::Preview; break;
    case 43400:
      request.target = qvprint::PrintTarget::Dialog;
      overlay = true;
      break;
    case 43408:
      request.target = qvprint::PrintTarget::Preview;
      overlay = true;
      break;
    default: return false;
  }
  // The print cases above only choose the target and the overlay flag and meet here. The call goes
  // through the virtual PrintCard, so a derived form's override takes part. The true below means
  // the command was recognised, not that it printed: the outcome is dropped.
  qvui::Guarded([this, &request, overlay] { (void)PrintCard(request, overlay); });
  return true;
}

qvprint::PrintOutcome CQvCardFrmWidget::PrintCard(const qvprint::PrintRequest& request, bool overlay) {
  return Print(request, overlay);
}

void CQvCardFrmWidget::contextMenuEvent(QContextMenuEvent* event) {
  CQvCardDoc* document = GetCardDocument();
  if (document == nullptr) return;
  docframe::CommandList menu;
  const QPoint at = event->globalPos();
  qvui::Guarded([document, &menu, at] { document->ShowListContextMenu(menu, at.x(), at.y()); });
  const int chosen = docframe::ExecCommandMenu(menu, at, this);
  // ExecCommandMenu gives 0 for an empty menu and for one closed without a choice.
  if (chosen == 0) return;
  if (!RunCommand(chosen)) qvui::Guarded([document, chosen] { (void)document->OnCommand(chosen); });
}
