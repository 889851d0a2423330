#pragma once
// The coordinate chart of the special print settings: a grid of 5 mm squares with the
// distances from the printable area's top-left corner written along the top and the
// left edge, so that positions on a pre-printed form can be measured for its print
// fields. Drawn in tenths of a millimetre, like the fields, so the chart's numbers are
// field coordinates on every printer.

#include "foundation/printing/print_job.h"

class CCoordinateChartJob : public CPrintJob {
 public:
  /// Squares of 5 mm with their corners at 50, 100, ... 1950 across and 50 ... 2350 down
  /// (0.1 mm; neighbours share their edges); labels 200 ... 2400 down the left edge (x 0, y = label - 10) and 200 ...
  /// 2000 along the top (x = label - 20, y 20).
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override;
};
