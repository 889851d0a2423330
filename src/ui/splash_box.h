#pragma once
// The start-up picture box: a frameless box exactly the size of its picture, centred
// on the screen, shown while the program starts.

#include <QDialog>
#include <QImage>
#include <memory>

class CSplashBox : public QDialog {
  Q_OBJECT
 public:
  explicit CSplashBox(QImage picture, QWidget* parent = nullptr);

  /// The program's start-up picture (bitmap 404), shown and painted at once; destroying
  /// the box takes it away. Null when the picture cannot be read (the start goes on).
  static std::unique_ptr<CSplashBox> ShowStartPicture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};
