#pragma once
// Colours as the stored data keeps them: 0x00BBGGRR, red in the lowest byte.

#include <cstdint>

using QvColor = std::uint32_t;

constexpr QvColor QvRgb(int r, int g, int b) {
  return static_cast<QvColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The colour texts are drawn in on the desktop's window background. Black until the
// interface layer tells the desktop's own at start-up.
QvColor SystemWindowTextColor();
void SetSystemWindowTextColor(QvColor colour);

// The colour itself when keep is true (printing); otherwise the partner of one of the
// sixteen standard colours (black and white, dark red and cyan, red and teal, green and
// magenta, olive and blue, lime and purple, yellow and navy, grey and silver, each pair
// both ways), or the window-text colour for any other colour. Used to draw selected
// cells.
QvColor ContrastColor(QvColor colour, bool keep);
