#pragma once
// Geometry, pens and text runs of the drawing interface. Every length is in the units of
// the device drawn on: pixels on the screen, printer dots on paper. Print code converts
// its tenths of a millimetre with the device's resolution before it draws.

#include <optional>
#include <string>

#include "foundation/qv_color.h"

namespace qvdraw {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

/// A rectangle by its edges; right and bottom lie just outside it (a rectangle from 0 to
/// 10 is 10 wide).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  [[nodiscard]] int Width() const { return right - left; }
  [[nodiscard]] int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

enum class LineStyle { Solid, Dotted };

/// How lines and frames are drawn: the width in device units (at least one unit is
/// drawn), solid or dotted, and the colour.
struct Pen {
  int width = 1;
  LineStyle style = LineStyle::Solid;
  QvColor color = 0;
  bool operator==(const Pen&) const = default;
};

/// Where a text run stands relative to its x: its left edge, its centre or its right edge.
enum class Align { Left, Centre, Right };

/// One line of text in the current font. y is the top of the text's line; x is its left
/// edge, centre or right edge by align. With a clip the text is cut at the rectangle's
/// edges; opaque fills that rectangle with the background before the text is drawn.
struct TextRun {
  std::string text;  // UTF-8, one line
  int x = 0;
  int y = 0;
  Align align = Align::Left;
  std::optional<Rect> clip;
  bool opaque = false;  // only with a clip
  QvColor color = 0;
  QvColor background = QvRgb(255, 255, 255);
};

}  // namespace qvdraw
