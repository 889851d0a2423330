#pragma once
// The machine's printers as Qt sees them. Without an installed printer the answers are
// those of the PDF writer, so that preview and PDF output work on any machine.

#include <string>

#include "foundation/printing/printer_info.h"

namespace qvui {

class QtPrinterInfo : public qvprint::PrinterInfo {
 public:
  bool CanListPrinters() override { return true; }
  /// The printer chosen last (while it is still installed), else the default printer,
  /// else the first installed one; empty when none is installed.
  std::string CurrentPrinter() override;
  void SetCurrentPrinter(const std::string& printer) override { chosen_ = printer; }
  std::vector<qvprint::PaperInfo> Papers(const std::string& printer) override;
  bool AcceptsCustomSize(const std::string& printer) override;
  std::optional<qvprint::PageMetrics> Measure(const std::string& printer, const qvprint::PaperInfo& paper,
                                              bool landscape) override;

 private:
  std::string chosen_;
  qvprint::PdfWriterInfo pdf_;
};

}  // namespace qvui
