/*
 * Makes a QImage from the bytes of a bitmap file in two ways: uncompressed 24 and 32 bit pictures
 * can be decoded here, and the rest goes to Qt's BMP reader. DibImage takes the first way only for
 * 24 bits, where the pixels are always copied, so its result never points into the CDib's bytes.
 */
#include "ui/dib_image.h"

#include <algorithm>
#include <cstdint>

namespace {

std::uint32_t U32(std::span<const unsigned char> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

}  // namespace

QImage TrueColourBitmap(std::span<const unsigned char> b) {
  // The header check comes first because U32 reads its four bytes without a bounds check.
  if (qvui::CheckBitmapBytes(b, false) != qvui::BitmapFault::None || U32(b, 30) != 0) return QImage();
  const unsigned bits = b[28] | b[29] << 8;
  if (bits != 24 && bits != 32) return QImage();
  const auto width = static_cast<std::int32_t>(U32(b, 18));
  const auto height = static_cast<std::int32_t>(U32(b, 22));
  const std::int32_t rows = height < 0 ? -height : height;
  const std::size_t bytes = bits / 8;
  // Rows are padded to whole 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
  // bytes.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const unsigned char* pixels = b.data() + U32(b, 10);
  if (bits == 32 && height < 0) {
    bool opaque = true;
    for (std::size_t i = 3; i < stride * static_cast<std::size_t>(rows) && opaque; i += 4) opaque = pixels[i] == 255;
    if (opaque) return QImage(pixels, width, rows, static_cast<qsizetype>(stride), QImage::Format_RGB32);
  }
  QImage img(width, rows, QImage::Format_RGB32);
  if (img.isNull()) return img;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::int32_t from = height > 0 ? rows - 1 - y : y;  // stored bottom up unless the height is negative
    const unsigned char* pixel = pixels + static_cast<std::size_t>(from) * stride;
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    // The file stores blue, green, red; qRgb takes red first and sets alpha to 255.
    for (std::int32_t x = 0; x < width; ++x, pixel += bytes) out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
  }
  return img;
}

QImage DibImage(const qvui::CDib& dib) {
  if (dib.IsEmpty()) return QImage();
  // Reading the compression field at 30 needs bytes 30 to 33, hence at least 34.
  if (dib.BitCount() == 24 && dib.Size() >= 34 && U32(dib.Bytes(), 30) == 0) return TrueColourBitmap(dib.Bytes());
  std::vector<unsigned char> b = dib.Bytes();
  if (dib.BitCount() == 1) {
    // Drawn from a copy whose two colours are black and white; the stored ones stay.
    std::size_t table = 14 + (static_cast<std::size_t>(b[14]) | static_cast<std::size_t>(b[15]) << 8);
    // Two colours of 4 bytes must fit: after a 40-byte header the table starts at 14 + 40 = 54, so
    // 62 bytes are needed.
    if (table + 8 <= b.size()) {
      const unsigned char bw[8] = {0, 0, 0, 0, 255, 255, 255, 0};
      std::copy(bw, bw + 8, b.begin() + static_cast<std::ptrdiff_t>(table));
    }
  }
  QImage img;
  if (!img.loadFromData(b.data(), static_cast<int>(b.size()), "BMP")) return QImage();
  return img;
}
