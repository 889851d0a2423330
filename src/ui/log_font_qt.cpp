/*
 * Maps a stored font record to a QFont and back, filling what a QFont cannot supply from a base
 * record.
 */
#include "ui/log_font_qt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/gbk.h"
#include "foundation/qv_tool.h"

namespace {
constexpr std::size_t kFaceBytes = 60;  // the stored face column
}

QFont ToQFont(const QvLogFont& font) {
  QFont f(QString::fromStdString(font.faceName));
  int pixels = std::abs(font.height);
  if (pixels > 0) f.setPixelSize(pixels);
  // Qt takes weights from 1 to 1000; a stored 0 leaves Qt's default weight.
  if (font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  return f;
}

QvLogFont FromQFont(const QFont& font) {
  QvLogFont base;
  CQvTool().GetDefaultFont(base);
  return FromQFont(font, base);
}

QvLogFont FromQFont(const QFont& font, const QvLogFont& base) {
  QvLogFont f = base;
  int pixels = font.pixelSize();
  // A font sized in points reports pixelSize -1; at 96 dots per inch 9 points become 12 pixels.
  if (pixels <= 0 && font.pointSizeF() > 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
  // Without a usable size the base height stays. A stored 16 returns as -16.
  if (pixels > 0) f.height = -pixels;
  f.width = 0;
  f.weight = static_cast<int>(font.weight());
  f.italic = font.italic();
  f.underline = font.underline();
  f.strikeOut = font.strikeOut();
  f.faceName = gbk::Cut(font.family().toStdString(), kFaceBytes);
  return f;
}
