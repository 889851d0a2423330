#pragma once
// The program's printer preparation: the printer of the interface services set up for a
// paper, with what the last preparation found kept for the print code that follows it.
// CQvApp::PreparePrinter answers through it; the print engine calls it for every job.

#include "foundation/printing/printer_page.h"

namespace qvprint {

/// The printable area's offset from the paper's edge, 0.1 mm (the unprintable left and
/// top borders of the last prepared page).
struct PrinterMargins {
  int left = 0;
  int top = 0;
};

/// Prepares the current printer (the machine's default, or the PDF writer when there is
/// none) for the request of `page` (TestPrinterMargins, which shows why it refuses). On
/// success page.page holds the measured page, the prepared paper and the page's left
/// and top borders are kept, and the result is true.
[[nodiscard]] bool PreparePrinter(PrinterPageData& page);

/// The paper of the last successful preparation (A4 upright on the PDF writer before any).
[[nodiscard]] const PreparedPaper& LastPreparedPaper();
/// The left and top borders kept by the last successful preparation (0 before any).
[[nodiscard]] PrinterMargins LastPrinterMargins();

}  // namespace qvprint
