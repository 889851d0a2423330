#include "ui/placed_widget.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

QvRect QtPlacedWindow::ScreenRect() const {
  if (!widget_) return {};
  QRect r = widget_->isWindow() ? widget_->frameGeometry()
                                : QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtPlacedWindow::MoveTo(const QvRect& rect) {
  if (!widget_) return;
  // The frame goes to the rectangle; the client area keeps the frame's margins.
  QRect frame = widget_->frameGeometry();
  QSize margins = frame.size() - widget_->geometry().size();
  QPoint target(rect.left, rect.top);
  if (!widget_->isWindow() && widget_->parentWidget()) target = widget_->parentWidget()->mapFromGlobal(target);
  widget_->move(target);
  QSize client(rect.right - rect.left - margins.width(), rect.bottom - rect.top - margins.height());
  if (client.isValid() && client != widget_->size()) widget_->resize(client);
  widget_->update();
}

PlacedWindow* QtPlacedWindow::Parent() const {
  QWidget* p = widget_ ? widget_->parentWidget() : nullptr;
  if (!p) return nullptr;
  if (!parent_) parent_ = std::make_unique<QtPlacedWindow>();
  parent_->SetWidget(p->window());
  return parent_.get();
}

void AttachWindowPlaces(CWindowPlaces& places, QWidget* mainWindow) {
  static QtPlacedWindow main;
  main.SetWidget(mainWindow);
  if (mainWindow)
    places.m_pMainWindow = &main;
  else if (places.m_pMainWindow == &main)
    places.m_pMainWindow = nullptr;
  QStyle* style = mainWindow ? mainWindow->style() : QApplication::style();
  int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  places.m_metrics.frameWidth = frame;
  places.m_metrics.frameHeight = frame;
  places.m_metrics.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
  QScreen* sc = mainWindow && mainWindow->screen() ? mainWindow->screen() : QApplication::primaryScreen();
  places.m_metrics.screenHeight = sc ? sc->geometry().height() : 0;
}
