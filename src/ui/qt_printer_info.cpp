/*
 * Answers the print engine's questions about printers, papers and page borders from Qt, with
 * lengths converted to tenths of a millimetre. CurrentPrinter settles on a name, or on an empty
 * one when nothing is installed; Papers, AcceptsCustomSize and Measure take a name and treat an
 * empty one as the PDF writer.
 */
#include "ui/qt_printer_info.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "ui/qt_print_runner.h"

namespace qvui {

namespace {

// Rounds to the nearest tenth: 209.97 mm gives 2100, where a plain cast would give 2099.
int TenthsOfMm(double mm) { return static_cast<int>(std::lround(mm * 10.0)); }

}  // namespace

std::string QtPrinterInfo::CurrentPrinter() {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.isEmpty()) return std::string();
  // A choice that is no longer installed is passed over but not cleared, so it counts again once
  // the printer is back.
  if (!chosen_.empty() && names.contains(QString::fromStdString(chosen_))) return chosen_;
  const QString def = QPrinterInfo::defaultPrinterName();
  return (def.isEmpty() ? names.first() : def).toStdString();
}

std::vector<qvprint::PaperInfo> QtPrinterInfo::Papers(const std::string& printer) {
  if (printer.empty()) return pdf_.Papers(printer);
  std::vector<qvprint::PaperInfo> papers;
  // A name Qt does not know gives a null info, and so an empty list of papers.
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
  for (const QPageSize& size : info.supportedPageSizes()) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    papers.push_back({size.name().toStdString(), static_cast<int>(size.id()), TenthsOfMm(mm.width()),
                      TenthsOfMm(mm.height())});
  }
  return papers;
}

bool QtPrinterInfo::AcceptsCustomSize(const std::string& printer) {
  if (printer.empty()) return true;
  return QPrinterInfo::printerInfo(QString::fromStdString(printer)).supportsCustomPageSizes();
}

std::optional<qvprint::PageMetrics> QtPrinterInfo::Measure(const std::string& printer, const qvprint::PaperInfo& paper,
                                                            bool landscape) {
  if (printer.empty()) return pdf_.Measure(printer, paper, landscape);
  QPrinter device(QPrinter::HighResolution);
  device.setPrinterName(QString::fromStdString(printer));
  if (!device.isValid()) return std::nullopt;
  device.setPageSize(PageSizeOf(paper.width, paper.length, paper.name));
  // The size was set upright, so landscape swaps the sides here: 2100 by 2970 is measured as 2970
  // wide and 2100 long.
  device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPageLayout layout = device.pageLayout();
  // minimumMargins() answers in the layout's own unit. Left in points, a border of 12 points (4.23
  // mm, stored as 43) would be stored as 120.
  layout.setUnits(QPageLayout::Millimeter);
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
  const QMarginsF border = layout.minimumMargins();
  qvprint::PageMetrics m;
  m.physicalWidth = TenthsOfMm(full.width());
  m.physicalLength = TenthsOfMm(full.height());
  // Borders rounded up, so that margins of these sizes are never refused by the printer.
  m.borderLeft = static_cast<int>(std::ceil(border.left() * 10.0));
  m.borderTop = static_cast<int>(std::ceil(border.top() * 10.0));
  m.borderRight = static_cast<int>(std::ceil(border.right() * 10.0));
  m.borderBottom = static_cast<int>(std::ceil(border.bottom() * 10.0));
  // Never negative, even when the borders exceed the paper. A width of 2100 with borders of 43
  // leaves 2014.
  m.printableWidth = std::max(0, m.physicalWidth - m.borderLeft - m.borderRight);
  m.printableLength = std::max(0, m.physicalLength - m.borderTop - m.borderBottom);
  m.dpiX = m.dpiY = device.resolution();
  return m;
}

}  // namespace qvui
