/*
 * Draws an icon button by hand from the palette. The mouse events keep hovered_ and ask for a
 * repaint, and paintEvent picks the edge from hovered_, flat_ and Qt's own pressed state.
 */
#include "ui/qv_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The second colour is drawn last and so takes the two shared corners, bottom left and top right.
void Edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}
}  // namespace

CQvButton::CQvButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
}

void CQvButton::SetIcon(const QIcon& icon, int width, int height) {
  setIcon(icon);
  iconSize_ = QSize(width, height);
  updateGeometry();
  update();
}

// Three pixels on each side, the same margin paintEvent leaves: a 16 pixel icon asks for 22.
QSize CQvButton::sizeHint() const { return iconSize_ + QSize(6, 6); }

void CQvButton::enterEvent(QEnterEvent* e) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void CQvButton::leaveEvent(QEvent* e) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

// Released outside the button: the edge goes at once.
void CQvButton::mouseReleaseEvent(QMouseEvent* e) {
  QAbstractButton::mouseReleaseEvent(e);
  if (!rect().contains(e->position().toPoint())) {
    hovered_ = false;
    update();
  }
}

void CQvButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), pal.color(QPalette::Button));
  const bool down = isDown();
  if (flat_) {
    if (down)
      Edge(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    else if (hovered_)
      Edge(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
  } else if (down) {
    // Swapping light and dark between the pressed and raised forms makes the two nested edges look
    // sunken or raised.
    Edge(p, r, pal.color(QPalette::Shadow), pal.color(QPalette::Light));
    Edge(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Dark), pal.color(QPalette::Button));
  } else {
    Edge(p, r, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
    Edge(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Button), pal.color(QPalette::Dark));
  }
  if (!icon().isNull()) {
    // The icon's space follows the button's real size; iconSize_ only feeds sizeHint.
    QRect iconRect = rect().adjusted(3, 3, -3, -3);
    if (down) iconRect.translate(1, 1);
    icon().paint(&p, iconRect);
  }
}
