/*
 * Shows the position of a counted loop as a two-coloured bar with text on it, painted
 * synchronously so that it moves while the loop keeps the event loop waiting. Create must come
 * first: until it has run, stepping, restarting and drawing do nothing. The counter holds the
 * position; stepping and restarting force a repaint, and the paint event draws whatever the
 * counter then says.
 */
#include "ui/progress_dlg.h"

#include <QApplication>
#include <QFrame>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/ui_kit.h"

CProgressDlg::CProgressDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("CProgressDlg"));
  barFrame_ = new QFrame(this);
  barFrame_->setFrameStyle(QFrame::Box | QFrame::Plain);
  barFrame_->setMinimumSize(300, 24);
  barFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(barFrame_);
}

bool CProgressDlg::Create(int range, QWidget* parent) {
  counter_.SetRange(range);
  // Reparenting without flags would turn the dialog into a plain child widget, so the current ones
  // are passed again.
  if (parent && parent != parentWidget()) setParent(parent, windowFlags());
  adjustSize();
  created_ = true;
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) main = w;
  if (main) {
    QRect m = main->frameGeometry();
    QRect g = frameGeometry();
    // With a main window at left 100 and 1000 wide, a box 316 wide goes to 100 + 342 = 442.
    move(m.left() + (m.width() - g.width()) / 2, m.bottom() - 2 * g.height());
  }
  return true;
}

void CProgressDlg::Step() {
  if (!created_) return;
  // Recorded here too, since a hidden box gets no paint event. Advancing after the repaint lets
  // the first step show the starting position.
  lastDrawn_ = counter_.Text();
  repaint();
  counter_.Advance();
}

void CProgressDlg::Restart() {
  if (!created_) return;
  counter_.Restart();
  show();
  repaint();
}

void CProgressDlg::Hide() { hide(); }

void CProgressDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  Draw(p);
}

void CProgressDlg::Draw(QPainter& p) {
  if (!created_) return;
  QRect r = barFrame_->geometry().adjusted(2, 2, -2, -2);
  int split = counter_.SplitX(r.left(), r.width());
  QRect bar(r.left(), r.top(), split - r.left(), r.height());
  // QRect::right() is left + width - 1, hence the + 1: with left 10, width 296 and split 158, both
  // parts are 148 wide.
  QRect rest(split, r.top(), r.right() + 1 - split, r.height());
  lastDrawn_ = counter_.Text();
  const QString text = qvui::Q(lastDrawn_);
  QFontMetrics fm(font());
  int x = r.left() + r.width() / 2 - 16;
  int y = std::max(r.top(), r.top() + (r.height() - fm.height()) / 2);
  QRect textRect(x, y, r.right() - x, fm.height());
  const QColor window = palette().color(QPalette::Base);
  const QColor windowText = palette().color(QPalette::Text);
  // The same text twice: light on the bar, dark beside it.
  p.save();
  p.setClipRect(bar);
  p.fillRect(bar, barColor_);
  p.setPen(window);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
  p.setClipRect(rest);
  p.fillRect(rest, window);
  p.setPen(windowText);
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
  p.restore();
}
