#pragma once
// What the program asks of the machine's printers. The interface services hand out the
// installed one (InterfaceServices::Printers): the Qt layer asks the real printers,
// tests give a scripted one. On a machine without printers the answers are those of the
// PDF writer, so preview and PDF output always work.

#include <optional>
#include <string>
#include <vector>

#include "foundation/printing/printer_page.h"

namespace qvprint {

class PrinterInfo {
 public:
  virtual ~PrinterInfo() = default;

  /// False when the printers of the machine cannot be listed at all.
  [[nodiscard]] virtual bool CanListPrinters() = 0;
  /// The printer the program prints on: the one chosen last in a print dialog, else the
  /// machine's default printer; empty for the PDF writer (no printer installed).
  [[nodiscard]] virtual std::string CurrentPrinter() = 0;
  /// Makes the printer the current one (after the user chose it).
  virtual void SetCurrentPrinter(const std::string& printer) = 0;
  /// The papers the printer lists, in its order (sizes upright, 0.1 mm).
  [[nodiscard]] virtual std::vector<PaperInfo> Papers(const std::string& printer) = 0;
  /// Whether the printer takes a paper size of the caller's own (kCustomPaperCode).
  [[nodiscard]] virtual bool AcceptsCustomSize(const std::string& printer) = 0;
  /// Sets the printer up for the paper (code from Papers or kCustomPaperCode, size
  /// upright, orientation) and measures the page that results; std::nullopt when the
  /// printer cannot be set up at all.
  [[nodiscard]] virtual std::optional<PageMetrics> Measure(const std::string& printer, const PaperInfo& paper,
                                                           bool landscape) = 0;
};

/// The answers of the PDF writer: the common paper sizes, any size of the caller's own,
/// no unprintable border and 1200 dots per inch. Used when no printer is installed and
/// by the headless default of the interface services.
class PdfWriterInfo : public PrinterInfo {
 public:
  bool CanListPrinters() override { return true; }
  std::string CurrentPrinter() override { return std::string(); }
  void SetCurrentPrinter(const std::string&) override {}
  std::vector<PaperInfo> Papers(const std::string& printer) override;
  bool AcceptsCustomSize(const std::string&) override { return true; }
  std::optional<PageMetrics> Measure(const std::string& printer, const PaperInfo& paper, bool landscape) override;

  static constexpr int kDpi = 1200;
};

/// The installed printers (those of the interface services).
[[nodiscard]] PrinterInfo& Printers();

}  // namespace qvprint
