#include "ui/dib_image.h"

QImage DibImage(const qvui::CDib& dib) {
  if (dib.IsEmpty()) return QImage();
  QImage img;
  const auto& b = dib.Bytes();
  if (!img.loadFromData(b.data(), static_cast<int>(b.size()), "BMP")) return QImage();
  if (dib.BitCount() == 1 && img.colorCount() >= 2) {
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
  }
  return img;
}
