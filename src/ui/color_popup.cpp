/*
 * Shows sixteen colour swatches and two buttons in a popup, and ends with one of three results:
 * accepted with a colour, accepted without one, or rejected. Painting, hovering and clicking all
 * take their rectangles from Swatches(), so what is drawn and what is hit agree. One index serves
 * both the swatches and PopupColors(). Color() stays 0 until a swatch is clicked, so a caller has
 * to ask ColorChosen() first.
 */
#include "ui/color_popup.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/ui_kit.h"

namespace {
QColor ToQ(qvui::ColorRef c) { return QColor(qvui::RedOf(c), qvui::GreenOf(c), qvui::BlueOf(c)); }
}  // namespace

CColorPopup::CColorPopup(qvui::ColorRef color, int x, int y, int height, QWidget* parent)
    : QDialog(parent, Qt::Popup), x_(x), y_(y), height_(height), highlighted_(qvui::PopupColorIndex(color)) {
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 9));
  // Without tracking, moves arrive only while a button is held and the highlight would not follow
  // the pointer.
  setMouseTracking(true);
  frame_ = new QFrame(this);
  frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame_->setFixedSize(168, 176);
  // The popup does the hit testing, so moves and presses over the frame must reach it; the frame
  // has no tracking of its own.
  frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* keep = new QPushButton(QStringLiteral("保持原状"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消选择"), this);
  // Buttons in a QDialog are auto-default, and Enter would otherwise press one of them.
  keep->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(keep, &QPushButton::clicked, this, [this] {
    chosen_ = false;
    done(QDialog::Accepted);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(keep);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(frame_);
  layout->addLayout(buttons);
}

void CColorPopup::showEvent(QShowEvent* e) {
  // The size must be final before the move, since height() goes into the placing.
  adjustSize();
  QScreen* sc = QGuiApplication::screenAt(QPoint(x_, y_));
  if (!sc) sc = QGuiApplication::primaryScreen();
  // QRect::bottom() is the last row inside, so a screen of 1080 rows from 0 gives 1079 + 1 = 1080.
  int screenHeight = sc ? sc->geometry().bottom() + 1 : y_ + height() + 1;
  move(x_, qvui::ColorPopupTop(y_, height(), height_, screenHeight));
  QDialog::showEvent(e);
}

std::array<QRect, 16> CColorPopup::Swatches() const {
  QRect f = frame_->geometry();
  // The right and bottom edges are exclusive: a frame at left 4 and 168 wide ends at 172, where
  // QRect::right() would say 171.
  auto rects = qvui::ColorSwatchRects({f.left(), f.top(), f.left() + f.width(), f.top() + f.height()});
  std::array<QRect, 16> out;
  for (std::size_t i = 0; i < rects.size(); ++i)
    out[i] = QRect(rects[i].left, rects[i].top, rects[i].Width(), rects[i].Height());
  return out;
}

int CColorPopup::SwatchAt(const QPoint& p) const {
  auto sw = Swatches();
  for (std::size_t i = 0; i < sw.size(); ++i)
    if (sw[i].contains(p)) return static_cast<int>(i);
  return -1;
}

bool CColorPopup::ClickAt(const QPoint& p) {
  int i = SwatchAt(p);
  if (i < 0) return false;
  color_ = qvui::PopupColors()[static_cast<std::size_t>(i)].color;
  chosen_ = true;
  done(QDialog::Accepted);
  return true;
}

void CColorPopup::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  QPainter p(this);
  auto sw = Swatches();
  const auto& colors = qvui::PopupColors();
  for (std::size_t i = 0; i < sw.size(); ++i) {
    // The black square is 2 pixels larger on each side and drawn first, so the colour over it
    // leaves a border.
    if (static_cast<int>(i) == highlighted_) p.fillRect(sw[i].adjusted(-2, -2, 2, 2), Qt::black);
    p.fillRect(sw[i], ToQ(colors[i].color));
    // The colour's name stands to the right of its swatch.
    QRect label(sw[i].right() + 4, sw[i].top(), sw[i].width() + 4, sw[i].height());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(colors[i].label));
  }
}

void CColorPopup::mouseMoveEvent(QMouseEvent* e) {
  int i = SwatchAt(e->position().toPoint());
  // Between swatches the last highlight stays, and a repaint is asked for only when the swatch
  // changes.
  if (i >= 0 && i != highlighted_) {
    highlighted_ = i;
    update();
  }
  QDialog::mouseMoveEvent(e);
}

void CColorPopup::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && ClickAt(e->position().toPoint())) return;
  if (!rect().contains(e->position().toPoint())) {
    reject();  // a click outside the popup closes it like cancel
    return;
  }
  QDialog::mousePressEvent(e);
}
