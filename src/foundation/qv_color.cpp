/*
 * Looks a colour up in a table of pairs and answers its partner, falling back on a process-wide
 * window-text colour that the setter replaces.
 */
#include "foundation/qv_color.h"

#include <array>
#include <utility>

namespace {
QvColor g_windowText = QvRgb(0, 0, 0);

// All sixteen colours differ, so at most one pair matches and the order of the pairs does not
// matter.
constexpr std::array<std::pair<QvColor, QvColor>, 8> kPartners{{
    {QvRgb(0, 0, 0), QvRgb(255, 255, 255)},
    {QvRgb(128, 0, 0), QvRgb(0, 255, 255)},
    {QvRgb(255, 0, 0), QvRgb(0, 128, 128)},
    {QvRgb(0, 128, 0), QvRgb(255, 0, 255)},
    {QvRgb(128, 128, 0), QvRgb(0, 0, 255)},
    {QvRgb(0, 255, 0), QvRgb(128, 0, 128)},
    {QvRgb(255, 255, 0), QvRgb(0, 0, 128)},
    {QvRgb(128, 128, 128), QvRgb(192, 192, 192)},
}};
}  // namespace

QvColor SystemWindowTextColor() { return g_windowText; }
void SetSystemWindowTextColor(QvColor colour) { g_windowText = colour; }

QvColor ContrastColor(QvColor colour, bool keep) {
  if (keep) return colour;
  for (auto [a, b] : kPartners) {
    if (colour == a) return b;
    if (colour == b) return a;
  }
  return g_windowText;
}
