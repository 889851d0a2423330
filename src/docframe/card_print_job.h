#pragma once
// Printing a card page by itself (the entry-form card view prints through it): one page,
// the printer prepared for the card's paper and margins, the print scales taken from the
// device drawn on.

#include "foundation/printing/print_job.h"

class CCardPage;

class CCardPrintJob : public CPrintJob {
 public:
  /// page: laid out for the screen; overlay: only the data of the overlay cells.
  CCardPrintJob(CCardPage& page, bool overlay) : page_(page), overlay_(overlay) {}

  /// CCardPage::PreparePrintScale; false when the printer refuses.
  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  /// The device's resolution (CCardPage::SetPrinterResolution).
  void OnBeginPrinting(const qvprint::PrintDevice& device) override;
  /// CCardPage::Draw on the page's painter.
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override;

 private:
  CCardPage& page_;
  bool overlay_;
};
