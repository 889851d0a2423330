#pragma once
// The target a view draws on: the painter of one paint or one printed page, and what the
// layout needs to know of the device. Every drawing hook of the grid views takes one.

#include "foundation/draw/painter.h"

namespace docframe {

class DrawContext {
 public:
  DrawContext(qvdraw::Painter& painter, bool printing) : printing(printing), painter_(painter) {}

  [[nodiscard]] qvdraw::Painter& Painter() const { return painter_; }
  /// The metrics of the painter's current font.
  [[nodiscard]] const qvdraw::FontMetrics& Metrics() const { return painter_.Metrics(); }
  [[nodiscard]] bool IsPrinting() const { return printing; }
  /// The width of ruled lines: device units per quarter millimetre on a printer, at least 1.
  [[nodiscard]] int LineWidth() const;

  /// A printer, the print preview or a PDF file (true), or the screen.
  bool printing = false;
  /// The first body row drawn: the vertical scroll position on the screen (in body rows),
  /// the first row of the page being printed. Every row position of the layout is taken
  /// relative to it.
  int scrollTop = 0;
  /// The horizontal scroll position on the screen, in device units.
  int scrollX = 0;
  /// The device's resolution in units per inch.
  int dpiX = 96;
  int dpiY = 96;
  /// The page being printed, from 1 (0 on the screen).
  int page = 0;
  /// The part of the device that needs drawing (the visible client area on the screen,
  /// the printable area of the page); empty means everything.
  qvdraw::Rect clip;

 private:
  qvdraw::Painter& painter_;
};

}  // namespace docframe
