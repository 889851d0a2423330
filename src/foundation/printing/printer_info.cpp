/*
 * Answers paper and page questions for PDF output from fixed data, whatever printer name is
 * passed, and hands out the printer source of the interface services.
 */
#include "foundation/printing/printer_info.h"

#include <utility>

#include "foundation/interface_services.h"

namespace qvprint {

std::vector<PaperInfo> PdfWriterInfo::Papers(const std::string&) {
  // Numbered as the common printer drivers number them.
  return {{"A4", 9, 2100, 2970},     {"A3", 8, 2970, 4200},      {"A5", 11, 1480, 2100},
          {"B5 (JIS)", 13, 1820, 2570}, {"Letter", 1, 2159, 2794}, {"Legal", 5, 2159, 3556}};
}

std::optional<PageMetrics> PdfWriterInfo::Measure(const std::string&, const PaperInfo& paper, bool landscape) {
  PageMetrics m;
  // Landscape A4 becomes 2970 x 2100; the borders keep their zero defaults, so the whole sheet is
  // printable.
  m.physicalWidth = landscape ? paper.length : paper.width;
  m.physicalLength = landscape ? paper.width : paper.length;
  m.printableWidth = m.physicalWidth;
  m.printableLength = m.physicalLength;
  m.dpiX = m.dpiY = kDpi;
  return m;
}

PrinterInfo& Printers() { return Services().Printers(); }

}  // namespace qvprint
