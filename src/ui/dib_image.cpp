#include "ui/dib_image.h"

#include <algorithm>

QImage DibImage(const qvui::CDib& dib) {
  if (dib.IsEmpty()) return QImage();
  std::vector<unsigned char> b = dib.Bytes();
  if (dib.BitCount() == 1) {
    // Drawn from a copy whose two colours are black and white; the stored ones stay.
    std::size_t table = 14 + (static_cast<std::size_t>(b[14]) | static_cast<std::size_t>(b[15]) << 8);
    if (table + 8 <= b.size()) {
      const unsigned char bw[8] = {0, 0, 0, 0, 255, 255, 255, 0};
      std::copy(bw, bw + 8, b.begin() + static_cast<std::ptrdiff_t>(table));
    }
  }
  QImage img;
  if (!img.loadFromData(b.data(), static_cast<int>(b.size()), "BMP")) return QImage();
  return img;
}
