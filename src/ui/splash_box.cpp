#include "ui/splash_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

CSplashBox::CSplashBox(const QPixmap& picture, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  auto* label = new QLabel(this);
  label->setPixmap(picture);
  label->move(0, 0);
  label->resize(picture.size());
  setFixedSize(picture.size());
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    QRect g(QPoint(0, 0), picture.size());
    g.moveCenter(sc->geometry().center());
    move(g.topLeft());
  }
}
