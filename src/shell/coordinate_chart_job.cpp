/*
 * Draws the grid first and the labels over it, converting tenths of a millimetre to device units
 * at each call.
 */
#include "shell/coordinate_chart_job.h"

#include <algorithm>
#include <string>

#include "foundation/qv_tool.h"

void CCoordinateChartJob::OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo&) {
  const double xs = device.dpiX / 254.0;  // device units per 0.1 mm
  const double ys = device.dpiY / 254.0;
  auto X = [xs](int tenths) { return static_cast<int>(tenths * xs); };
  auto Y = [ys](int tenths) { return static_cast<int>(tenths * ys); };
  // The integer division gives 0 below 254 dpi, so max keeps the pen at least one unit wide.
  const qvdraw::Pen pen{std::max(1, device.dpiX / 254), qvdraw::LineStyle::Solid, 0};
  // Both corners are converted from absolute positions, so truncation does not add up: at 300 dpi,
  // 50 becomes 59 and 100 becomes 118.
  for (int x = 50; x <= 1950; x += 50)
    for (int y = 50; y <= 2350; y += 50) painter.DrawFrame({X(x), Y(y), X(x + 50), Y(y + 50)}, pen);

  QvLogFont font;
  CQvTool().GetDefaultFont(font);
  font.height = static_cast<int>(10 * device.dpiY / 100.0);  // a tenth of an inch
  painter.SetFont(font);
  auto label = [&painter](int value, int x, int y) {
    qvdraw::TextRun run;
    run.text = std::to_string(value);
    run.x = x;
    run.y = y;
    painter.DrawText(run);
  };
  for (int v = 200; v <= 2400; v += 200) label(v, 0, Y(v - 10));
  for (int v = 200; v <= 2000; v += 200) label(v, X(v - 20), Y(20));
}
