/*
 * Maps the steps of a print job onto a view, building a new DrawContext from the device's
 * resolution and page size for each step that draws or needs one. The device from the begin step
 * and the PrintInfo of the latest OnPrint are kept, so the begin and end steps, which get no
 * painter, can still give the view a context and a state.
 */
#include "docframe/grid_print_job.h"

#include "docframe/forth_view.h"
#include "foundation/draw/null_painter.h"

namespace {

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
  // OnPrint has not run yet, so the view gets info_ in its initial state, together with the
  // printer's resolution.
  qvdraw::NullPainter painter;
  docframe::DrawContext dc = MakeContext(painter, device_);
  view_.OnBeginPrinting(dc, info_);
}

void CGridPrintJob::OnPreparePage(qvprint::PrintInfo& info) {
  // A page number of zero or less ends the run.
  if (view_.GetPrintedPage(info) <= 0) info.continuePrinting = false;
}

void CGridPrintJob::OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) {
  info_ = info;
  docframe::DrawContext dc = MakeContext(painter, device);
  view_.OnPrepareDC(dc, &info);
  view_.OnPrint(dc, info);
}

void CGridPrintJob::OnEndPrinting() {
  qvdraw::NullPainter painter;
  docframe::DrawContext dc = MakeContext(painter, device_);
  view_.OnEndPrinting(dc, info_);
}

namespace docframe {

qvprint::PrintOutcome PrintView(CForthView& view, const qvprint::PrintRequest& request) {
  CGridPrintJob job(view);
  return job.Print(request);
}

}  // namespace docframe
