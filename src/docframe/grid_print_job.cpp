#include "docframe/grid_print_job.h"

#include "docframe/module_api.h"

namespace {

// The device of the steps that draw nothing (begin and end of a run).
class SilentMetrics : public qvdraw::FontMetrics {
 public:
  qvdraw::Size TextExtent(std::string_view) const override { return {}; }
};

class SilentPainter : public qvdraw::Painter {
 public:
  void SetFont(const QvLogFont&) override {}
  const qvdraw::FontMetrics& Metrics() const override { return metrics_; }
  void DrawLine(qvdraw::Point, qvdraw::Point, const qvdraw::Pen&) override {}
  void DrawFrame(const qvdraw::Rect&, const qvdraw::Pen&) override {}
  void FillRect(const qvdraw::Rect&, QvColor) override {}
  void DrawText(const qvdraw::TextRun&) override {}
  void HighlightSelection(const qvdraw::Rect&) override {}

 private:
  SilentMetrics metrics_;
};

docframe::DrawContext MakeContext(qvdraw::Painter& painter, const qvprint::PrintDevice& device) {
  docframe::DrawContext dc(painter, true);
  dc.dpiX = device.dpiX;
  dc.dpiY = device.dpiY;
  dc.clip = {0, 0, device.pageWidth, device.pageHeight};
  return dc;
}

}  // namespace

bool CGridPrintJob::OnPreparePrinting(qvprint::PrintInfo& info) { return view_.OnPreparePrinting(info); }

void CGridPrintJob::OnBeginPrinting(const qvprint::PrintDevice& device) {
  device_ = device;
  SilentPainter painter;
  docframe::DrawContext dc = MakeContext(painter, device_);
  view_.OnBeginPrinting(dc, info_);
}

void CGridPrintJob::OnPreparePage(qvprint::PrintInfo& info) {
  if (view_.GetPrintedPage(info) <= 0) info.continuePrinting = false;
}

void CGridPrintJob::OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) {
  info_ = info;
  docframe::DrawContext dc = MakeContext(painter, device);
  view_.OnPrepareDC(dc, &info);
  view_.OnPrint(dc, info);
}

void CGridPrintJob::OnEndPrinting() {
  SilentPainter painter;
  docframe::DrawContext dc = MakeContext(painter, device_);
  view_.OnEndPrinting(dc, info_);
}

namespace docframe {

qvprint::PrintOutcome PrintView(CForthView& view, const qvprint::PrintRequest& request) {
  CGridPrintJob job(view);
  return job.Print(request);
}

}  // namespace docframe
