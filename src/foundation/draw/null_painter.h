#pragma once
// A painter without a device.

#include "foundation/draw/painter.h"

namespace qvdraw {

/// A painter that draws nothing and measures every text as empty: the device of the
/// steps of a print run that draw no page (its beginning and its end).
class NullPainter : public Painter {
 public:
  void SetFont(const QvLogFont&) override {}
  [[nodiscard]] const FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(Point, Point, const Pen&) override {}
  void DrawFrame(const Rect&, const Pen&) override {}
  void FillRect(const Rect&, QvColor) override {}
  void DrawText(const TextRun&) override {}
  void HighlightSelection(const Rect&) override {}

 private:
  class EmptyMetrics : public FontMetrics {
   public:
    [[nodiscard]] Size TextExtent(std::string_view) const override { return {}; }
  };
  EmptyMetrics metrics_;
};

}  // namespace qvdraw
