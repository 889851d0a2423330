#include "ui/wait_box.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/ui_kit.h"

namespace {
// The wait boxes alive now, oldest first.
std::vector<CWaitBox*>& LiveBoxes() {
  static std::vector<CWaitBox*> boxes;
  return boxes;
}
}  // namespace

CWaitBox::CWaitBox() {
  LiveBoxes().push_back(this);
  box_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
  box_->setObjectName(QStringLiteral("CWaitBox"));
  box_->setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  auto* frame = new QFrame(box_.get());
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* icon = new QLabel(frame);
  icon->setPixmap(box_->style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
  auto* text = new QLabel(QStringLiteral("正在处理，请稍候……"), frame);
  auto* inner = new QHBoxLayout(frame);
  inner->setContentsMargins(18, 14, 18, 14);
  inner->addWidget(icon);
  inner->addWidget(text);
  auto* outer = new QVBoxLayout(box_.get());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  box_->adjustSize();
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    QRect g = box_->frameGeometry();
    g.moveCenter(sc->availableGeometry().center());
    box_->move(g.topLeft());
  }
  Show();
}

CWaitBox::~CWaitBox() {
  std::erase(LiveBoxes(), this);
  box_.reset();
  if (busyCursor_) QGuiApplication::restoreOverrideCursor();
}

void CWaitBox::Show() {
  if (!busyCursor_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  busyCursor_ = true;
  box_->show();
  box_->repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CWaitBox::Hide() {
  if (busyCursor_) QGuiApplication::restoreOverrideCursor();
  busyCursor_ = false;
  box_->hide();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CWaitBoxPause::CWaitBoxPause() {
  for (CWaitBox* box : LiveBoxes())
    if (box->box_->isVisible()) {
      paused_.push_back(box);
      box->Hide();
    }
}

CWaitBoxPause::~CWaitBoxPause() {
  for (CWaitBox* box : paused_)
    if (std::find(LiveBoxes().begin(), LiveBoxes().end(), box) != LiveBoxes().end()) box->Show();
}
