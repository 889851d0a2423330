#pragma once
// The printer and paper check: before a form is printed on a paper, the printer is set
// up for that paper and orientation, the page it gives is measured, and margins that lie
// inside the printer's unprintable border are refused. Every refusal is shown to the
// user (through the interface services) with the reason.

#include <optional>
#include <string>
#include <vector>

#include "foundation/printing/printer_info.h"
#include "foundation/printing/printer_page.h"

namespace qvprint {

/// Sets the printer up for the request of `page` and checks it:
/// - both paper sizes -1: shows the printer's paper list, answers none;
/// - finds the paper (FindPrinterPaper), else none after its message;
/// - measures the page; a printer that cannot be set up gives "测试打印机“%s”失败！";
/// - the sheet must match the request within less than 1 mm, upright or turned, else
///   "打印机不支持这种规格的纸张！";
/// - each margin that is not -1 must be larger than the unprintable border on its side,
///   tested left, top, right, bottom; the first that is not gives "左边距太小！" (上, 右, 下).
/// Printers that cannot be listed give none without a message. On success page.page holds
/// the measured page and the result the prepared paper.
[[nodiscard]] std::optional<PreparedPaper> TestPrinterMargins(PrinterInfo& printers, const std::string& printer,
                                                              PrinterPageData& page);

/// The paper of the printer's list whose width and length both differ from the request
/// by less than 1 mm (the first in the list's order); without one, the printer's own
/// custom size when it takes one; otherwise "该打印机不支持这种规格的纸张！" and none.
[[nodiscard]] std::optional<PaperInfo> FindPrinterPaper(PrinterInfo& printers, const std::string& printer,
                                                        int width, int length);

/// The text of the paper list message: "宽×长(mm)\t名称\n", then one line per paper,
/// "%.1lf×%.1lf\t%s\n" with width and length in millimetres.
[[nodiscard]] std::string PaperListText(const std::vector<PaperInfo>& papers);
/// Shows the printer's papers in a message box; returns their number.
int ShowPaperList(PrinterInfo& printers, const std::string& printer);

/// Dots of a device per quarter millimetre across (the width of a thin printed rule):
/// at least 1; 1 for a device that is not a printer.
[[nodiscard]] int DotsPerQuarterMm(int dpiX, bool printing);

}  // namespace qvprint
