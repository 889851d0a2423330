#pragma once
// Printing a grid view through the print engine: the view's print slots become the steps
// of a print job (preparation, begin, one page after the other, end), so a view prints
// on the print dialog's printer, the current printer, the preview or a PDF file.

#include "foundation/printing/print_job.h"

class CForthView;

/// One print run of a view. The view's OnPreparePrinting prepares the printer and counts
/// the pages; each page is drawn by OnPrepareDC and OnPrint on its own DrawContext; pages
/// the odd/even choice leaves out are not started.
class CGridPrintJob : public CPrintJob {
 public:
  explicit CGridPrintJob(CForthView& view) : view_(view) {}

  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  void OnBeginPrinting(const qvprint::PrintDevice& device) override;
  void OnPreparePage(qvprint::PrintInfo& info) override;
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override;
  void OnEndPrinting() override;

 private:
  CForthView& view_;
  qvprint::PrintDevice device_;
  qvprint::PrintInfo info_;
};

namespace docframe {

/// Prints the view on the output the request names; Printed when every page was drawn,
/// Cancelled when the preparation refused or the person cancelled.
[[nodiscard]] qvprint::PrintOutcome PrintView(CForthView& view, const qvprint::PrintRequest& request);

}  // namespace docframe
