#pragma once
// The one drawing interface of the program. Everything that draws forms, grids, reports
// or printouts draws through it, so its layout is tested headless with a recording fake
// while the program draws with QPainter (on the screen and on printers and PDF files).
//
// Callers: print jobs (one painter per page, handed to CPrintJob::OnPrint), grid and
// report views (one per paint). Order of use: SetFont before the first text or text
// measurement; the other calls in any order. Coordinates and lengths are device units
// (see draw_types.h); the origin is the top-left corner of the drawing area (on paper
// the top-left corner of the printable area).

#include <string_view>

#include "foundation/draw/draw_types.h"
#include "foundation/qv_log_font.h"

namespace qvdraw {

/// Measures texts in the painter's current font.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  /// The width and the line height, in device units, of the text drawn as one line. An
  /// empty text has width 0 and the font's line height.
  [[nodiscard]] virtual Size TextExtent(std::string_view text) const = 0;
};

/// Measures texts in any font on one device without drawing on it: what a layout needs
/// between paints (hit tests, scroll sizes). The font's height is in device units as for
/// Painter::SetFont.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  /// The width and line height of the text drawn as one line in the font.
  [[nodiscard]] virtual Size TextExtent(const QvLogFont& font, std::string_view text) const = 0;
};

class Painter {
 public:
  virtual ~Painter() = default;

  /// The font of the following texts. Its height is in device units: a negative height
  /// is the character height, a positive one the height of a whole text line; 0 leaves
  /// the device's default size. Weight 700 is bold; the face is a stored face name.
  virtual void SetFont(const QvLogFont& font) = 0;
  /// The metrics of the current font (valid until the next SetFont).
  [[nodiscard]] virtual const FontMetrics& Metrics() const = 0;

  /// A straight line between two points, the pen's width centred on it.
  virtual void DrawLine(Point from, Point to, const Pen& pen) = 0;
  /// The outline of a rectangle: the pen's centre line runs along its four edges.
  virtual void DrawFrame(const Rect& rect, const Pen& pen) = 0;
  /// Fills the rectangle with a colour.
  virtual void FillRect(const Rect& rect, QvColor color) = 0;
  /// One text run (see TextRun).
  virtual void DrawText(const TextRun& run) = 0;
  /// Marks the rectangle as selected (on the screen it is shown inverted or in the
  /// selection colour, so what lies below stays readable).
  virtual void HighlightSelection(const Rect& rect) = 0;
};

}  // namespace qvdraw
