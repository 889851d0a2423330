/*
 * Runs the margin test on the current printer and keeps its result in one process-wide record,
 * which both getters read until the next success replaces it.
 */
#include "foundation/printing/printer_setup.h"

#include "foundation/printing/printer_info.h"
#include "foundation/printing/printer_margins.h"

namespace qvprint {

namespace {

// Built on the first call, so no caller depends on static initialization order; 2100 by 2970 is A4
// in 0.1 mm.
PreparedPaper& Last() {
  static PreparedPaper paper = [] {
    PreparedPaper p;
    p.name = "A4";
    p.code = 9;
    p.width = 2100;
    p.length = 2970;
    return p;
  }();
  return paper;
}

}  // namespace

bool PreparePrinter(PrinterPageData& page) {
  PrinterInfo& printers = Printers();
  std::optional<PreparedPaper> prepared = TestPrinterMargins(printers, printers.CurrentPrinter(), page);
  if (!prepared) return false;
  Last() = *prepared;
  return true;
}

const PreparedPaper& LastPreparedPaper() { return Last(); }

PrinterMargins LastPrinterMargins() { return {Last().page.borderLeft, Last().page.borderTop}; }

}  // namespace qvprint
