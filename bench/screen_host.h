#pragma once
// A window of 1000 x 700 for the grid views of the benches: nothing repaints, the text is
// measured by the given measure, and one screen is painted on the recording painter.

#include <benchmark/benchmark.h>

#include "docframe/draw_context.h"
#include "docframe/module_api.h"
#include "recording_painter.h"

namespace bench {

class ScreenHost : public docframe::ViewHost {
 public:
  explicit ScreenHost(const qvdraw::TextMeasure& measure) : measure_(measure) {}
  void RepaintAll() override {}
  void RepaintTotals() override {}
  void RepaintBodyCell(int, int) override {}
  void ScrollSizesChanged(bool) override {}
  void SendCommand(int) override {}
  std::optional<docframe::ClientArea> GetClientArea() const override { return docframe::ClientArea{1000, 700, 17, 17}; }
  const qvdraw::TextMeasure* ScreenMeasure() const override { return &measure_; }

 private:
  const qvdraw::TextMeasure& measure_;
};

/// One screen of the view as it stands, on the recording painter.
inline void PaintScreen(CForthView& view) {
  RecordingPainter painter;
  docframe::DrawContext dc(painter, false);
  view.OnPrepareDC(dc, nullptr);
  view.OnDraw(dc);
  benchmark::DoNotOptimize(painter.ops.size());
}

}  // namespace bench
