#pragma once
// The prepared jobs of one print run and the drawing of their pages. The print engine
// prepares the jobs, hands the batch to the installed PrintRunner, and the runner draws
// the pages it was asked for on its device through Render.

#include <optional>
#include <span>
#include <vector>

#include "foundation/draw/painter.h"
#include "foundation/printing/print_job.h"

namespace qvprint {

/// The output a runner draws on, one page after the other.
class PageDevice {
 public:
  virtual ~PageDevice() = default;
  /// Before the first page of each job: sets the device up for the job's paper and
  /// answers what the job draws on; std::nullopt when the device cannot take it.
  [[nodiscard]] virtual std::optional<PrintDevice> BeginJob(const PreparedPaper& paper) = 0;
  /// Starts the next page (the first starts the document); the painter is valid until
  /// the next call. nullptr when the page cannot be started (the run is then aborted).
  [[nodiscard]] virtual qvdraw::Painter* NewPage() = 0;
};

class PrintBatch {
 public:
  /// Runs OnPreparePrinting of every job in order; false as soon as one refuses.
  [[nodiscard]] bool Prepare(std::span<CPrintJob* const> jobs);

  /// Pages of all jobs together; the pages of a run are numbered 1 .. PageCount() across
  /// the jobs in order.
  [[nodiscard]] int PageCount() const;

  /// Draws the run's pages from `from` to `to` (each brought into 1 .. PageCount(); from
  /// above to draws them in descending order; 0 and 0 mean all) on the device: for each
  /// job that has pages among them, BeginJob and OnBeginPrinting, its pages through
  /// OnPrint, then OnEndPrinting. Printed when every page was drawn, or the run stopped
  /// because a job cleared continuePrinting; Failed when the device refused.
  [[nodiscard]] PrintOutcome Render(PageDevice& device, int from = 0, int to = 0);

  /// The overall page numbers in the order Render draws them.
  [[nodiscard]] std::vector<int> PageOrder(int from, int to) const;

 private:
  struct Entry {
    CPrintJob* job;
    PrintInfo info;
    PreparedPaper paper;
  };
  std::vector<Entry> entries_;
};

/// Runs a prepared batch on an output: the Qt layer's runner shows the dialogs and draws
/// on printers, the preview and PDF files; tests install a recording one.
class PrintRunner {
 public:
  virtual ~PrintRunner() = default;
  /// Chooses the output by the request (print dialog, current printer, preview, PDF
  /// file) and draws the batch on it. Cancelled when the user cancels a dialog.
  [[nodiscard]] virtual PrintOutcome Run(PrintBatch& batch, const PrintRequest& request) = 0;
  /// The printer set-up: the user chooses the printer the program prints on. False when
  /// cancelled.
  virtual bool PrinterSetup() = 0;
};

/// Without a window system nothing can be printed: Run shows "无法启动打印作业。".
class HeadlessPrintRunner : public PrintRunner {
 public:
  PrintOutcome Run(PrintBatch& batch, const PrintRequest& request) override;
  bool PrinterSetup() override { return false; }
};

/// The installed runner (that of the interface services).
[[nodiscard]] PrintRunner& Runner();

/// The message of a run that could not start.
inline constexpr const char* kCannotStartPrinting = "无法启动打印作业。";

}  // namespace qvprint
