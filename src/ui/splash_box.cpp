#include "ui/splash_box.h"

#include <QCoreApplication>
#include <QResource>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "ui/dib_image.h"

CSplashBox::CSplashBox(QImage picture, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(std::move(picture)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(picture_.size());
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    QRect g(QPoint(0, 0), picture_.size());
    g.moveCenter(sc->geometry().center());
    move(g.topLeft());
  }
}

void CSplashBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

std::unique_ptr<CSplashBox> CSplashBox::ShowStartPicture() {
  // A bitmap of 32 bits a pixel stored top down, kept uncompressed among the resources:
  // painted from where it lies in the program, without a copy or an image reader.
  const QResource resource(QStringLiteral(":/qvbm/splash.bmp"));
  if (resource.compressionAlgorithm() != QResource::NoCompression) return nullptr;
  QImage picture = TrueColourBitmap({resource.data(), static_cast<std::size_t>(resource.size())});
  if (picture.isNull()) return nullptr;
  auto box = std::make_unique<CSplashBox>(std::move(picture));
  box->setObjectName(QStringLiteral("startPicture"));
  box->show();
  // Painted now: what follows keeps the event loop waiting until the main window shows.
  box->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return box;
}
