/*
 * Reads a bitmap file whole, checks its headers before decoding it, and keeps the picture for
 * drawing scaled to a rectangle.
 */
#include "ui/dlg_picture.h"

#include <QPainter>

#include "ui/logic/bitmap_file.h"

bool CDlgPicture::Load(const QString& path) {
  std::vector<unsigned char> bytes;
  if (!qvui::ReadWholeFile(path.toStdString(), bytes)) return false;
  image_ = QImage();
  if (qvui::CheckBitmapBytes(bytes, true) != qvui::BitmapFault::None) return false;
  QImage img;
  if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return false;
  image_ = img;
  return true;
}

void CDlgPicture::Stretch(QPainter& painter, const QRect& target) const {
  // Without a picture the painter's surface is left as it is.
  if (!image_.isNull()) painter.drawImage(target, image_);
}
