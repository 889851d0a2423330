#pragma once
// The print job of a report window: the report's own paper, margins and print zoom, its
// pages counted by the report's page cutting (report_pages.h), each page drawn as the
// repeated rows and columns around one slice of the body, through the print engine (the
// print dialog, the preview with its PDF writer, or a PDF file).

#include "foundation/printing/print_job.h"
#include "report/bb_data.h"
#include "report/report_geometry.h"
#include "report/report_pages.h"

class CQvbbPrintJob : public CPrintJob {
 public:
  /// Prints a copy of the report with the strip modes, showing the edit state's part.
  CQvbbPrintJob(const CQvbbData& report, qvbb::StripModes modes, int editState);

  /// Counts the pages and prepares the printer for the report's paper. A report that
  /// gives no page (no body besides the repeated rows and columns, no room left by the
  /// margins, a print zoom of 0 or less) is refused with the reason.
  bool OnPreparePrinting(qvprint::PrintInfo& info) override;
  void OnBeginPrinting(const qvprint::PrintDevice& device) override;
  /// Draws page info.currentPage (from 1).
  void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info) override;

  [[nodiscard]] qvbb::PageCount Pages() const { return pages_; }
  /// The printable rectangle of the device in its pixels: the paper less the margins,
  /// placed by the margins less the printer's unprintable border; none when empty.
  [[nodiscard]] std::optional<qvdraw::Rect> PrintableRect() const;
  /// The scale of the device of the last OnBeginPrinting.
  [[nodiscard]] const qvbb::DeviceScale& Scale() const { return scale_; }

  /// The printer's unprintable border (0.1 mm) the page origin stands at; from the
  /// prepared paper by default.
  int borderLeft = 0;
  int borderTop = 0;

 private:
  CQvbbData report_;
  qvbb::StripModes modes_;
  int editState_;
  qvbb::PageCount pages_;
  qvbb::DeviceScale scale_;
};
