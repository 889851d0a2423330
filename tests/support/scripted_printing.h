#pragma once
// Printers and printing for headless tests: a printer whose papers, borders and
// resolution a test sets, and a runner that draws every page of a run on recording
// painters. PrintingServices installs both together with the scripted messages.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/printing/print_batch.h"
#include "foundation/printing/printer_info.h"
#include "recording_painter.h"
#include "scripted_services.h"

class ScriptedPrinterInfo : public qvprint::PrinterInfo {
 public:
  bool CanListPrinters() override { return listable; }
  std::string CurrentPrinter() override { return printer; }
  void SetCurrentPrinter(const std::string& name) override { printer = name; }
  std::vector<qvprint::PaperInfo> Papers(const std::string&) override { return papers; }
  bool AcceptsCustomSize(const std::string&) override { return acceptsCustom; }
  /// The sheet of the paper turned by the flag, the borders and resolution below.
  std::optional<qvprint::PageMetrics> Measure(const std::string& name, const qvprint::PaperInfo& paper,
                                              bool landscape) override;

  bool listable = true;
  std::string printer = "测试打印机";
  std::vector<qvprint::PaperInfo> papers = {{"A4", 9, 2100, 2970}, {"A3", 8, 2970, 4200}};
  bool acceptsCustom = false;
  bool measurable = true;
  int border = 50;  // every side, 0.1 mm
  int dpi = 254;    // one dot per 0.1 mm
  /// Given: the sheet measured whatever the paper (a printer that ignores the size).
  std::optional<std::pair<int, int>> forcedSheet;
  std::vector<std::string> measured;  // "name code width length landscape" per call
};

/// Draws every page of a run (the requested range for PrintTarget::Dialog given by
/// from/to) on its own RecordingPainter, on a device of the prepared paper's printable
/// area at the paper's resolution.
class RecordingPrintRunner : public qvprint::PrintRunner {
 public:
  qvprint::PrintOutcome Run(qvprint::PrintBatch& batch, const qvprint::PrintRequest& request) override;
  bool PrinterSetup() override { return setupAnswer; }

  std::vector<std::unique_ptr<RecordingPainter>> pages;
  std::vector<qvprint::PrintDevice> devices;  // one per job begun
  std::vector<qvprint::PrintRequest> requests;
  int runs = 0;
  int from = 0;
  int to = 0;
  bool cancel = false;  // the dialog is cancelled
  bool setupAnswer = true;
};

class PrintingServices : public ScriptedServices {
 public:
  qvprint::PrinterInfo& Printers() override { return printers; }
  qvprint::PrintRunner& PrintRunner() override { return runner; }

  ScriptedPrinterInfo printers;
  RecordingPrintRunner runner;
};
