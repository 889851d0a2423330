#pragma once
// The drawing interface on a QPainter: the screen, printers, the print preview and PDF
// files all draw through it. Coordinates are the paint device's own units.

#include <QFont>
#include <QPainter>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/draw/painter.h"

namespace qvui {

/// Measures texts with a font on a paint device.
class QtFontMetrics : public qvdraw::FontMetrics {
 public:
  QtFontMetrics(const QFont& font, QPaintDevice* device) : font_(font), device_(device) {}
  qvdraw::Size TextExtent(std::string_view text) const override;

 private:
  QFont font_;
  QPaintDevice* device_;
};

/// The font that draws a stored font with a height in device units on the device: a
/// negative height is the character height, a positive one the line height.
[[nodiscard]] QFont DeviceFont(const QvLogFont& font, QPaintDevice* device);

/// Measures texts in any font on a paint device (the grid's layout between paints). The
/// fonts of the last measurements are kept, so repeated measures are cheap.
class QtTextMeasure : public qvdraw::TextMeasure {
 public:
  explicit QtTextMeasure(QPaintDevice* device) : device_(device) {}
  qvdraw::Size TextExtent(const QvLogFont& font, std::string_view text) const override;

 private:
  QPaintDevice* device_;
  mutable std::vector<std::pair<QvLogFont, QFont>> fonts_;
};

/// Draws on an active QPainter (the caller begins and ends it).
class QtPainter : public qvdraw::Painter {
 public:
  explicit QtPainter(QPainter& painter);

  void SetFont(const QvLogFont& font) override;
  const qvdraw::FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(qvdraw::Point from, qvdraw::Point to, const qvdraw::Pen& pen) override;
  void DrawFrame(const qvdraw::Rect& rect, const qvdraw::Pen& pen) override;
  void FillRect(const qvdraw::Rect& rect, QvColor color) override;
  void DrawText(const qvdraw::TextRun& run) override;
  void HighlightSelection(const qvdraw::Rect& rect) override;

 private:
  QPainter& painter_;
  QFont font_;
  QtFontMetrics metrics_;
  std::optional<QvLogFont> current_;  // the stored font last set
};

/// A text run drawn on the screen, as an observer sees it: the text, the widget,
/// whether the run reaches beyond the rectangle it is clipped to (a cut-off text: across
/// a hundredth of a pixel is forgiven, down two pixels of the line's leading), and where
/// it stands in the coordinates it was drawn in (a grid's: its view's, scrolled), its
/// advance and line height from its left top.
struct DrawnText {
  QString text;
  QPaintDevice* device = nullptr;
  bool cutOff = false;
  QRectF where;
};
/// Installs the observer told of every text run drawn through QtPainter (the gallery of
/// windows lists cut-off texts with it); an empty function takes it away.
void SetDrawnTextObserver(std::function<void(const DrawnText&)> observer);

/// The Qt colour of a stored colour (0x00BBGGRR).
[[nodiscard]] QColor ToQColor(QvColor color);

}  // namespace qvui
