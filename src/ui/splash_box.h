#pragma once
// The start-up picture box: a frameless box exactly the size of its picture, centred
// on the screen, shown while the program starts.

#include <QDialog>
#include <QPixmap>

class CSplashBox : public QDialog {
  Q_OBJECT
 public:
  explicit CSplashBox(const QPixmap& picture, QWidget* parent = nullptr);
};
