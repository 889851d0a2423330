#pragma once
// The print engine: a job prints without a document view, from anywhere (lists, dialogs,
// modules). The engine runs the steps of every job in a fixed order:
//   1. OnPreparePrinting: the job counts its pages and prepares the printer's paper
//      (PreparePaper); false ends the job (the job has shown why, or the user cancelled).
//   2. the output is chosen once for the whole run: the print dialog, the current
//      printer, the preview or a PDF file (PrintTarget);
//   3. OnBeginPrinting with the device the job draws on (resolution, drawing area);
//   4. per page OnPreparePage (which may end the job's pages), then OnPrint with a
//      painter for that page;
//   5. OnEndPrinting.
// Steps 3 to 5 may run more than once for one preparation (the preview draws again when
// it is shown again), so a job converts its settings to device units in OnBeginPrinting
// from values it keeps unchanged.
//
// Several jobs can print in one run (PrintJobs): one dialog, one preview, one PDF file,
// the printer kept; each job keeps its own paper and its own page numbers.
//
// The base job carries a page size and print fields in tenths of a millimetre; its page
// drawing prints the fields, which is how layouts are printed onto pre-printed forms:
// load the fields (CPrintField::LoadAll) and the paper size (LoadPaperSize) of the
// layout code, fill in each field's value by id, then Print.

#include <span>
#include <string>
#include <vector>

#include "foundation/draw/painter.h"
#include "foundation/printing/print_field.h"
#include "foundation/printing/printer_page.h"

class CQvDatabase;

namespace qvprint {

/// Where a run prints.
enum class PrintTarget {
  Dialog,   // the print dialog (choose printer and pages), then the printer
  Direct,   // the current printer without a dialog (the preview when none is installed)
  Preview,  // the print preview, from which the user prints or writes a PDF file
  Pdf,      // a PDF file, without any dialog
};

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintRequest {
  PrintTarget target = PrintTarget::Dialog;
  std::string pdfPath;  // for PrintTarget::Pdf
};

/// The pages of one job and the page being drawn.
struct PrintInfo {
  int minPage = 1;
  int maxPage = 1;
  int currentPage = 1;
  int pageCount = 1;  // maxPage - minPage + 1
  bool continuePrinting = true;  // a job clears it in OnPrint to end the run after this page
  /// The job's pages being drawn in this run, first and last in drawing order (the
  /// range chosen in the print dialog, else minPage and maxPage); set before the job's
  /// first page.
  int fromPage = 1;
  int toPage = 1;
};

/// The device a job draws on, as OnBeginPrinting and OnPrint see it.
struct PrintDevice {
  int dpiX = 0;  // device units per inch
  int dpiY = 0;
  int pageWidth = 0;  // the drawing area (the printable area), device units
  int pageHeight = 0;
  bool printing = true;  // false on the screen
  PreparedPaper paper;   // the paper the page was set up with
};

/// The command ids of the print commands.
inline constexpr int kPrintCommand = 57607;
inline constexpr int kPrintDirectCommand = 57608;

}  // namespace qvprint

class CPrintJob {
 public:
  CPrintJob() = default;
  virtual ~CPrintJob() = default;
  CPrintJob(const CPrintJob&) = delete;
  CPrintJob& operator=(const CPrintJob&) = delete;

  /// Runs the whole job (see the steps above); every failure is reported inside.
  qvprint::PrintOutcome Print(const qvprint::PrintRequest& request);
  /// kPrintCommand: with the print dialog; kPrintDirectCommand: on the current printer.
  qvprint::PrintOutcome Print(int commandId);

  // ---- the steps (see above) ----
  /// Base: prepares the paper of pageWidth x pageLength upright, margins untested, and
  /// sets one page.
  virtual bool OnPreparePrinting(qvprint::PrintInfo& info);
  virtual void OnBeginPrinting(const qvprint::PrintDevice& device) { (void)device; }
  /// Before each page is started, with info.currentPage set: a job that clears
  /// continuePrinting here draws no more pages of its own in this run (no empty page is
  /// started). Base: nothing.
  virtual void OnPreparePage(qvprint::PrintInfo& info) { (void)info; }
  /// Base: draws every print field, in order, on every page.
  virtual void OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice& device, qvprint::PrintInfo& info);
  virtual void OnEndPrinting() {}

  /// Prepares the printer for the paper (qvprint::PreparePrinter, which shows why it
  /// refuses) and keeps the prepared paper for this job's pages. For OnPreparePrinting.
  [[nodiscard]] bool PreparePaper(qvprint::PrinterPageData& page);
  /// The paper prepared by PreparePaper (the engine sets the device up with it).
  [[nodiscard]] const qvprint::PreparedPaper& Paper() const { return paper_; }
  [[nodiscard]] bool HasPreparedPaper() const { return paperPrepared_; }

  /// Reads the layout's paper size (row 0 of the code, "%d%d"); without a row, or for a
  /// number that does not read, the size stays as it was.
  void LoadPaperSize(int layoutCode, CQvDatabase* db);
  /// Replaces the layout's paper-size row ("纸张尺寸", "%d %d"), in one transaction.
  void SavePaperSize(int layoutCode, CQvDatabase* db) const;
  /// Draws one field: its lines at x, centred on y (0.1 mm on the device), each line as
  /// high as the text "A" in the field's font.
  static void DrawField(qvdraw::Painter& painter, const qvprint::PrintDevice& device, const CPrintField& field);

  int pageWidth = 2100;   // 0.1 mm, upright
  int pageLength = 2970;  // 0.1 mm
  std::vector<CPrintField> fields;

 private:
  qvprint::PreparedPaper paper_;
  bool paperPrepared_ = false;
};

namespace qvprint {

/// Prints the jobs one after the other in one run (see above); a job refusing its
/// preparation ends the run before anything is printed.
PrintOutcome PrintJobs(std::span<CPrintJob* const> jobs, const PrintRequest& request);

/// The document name of a run: the caption cut to 31 GBK bytes without a half character.
[[nodiscard]] std::string DocumentName(const std::string& caption);

}  // namespace qvprint
