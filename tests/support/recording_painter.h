#pragma once
// A painter that records what is drawn, for headless tests of layouts. Its font metrics
// are simple and exact: every GBK byte of a text is half the font's height wide, and a
// line is as high as the font's height (its absolute value, 10 when 0).

#include <string>
#include <vector>

#include "foundation/draw/painter.h"

struct DrawOp {
  enum Kind { Font, Line, Frame, Fill, Text, Highlight };
  Kind kind = Text;
  QvLogFont font;        // Font: the font set; Text: the font in use
  qvdraw::Point from;    // Line
  qvdraw::Point to;      // Line
  qvdraw::Rect rect;     // Frame, Fill, Highlight
  qvdraw::Pen pen;       // Line, Frame
  QvColor color = 0;     // Fill
  qvdraw::TextRun text;  // Text
};

class RecordingFontMetrics : public qvdraw::FontMetrics {
 public:
  qvdraw::Size TextExtent(std::string_view text) const override;
  int height = 10;
};

/// The same metrics for any font, as a layout measures between paints.
class RecordingTextMeasure : public qvdraw::TextMeasure {
 public:
  qvdraw::Size TextExtent(const QvLogFont& font, std::string_view text) const override;
};

class RecordingPainter : public qvdraw::Painter {
 public:
  void SetFont(const QvLogFont& font) override;
  const qvdraw::FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(qvdraw::Point from, qvdraw::Point to, const qvdraw::Pen& pen) override;
  void DrawFrame(const qvdraw::Rect& rect, const qvdraw::Pen& pen) override;
  void FillRect(const qvdraw::Rect& rect, QvColor color) override;
  void DrawText(const qvdraw::TextRun& run) override;
  void HighlightSelection(const qvdraw::Rect& rect) override;

  /// The recorded operations of one kind, in order.
  std::vector<DrawOp> Of(DrawOp::Kind kind) const;
  /// The texts drawn, in order.
  std::vector<std::string> Texts() const;
  /// The first text operation whose text is the given one (fails the test when none).
  DrawOp TextOp(const std::string& text) const;

  std::vector<DrawOp> ops;

 private:
  QvLogFont font_;
  RecordingFontMetrics metrics_;
};
