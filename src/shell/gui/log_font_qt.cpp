/*
 * Converts between the stored font record and QFont, with the height taken as pixels.
 */
#include "shell/gui/log_font_qt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/gbk.h"

namespace {
constexpr std::size_t kFaceBytes = 60;  // the stored face column
}

QFont ToQFont(const LogFont& font) {
  QFont f(QString::fromStdString(font.lfFaceName));
  // The sign of the height is dropped, so -16 and 16 both give 16 pixels; 0 leaves Qt's default
  // size.
  int pixels = std::abs(font.lfHeight);
  if (pixels > 0) f.setPixelSize(pixels);
  if (font.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.lfWeight, 1, 1000)));
  f.setItalic(font.lfItalic != 0);
  f.setUnderline(font.lfUnderline != 0);
  f.setStrikeOut(font.lfStrikeOut != 0);
  return f;
}

LogFont FromQFont(const QFont& font, const LogFont& base) {
  // Fields that are not set below keep their values from base.
  LogFont f = base;
  int pixels = font.pixelSize();
  // A font sized in points has no pixel size. At 96 dots per inch 12 points become 12 * 96 / 72 =
  // 16 pixels, stored as -16.
  if (pixels <= 0 && font.pointSizeF() > 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
  if (pixels > 0) f.lfHeight = -pixels;
  f.lfWidth = 0;
  f.lfWeight = static_cast<int>(font.weight());
  f.lfItalic = font.italic() ? 1 : 0;
  f.lfUnderline = font.underline() ? 1 : 0;
  f.lfStrikeOut = font.strikeOut() ? 1 : 0;
  f.lfFaceName = gbk::Cut(font.family().toStdString(), kFaceBytes);
  return f;
}
