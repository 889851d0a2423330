// Renders a report made from the input through every drawing path of the report window:
// a pane (headers, cells, the in-place editor, the caret) and a printed page range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/draw/painter.h"
#include "report/bb_data.h"
#include "report/report_pane_draw.h"
#include "report/report_render.h"

namespace {

class Metrics : public qvdraw::FontMetrics {
 public:
  // Width grows by half the font height per byte, so six bytes at height 10 measure 30 by 10, and
  // an empty text keeps the height.
  qvdraw::Size TextExtent(std::string_view text) const override {
    return {static_cast<int>(text.size()) * height / 2, height};
  }
  int height = 10;
};

class MeasuringPainter : public qvdraw::Painter {
 public:
  // A zero height becomes 10 and a negative one is taken by its absolute value, so the metrics
  // start from a positive height after SetFont.
  void SetFont(const QvLogFont& font) override { metrics_.height = font.height == 0 ? 10 : std::abs(font.height); }
  const qvdraw::FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(qvdraw::Point, qvdraw::Point, const qvdraw::Pen&) override {}
  void DrawFrame(const qvdraw::Rect&, const qvdraw::Pen&) override {}
  void FillRect(const qvdraw::Rect&, QvColor) override {}
  void DrawText(const qvdraw::TextRun&) override {}
  void HighlightSelection(const qvdraw::Rect&) override {}

 private:
  class Metrics metrics_;
};

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  // Past the end of the input this yields 0 without moving pos, so a short or empty input still
  // builds a complete report.
  int Byte() { return pos < size ? data[pos++] : 0; }
  // Folds two bytes into lo..hi, both ends included: for -10..3000 a raw 3011 wraps round to -10.
  // Exhausted input gives lo.
  int Int(int lo, int hi) { return lo + (Byte() | (Byte() << 8)) % (hi - lo + 1); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  CQvbbData d;
  d.nRowNum = in.Int(1, 5);
  d.nColNum = in.Int(1, 5);
  // Has to follow the two counts, since the loops below run over the arrays as they are sized
  // here.
  d.FitArrays();
  for (auto& w : d.aColWidth) w = in.Int(-10, 3000);
  for (auto& h : d.aRowHeight) h = in.Int(-10, 3000);
  for (auto& l : d.aLineStyle) l = {in.Int(-1, 4), in.Int(-1, 4)};
  for (std::size_t i = 0; i < d.aCell.size(); ++i) {
    d.aLayout[i] = {in.Int(-1, 8), in.Int(-1, 5)};
    d.aBlockFirst[i] = {in.Int(-2, 6), in.Int(-2, 6)};
    d.aBlockLast[i] = {in.Int(-2, 6), in.Int(-2, 6)};
    const int n = in.Int(0, 24);
    std::string text;
    for (int k = 0; k < n; ++k) text += static_cast<char>(in.Byte());
    d.aCell[i] = text;
  }
  d.nScrFact = in.Int(-100, 400);
  d.nLpFact = in.Int(-100, 400);
  // The current cell stays inside the grid, while the caret and text selection values below may be
  // negative or lie beyond the at most 24 bytes of a cell.
  d.ptCurrent = {in.Int(0, d.nColNum - 1), in.Int(0, d.nRowNum - 1)};
  d.nSelMode = in.Int(0, 2);
  d.nCaret = in.Int(-5, 30);
  d.nFirstChar = in.Int(-5, 30);
  d.nTextSelStart = in.Int(-5, 30);
  d.nTextSelEnd = in.Int(-5, 30);
  MeasuringPainter painter;
  // Braced initialisers are evaluated left to right, so these fields take their input bytes in a
  // fixed order.
  const qvbb::ReportPane pane{{in.Int(0, 1), in.Int(0, 1)}, in.Int(0, 6), in.Int(0, 6), in.Int(0, 800), in.Int(0, 800)};
  qvbb::PaneDrawOptions options;
  options.editState = in.Int(0, 3);
  qvbb::DrawHeaders(painter, d, pane, options);
  qvbb::DrawPaneCells(painter, d, pane, options);
  (void)qvbb::MeasureCaret(painter, d, pane, options.editState);
  (void)qvbb::CaretIndexAt(painter, d, pane, options.editState, in.Int(-50, 900));
  qvbb::RenderOptions print;
  print.scale = qvbb::DeviceScale::Printer(d.nLpFact, 600, 600);
  print.pageNumber = 2;
  print.pageCount = 9;
  qvbb::CellRenderer renderer(d, painter, print);
  qvbb::DrawCellRange(renderer, 0, 0, d.nColNum, d.nRowNum, {0, 0}, true, true);
  return 0;
}
