#pragma once
// The background picture of one dialog: a ".bmp" file read after its headers pass the
// checks (only the 40-byte information header), drawn stretched.

#include <QImage>
#include <QString>

class QPainter;
class QRect;

class CDlgPicture {
 public:
  virtual ~CDlgPicture() = default;
  // False when the file cannot be opened (the previous picture stays) or is not a bitmap
  // that can be read (then there is no picture).
  bool Load(const QString& path);
  bool IsPresent() const { return !image_.isNull(); }
  void Stretch(QPainter& painter, const QRect& target) const;
  const QImage& Image() const { return image_; }
  void Clear() { image_ = QImage(); }

 private:
  QImage image_;
};
