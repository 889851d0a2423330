/*
 * Measures paper from values a test sets and renders print batches into memory. Run gives the
 * batch a device that lives for that one call; what its BeginJob and NewPage hand out is also
 * stored in the runner, so a test can examine it after the run.
 */
#include "scripted_printing.h"

std::optional<qvprint::PageMetrics> ScriptedPrinterInfo::Measure(const std::string& name,
                                                                 const qvprint::PaperInfo& paper, bool landscape) {
  (void)name;
  // Recorded before the measurable check, so refused measurements are listed too. A4 upright gives
  // "A4 9 2100 2970 portrait".
  measured.push_back(paper.name + " " + std::to_string(paper.code) + " " + std::to_string(paper.width) + " " +
                     std::to_string(paper.length) + (landscape ? " landscape" : " portrait"));
  if (!measurable) return std::nullopt;
  qvprint::PageMetrics m;
  const int w = forcedSheet ? forcedSheet->first : paper.width;
  const int l = forcedSheet ? forcedSheet->second : paper.length;
  // Landscape swaps the sides, a forced sheet's as well: 2100 x 2970 becomes 2970 x 2100.
  m.physicalWidth = landscape ? l : w;
  m.physicalLength = landscape ? w : l;
  m.borderLeft = m.borderTop = m.borderRight = m.borderBottom = border;
  // The border comes off both sides: with 50, a width of 2100 leaves 2000.
  m.printableWidth = m.physicalWidth - 2 * border;
  m.printableLength = m.physicalLength - 2 * border;
  m.dpiX = m.dpiY = dpi;
  return m;
}

namespace {

class RecordingDevice : public qvprint::PageDevice {
 public:
  explicit RecordingDevice(RecordingPrintRunner& runner) : runner_(runner) {}
  std::optional<qvprint::PrintDevice> BeginJob(const qvprint::PreparedPaper& paper) override {
    qvprint::PrintDevice d;
    d.dpiX = paper.page.dpiX > 0 ? paper.page.dpiX : 254;
    d.dpiY = paper.page.dpiY > 0 ? paper.page.dpiY : 254;
    // Turns 0.1 mm into dots, 254 of them to the inch: 2000 at 600 dpi gives 4724, the fraction
    // dropped. Multiplying first keeps the precision.
    d.pageWidth = paper.page.printableWidth * d.dpiX / 254;
    d.pageHeight = paper.page.printableLength * d.dpiY / 254;
    d.paper = paper;
    runner_.devices.push_back(d);
    return d;
  }
  qvdraw::Painter* NewPage() override {
    // The runner owns the painter through a unique_ptr, so the returned pointer stays valid while
    // pages grows.
    runner_.pages.push_back(std::make_unique<RecordingPainter>());
    return runner_.pages.back().get();
  }

 private:
  RecordingPrintRunner& runner_;
};

}  // namespace

qvprint::PrintOutcome RecordingPrintRunner::Run(qvprint::PrintBatch& batch, const qvprint::PrintRequest& request) {
  ++runs;
  requests.push_back(request);
  // A cancelled run is still counted and its request kept, but nothing is rendered.
  if (cancel) return qvprint::PrintOutcome::Cancelled;
  RecordingDevice device(*this);
  const bool range = request.target == qvprint::PrintTarget::Dialog;
  return batch.Render(device, range ? from : 0, range ? to : 0);
}
