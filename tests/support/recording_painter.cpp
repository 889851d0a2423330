/*
 * Turns each drawing call into a DrawOp appended to ops, so a test can check a layout without a
 * screen. Text is measured by arithmetic on its GBK length and the font height, so positions don't
 * depend on installed fonts. SetFont must come before the text it applies to, because it changes
 * both the metrics and the font stored with later text.
 */
#include "recording_painter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/gbk.h"

qvdraw::Size RecordingFontMetrics::TextExtent(std::string_view text) const {
  // Multiplies before halving, so an odd height loses at most half a unit over the whole text: 3
  // bytes at height 15 give 45 / 2 = 22, not 3 * 7 = 21.
  return {static_cast<int>(gbk::Length(text)) * height / 2, height};
}

qvdraw::Size RecordingTextMeasure::TextExtent(const QvLogFont& font, std::string_view text) const {
  RecordingFontMetrics metrics;
  metrics.height = font.height == 0 ? 10 : std::abs(font.height);
  return metrics.TextExtent(text);
}

void RecordingPainter::SetFont(const QvLogFont& font) {
  font_ = font;
  // Must stay the same rule as in RecordingTextMeasure, or a layout measured between paints would
  // differ from the painted one.
  metrics_.height = font.height == 0 ? 10 : std::abs(font.height);
  DrawOp op;
  op.kind = DrawOp::Font;
  op.font = font;
  ops.push_back(op);
}

void RecordingPainter::DrawLine(qvdraw::Point from, qvdraw::Point to, const qvdraw::Pen& pen) {
  DrawOp op;
  op.kind = DrawOp::Line;
  op.from = from;
  op.to = to;
  op.pen = pen;
  ops.push_back(op);
}

void RecordingPainter::DrawFrame(const qvdraw::Rect& rect, const qvdraw::Pen& pen) {
  DrawOp op;
  op.kind = DrawOp::Frame;
  op.rect = rect;
  op.pen = pen;
  ops.push_back(op);
}

void RecordingPainter::FillRect(const qvdraw::Rect& rect, QvColor color) {
  DrawOp op;
  op.kind = DrawOp::Fill;
  op.rect = rect;
  op.color = color;
  ops.push_back(op);
}

void RecordingPainter::DrawText(const qvdraw::TextRun& run) {
  DrawOp op;
  op.kind = DrawOp::Text;
  op.font = font_;
  op.text = run;
  ops.push_back(op);
}

void RecordingPainter::HighlightSelection(const qvdraw::Rect& rect) {
  DrawOp op;
  op.kind = DrawOp::Highlight;
  op.rect = rect;
  ops.push_back(op);
}

std::vector<DrawOp> RecordingPainter::Of(DrawOp::Kind kind) const {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops)
    if (op.kind == kind) out.push_back(op);
  return out;
}

std::vector<std::string> RecordingPainter::Texts() const {
  std::vector<std::string> out;
  for (const DrawOp& op : Of(DrawOp::Text)) out.push_back(op.text.text);
  return out;
}

DrawOp RecordingPainter::TextOp(const std::string& text) const {
  for (const DrawOp& op : Of(DrawOp::Text))
    if (op.text.text == text) return op;
  // A non-fatal failure: the test runs on with an empty default operation.
  ADD_FAILURE() << "no text \"" << text << "\" was drawn";
  return DrawOp{};
}
